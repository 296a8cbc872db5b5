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
  FakeUser(FakePlatform& fake, std::uint64_t seed);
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

// Runs the application in `edition` on two screens for `seconds` of simulated time with a user
// seeded with `seed`, checking after every simulated second that exactly one timer is pending and
// that live images and layers stay within bounds, and at the end that everything was given back.
SoakReport soak(Edition edition, double seconds, std::uint64_t seed);

}  // namespace shell
