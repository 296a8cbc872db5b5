// The program without an X display to open: one clear line and status 1, for the status report
// and for the application alike.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "../main/run_program.hpp"

namespace linux_desktop {
namespace {

// Sets an environment variable (or unsets it, for no value) for as long as it lives.
class Variable {
 public:
  Variable(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~Variable() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// A build with the Wayland backend looks for either display before it opens one.
#ifdef BORV_WAYLAND_DESKTOP
constexpr const char* kNoDisplay =
    "borv-awake: no desktop to open: neither WAYLAND_DISPLAY nor DISPLAY is set\n";
#else
constexpr const char* kNoDisplay = "borv-awake: no X display to open: DISPLAY is not set\n";
#endif

TEST(Desktop, WithoutADisplayTheProgramSaysWhichAndEndsWithStatusOne) {
  struct Case {
    const char* display;
    std::vector<std::string> args;
    std::string err;
    std::string redirect = "";
  };
  const std::string unset = kNoDisplay;
  const std::string absent = "borv-awake: couldn't open the X display \":65000\"\n";
  const std::vector<Case> cases{
      {nullptr, {"--status"}, unset},
      {nullptr, {"--now", "--show", "tag"}, unset},
      {":65000", {"--status"}, absent},
      {":65000", {"--idle", "5"}, absent},
      // A message that cannot be printed never changes the status it reports.
      {":65000", {"--status"}, "", "2>&-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + (c.display ? c.display : "(unset)"));
    const Variable display("DISPLAY", c.display);
    const Variable wayland("WAYLAND_DISPLAY", nullptr);
    const auto ran = tools::testing::run_program(c.args, c.redirect);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, c.err);
  }
}

}  // namespace
}  // namespace linux_desktop
