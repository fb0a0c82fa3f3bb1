#pragma once
// Small helpers on strings for the game's texts.
#include <string>

#include "platform/services/Localization.h"

namespace StringExtensions {
// The localised text of key in the current language; empty when the key is missing.
inline std::string Localize(const std::string& key) { return engine::Localization::GetText(key); }
}  // namespace StringExtensions
