#include "platform/services/Settings.h"

namespace engine {
// Placeholder until the store lands.
void Settings::Open(const std::string&) {}
bool Settings::Flush() { return true; }
}  // namespace engine
namespace engine {
bool Settings::dirty() { return false; }
}  // namespace engine
namespace engine {
std::string Settings::DefaultFolder() { return {}; }
}  // namespace engine
