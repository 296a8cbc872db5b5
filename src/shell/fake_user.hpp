#pragma once
// A seeded person at a seeded desktop, for long runs of the application on the fake: they type,
// move the pointer, click, open, move and close windows, play full-screen videos, let screens
// sleep, lock the screen, change the screens' geometry and choose from the menu, with quiet
// spells long enough for the bears to come out and for Night Time to fall.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/fake_platform.hpp"
#include "stage/random.hpp"

namespace shell {

class FakeUser {
 public:
  // `patience` scales the user's quiet spells: 1 leaves the Mac alone for up to 40 minutes now
  // and then, long enough for a deep night.
  FakeUser(FakePlatform& fake, std::uint64_t seed, double patience = 1);
  // Does one thing now; returns the seconds until the next.
  double act();

 private:
  Point somewhere();
  void type();
  void open_window();
  void move_window();
  void close_window();
  void toggle_video();
  void toggle_sleep();
  void change_screen();
  void choose_from_menu();
  double pause();

  FakePlatform& fake_;
  stage::Rng rng_;
  double patience_;
  std::uint32_t next_window_ = 1000;
  std::vector<ScreenInfo> screens_;  // as they were first set up
};

// What a soak found.
struct SoakReport {
  std::size_t ticks = 0;
  std::size_t actions = 0;
  std::size_t most_images = 0;  // live at once
  std::size_t most_layers = 0;  // sprite layers live at once
  std::size_t images_made = 0;
  std::size_t nights = 0;  // lines reporting a Night
  std::size_t deeps = 0;   // lines reporting a Deep
  std::vector<std::string> problems;
};

struct SoakSetup {
  Edition edition = Edition::Awake;
  double size = 0.05;    // the bears' height as a share of the screen's
  double seconds = 600;  // of simulated time
  std::uint64_t seed = 1;
  double patience = 1;  // of the user
};

// Runs the application on two screens, with two bears and the shimmer on, with a simulated user;
// checks after every simulated second that exactly one timer is pending and that live images and
// layers stay within bounds, and at the end that everything was given back.
SoakReport soak(const SoakSetup& setup);

}  // namespace shell
