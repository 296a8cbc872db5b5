// The settings that persist across runs, in the application's standard user defaults.

#include "mac/mac_platform.h"

namespace mac {

std::optional<std::int64_t> MacPlatform::read_integer(std::string_view key) {
  NSUserDefaults* defaults = [NSUserDefaults standardUserDefaults];
  NSString* name = ns_string(key);
  if ([defaults objectForKey:name] == nil) return std::nullopt;
  return static_cast<std::int64_t>([defaults integerForKey:name]);
}

std::optional<bool> MacPlatform::read_bool(std::string_view key) {
  NSUserDefaults* defaults = [NSUserDefaults standardUserDefaults];
  NSString* name = ns_string(key);
  if ([defaults objectForKey:name] == nil) return std::nullopt;
  return static_cast<bool>([defaults boolForKey:name]);
}

void MacPlatform::write_integer(std::string_view key, std::int64_t value) {
  [[NSUserDefaults standardUserDefaults] setInteger:static_cast<NSInteger>(value)
                                             forKey:ns_string(key)];
}

void MacPlatform::write_bool(std::string_view key, bool value) {
  [[NSUserDefaults standardUserDefaults] setBool:value ? YES : NO forKey:ns_string(key)];
}

}  // namespace mac
