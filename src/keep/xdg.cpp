/*
 * Picks an absolute base folder from the variable's value, then from home plus the fallback, else
 * an empty path.
 */
#include "keep/xdg.hpp"

namespace keep {

std::filesystem::path xdg_folder(const char* value, const char* home, std::string_view fallback) {
  if (value && std::filesystem::path(value).is_absolute()) return value;
  if (home && std::filesystem::path(home).is_absolute()) {
    return std::filesystem::path(home) / fallback;
  }
  return {};
}

}  // namespace keep
