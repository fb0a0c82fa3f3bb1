#pragma once
// What an error of the JSON library says, fit for the log and for messages: nlohmann's messages
// start with "[json.exception.parse_error.101] "; the rest says what is wrong and where. The text
// is escaped, as it may quote the bad input.
#include <exception>
#include <string>

#include "platform/core/Log.h"

namespace engine {

inline std::string JsonErrorText(const std::exception& e) {
    std::string what = e.what();
    if (what.rfind("[json.exception.", 0) == 0)
        if (size_t end = what.find("] "); end != std::string::npos) what.erase(0, end + 2);
    return Log::Escape(what);
}

}  // namespace engine
