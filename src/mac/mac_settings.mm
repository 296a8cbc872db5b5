// What persists across runs: the settings, in the application's standard user defaults, and the
// rendered pictures, in the user's caches folder.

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

namespace {

// Room for every picture of one bear size on a 1080p screen several times over; a Retina 4K
// screen's pictures are four times as big, and the most common of them still fit.
constexpr std::uintmax_t kKeptBudget = std::uintmax_t{128} << 20;

}  // namespace

keep::KeptFiles& MacPlatform::kept() {
  if (!kept_) {
    NSArray<NSString*>* caches =
        NSSearchPathForDirectoriesInDomains(NSCachesDirectory, NSUserDomainMask, YES);
    NSString* mine = [[NSBundle mainBundle] bundleIdentifier];
    NSString* folder = [caches firstObject];
    if (folder != nil) folder = [folder stringByAppendingPathComponent:mine ?: @"borv-awake"];
    NSString* program = [[NSBundle mainBundle] executablePath];
    kept_ = std::make_unique<keep::KeptFiles>(
        folder != nil ? std::filesystem::path([folder fileSystemRepresentation])
                      : std::filesystem::path(),
        program != nil ? std::filesystem::path([program fileSystemRepresentation])
                       : std::filesystem::path(),
        kKeptBudget);
  }
  return *kept_;
}

std::optional<std::vector<std::uint8_t>> MacPlatform::read_kept(std::string_view name) {
  return kept().read(name);
}

void MacPlatform::forget_kept(std::string_view name) { kept().forget(name); }

void MacPlatform::keep(std::string_view name, std::span<const std::uint8_t> bytes) {
  if (!kept().write(name, bytes) && !kept_problem_told_) {
    kept_problem_told_ = true;
    log("borv-awake: " + kept().problem());
  }
}

}  // namespace mac
