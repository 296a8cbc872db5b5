// The program without an X display to open: one clear line and status 1, for the status report
// and for the application alike.

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "../main/run_program.hpp"

namespace linux_desktop {
namespace {

// Sets DISPLAY (or unsets it, for no value) for as long as it lives.
class DisplayVariable {
 public:
  explicit DisplayVariable(const char* value) {
    if (const char* old = std::getenv("DISPLAY")) old_ = old;
    value ? setenv("DISPLAY", value, 1) : unsetenv("DISPLAY");
  }
  ~DisplayVariable() { old_ ? setenv("DISPLAY", old_->c_str(), 1) : unsetenv("DISPLAY"); }

 private:
  std::optional<std::string> old_;
};

TEST(Desktop, WithoutADisplayTheProgramSaysWhichAndEndsWithStatusOne) {
  struct Case {
    const char* display;
    std::vector<std::string> args;
    std::string err;
    std::string redirect = "";
  };
  const std::string unset = "borv-awake: no X display to open: DISPLAY is not set\n";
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
    const DisplayVariable display(c.display);
    const auto ran = tools::testing::run_program(c.args, c.redirect);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err, c.err);
  }
}

}  // namespace
}  // namespace linux_desktop
