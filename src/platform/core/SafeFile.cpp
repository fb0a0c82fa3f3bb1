/*
 * Vets a path and returns an empty string or the reason for refusal. Outside Windows, Read and
 * Check share OpenChecked, which examines the open descriptor, so the checks and the read concern
 * the same file; on Windows, Read runs Check on the path and then opens it separately. Both
 * versions of Read count the bytes as they arrive, and leave out empty whenever they return a
 * reason.
 */
#include "platform/core/SafeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <filesystem>
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace engine {

namespace {

// IsMissing compares reasons with this text, so code reporting an absent file must return it
// unchanged.
constexpr const char* kMissing = "does not exist";

std::string TooLarge(unsigned long long size, size_t maxBytes) {
    return "is too large (" + std::to_string(size) + " bytes, at most " + std::to_string(maxBytes) + ")";
}

std::string SystemReason(const char* what, int err) {
    // ENOTDIR means a middle part of the path is not a folder, so the file cannot exist either.
    if (err == ENOENT || err == ENOTDIR) return kMissing;
    return std::string(what) + ": " + std::strerror(err);
}

#ifndef _WIN32

// Opens without blocking (a FIFO with no writer would wait forever) and checks what was opened,
// not what the name pointed at a moment before.
std::string OpenChecked(const std::string& path, size_t maxBytes, int& fd, size_t& size) {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return SystemReason("cannot be opened", errno);
    struct stat st {};
    std::string reason;
    if (::fstat(fd, &st) != 0) reason = SystemReason("cannot be read", errno);
    else if (S_ISDIR(st.st_mode)) reason = "is a folder";
    else if (!S_ISREG(st.st_mode)) reason = "is not a regular file";
    else if (static_cast<unsigned long long>(st.st_size) > maxBytes) reason = TooLarge(static_cast<unsigned long long>(st.st_size), maxBytes);
    if (!reason.empty()) {
        ::close(fd);
        // Tells Check, which closes a descriptor of zero or more, that nothing is left to close.
        fd = -1;
        return reason;
    }
    size = static_cast<size_t>(st.st_size);
    return {};
}

#endif

}  // namespace

bool SafeFile::IsMissing(const std::string& reason) { return reason == kMissing; }

#ifndef _WIN32

std::string SafeFile::Read(const std::string& path, size_t maxBytes, std::string& out) {
    out.clear();
    int fd = -1;
    size_t size = 0;
    if (std::string reason = OpenChecked(path, maxBytes, fd, size); !reason.empty()) return reason;
    // The size is a hint: a file that grows while it is read still stops at the cap.
    out.resize(size + 1);
    size_t have = 0;
    std::string reason;
    while (true) {
        if (have == out.size()) {
            // One byte beyond the cap tells a file that is too large from one exactly at it. With
            // a cap of 10000, a full 4096-byte buffer grows to 8192, then 10001; filling that ends
            // the loop. Each growth leaves room, so read is not asked for zero bytes, which would
            // look like the end of the file.
            if (have > maxBytes) break;
            out.resize(std::min(maxBytes + 1, std::max(have * 2, size_t{4096})));
        }
        ssize_t n = ::read(fd, out.data() + have, out.size() - have);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            reason = SystemReason("cannot be read", errno);
            break;
        }
        if (n == 0) break;
        have += static_cast<size_t>(n);
    }
    ::close(fd);
    // Reading stops at maxBytes + 1, so the size reported here can be less than the real one.
    if (reason.empty() && have > maxBytes) reason = TooLarge(have, maxBytes);
    if (!reason.empty()) {
        out.clear();
        return reason;
    }
    out.resize(have);
    return {};
}

std::string SafeFile::Check(const std::string& path, size_t maxBytes) {
    int fd = -1;
    size_t size = 0;
    std::string reason = OpenChecked(path, maxBytes, fd, size);
    if (fd >= 0) ::close(fd);
    return reason;
}

#else

std::string SafeFile::Check(const std::string& path, size_t maxBytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::file_status st = fs::status(path, ec);
    // Absence can arrive as an error code or as a plain status; both give kMissing, while other
    // errors keep the system's message.
    if (ec || !fs::exists(st)) return ec && ec != std::errc::no_such_file_or_directory ? "cannot be opened: " + ec.message() : kMissing;
    if (fs::is_directory(st)) return "is a folder";
    if (!fs::is_regular_file(st)) return "is not a regular file";
    std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return "cannot be read: " + ec.message();
    if (size > maxBytes) return TooLarge(size, maxBytes);
    return {};
}

std::string SafeFile::Read(const std::string& path, size_t maxBytes, std::string& out) {
    out.clear();
    if (std::string reason = Check(path, maxBytes); !reason.empty()) return reason;
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot be opened";
    char buffer[65536];
    // The last, partial block makes read fail but still has a count: 70000 bytes arrive as 65536,
    // then 4464, then 0 ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        out.append(buffer, static_cast<size_t>(in.gcount()));
        if (out.size() > maxBytes) {
            out.clear();
            return TooLarge(maxBytes + 1, maxBytes);
        }
    }
    // Reaching the end also sets fail, so only bad marks a real read error.
    if (in.bad()) {
        out.clear();
        return "cannot be read";
    }
    return {};
}

#endif

}  // namespace engine
