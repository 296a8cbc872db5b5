// The user's base folders: an absolute XDG value is taken, anything else falls back to the
// folder under home, as the XDG rules say.

#include "keep/xdg.hpp"

#include <gtest/gtest.h>

namespace keep {
namespace {

TEST(XdgFolder, TakesOnlyAbsoluteValuesAndFallsBackUnderHome) {
  struct Case {
    const char* value;
    const char* home;
    const char* folder;
  };
  const Case cases[] = {
      {"/var/cache/me", "/home/me", "/var/cache/me"},
      {nullptr, "/home/me", "/home/me/.cache"},
      {"", "/home/me", "/home/me/.cache"},
      {"cache", "/home/me", "/home/me/.cache"},
      {"./cache", "/home/me", "/home/me/.cache"},
      {"~/cache", "/home/me", "/home/me/.cache"},
      {"cache", "home/me", ""},
      {nullptr, nullptr, ""},
      {"/var/cache/me", nullptr, "/var/cache/me"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(xdg_folder(c.value, c.home, ".cache"), std::filesystem::path(c.folder))
        << (c.value ? c.value : "(unset)") << " at " << (c.home ? c.home : "(no home)");
  }
}

}  // namespace
}  // namespace keep
