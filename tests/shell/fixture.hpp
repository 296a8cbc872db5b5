#pragma once
// A shell running on the fake desktop, in simulated time, and the screens the tests use.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "options/options.hpp"
#include "shell/fake_platform.hpp"
#include "shell/run.hpp"

namespace shell::testing {

// A TV named like the default --screen, a 2× screen with the menu bar above and the Dock below.
inline ScreenInfo lg_tv() { return {"LG TV SSCR2", {0, 0, 1920, 1080}, {0, 70, 1920, 985}, 2, 7}; }
// A monitor to the TV's right.
inline ScreenInfo studio() {
  return {"Studio Display", {1920, 0, 2560, 1440}, {1920, 0, 2560, 1415}, 2, 8};
}

// A spot on the TV and one on the monitor.
inline constexpr Point kOnTv{600, 500};
inline constexpr Point kOnStudio{3000, 700};

class ShellTest : public ::testing::Test {
 protected:
  ShellTest() {
    fake.desktop.screens = {lg_tv()};
    fake.desktop.pointer = kOnTv;
  }

  // Whatever a test did, the shell used the desktop correctly and gives everything back when it
  // goes.
  void TearDown() override {
    shell.reset();
    for (const std::string& p : fake.problems) ADD_FAILURE() << p;
    EXPECT_EQ(fake.live_images(), 0u);
    EXPECT_TRUE(fake.live_overlays().empty());
  }

  // Starts the application with `options`.
  void start(std::uint64_t seed = 1) { shell.emplace(options, fake, seed); }
  // Lets `seconds` of simulated time pass; the timer chain always keeps exactly one timer.
  void run(double seconds) {
    fake.advance(seconds);
    ASSERT_EQ(fake.pending_timers(), 1u);
  }

  App& app() { return shell->app(); }
  Display& display(std::size_t i = 0) { return app().displays.at(i); }
  // Whether bears are out on display `i` and not going home.
  bool bears_out(std::size_t i = 0) {
    const Display& d = display(i);
    return !d.stages.empty() && !d.stages.front().leaving;
  }
  bool going_home(std::size_t i = 0) {
    const Display& d = display(i);
    return !d.stages.empty() && d.stages.front().leaving;
  }
  // The glass window of display `i` as the fake has it.
  const FakePlatform::Overlay& glass_window(std::size_t i = 0) {
    return fake.overlays.at(display(i).glass->window() - 1);
  }

  FakePlatform fake;
  opts::Options options;
  std::optional<Shell> shell;
};

}  // namespace shell::testing
