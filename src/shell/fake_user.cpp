/*
 * Plays a random user against a shell running on the fake desktop and reports what the run showed.
 * Each act() makes at most one change, to the desktop's fields or through the fake's input and
 * menu calls, and returns how long to wait. soak() spends that wait by advancing the fake's clock
 * in small steps, which fires the shell's timers, and checks the counts after each. The shell is
 * destroyed before the final checks, so that whatever it leaves behind shows up in the report.
 */
#include "shell/fake_user.hpp"

#include <algorithm>
#include <array>
#include <optional>

#include "options/options.hpp"
#include "shell/menu.hpp"
#include "shell/run.hpp"

namespace shell {

namespace {

// Owners run from 300 to 304, few enough for windows to share one and apart from the fake's
// default own_pid of 4242.
constexpr std::int32_t kFirstPid = 300;
constexpr std::int32_t kPids = 5;
// Bounds no run should reach: a handful of bears with their props, at three details.
constexpr std::size_t kMostImages = 600;
constexpr std::size_t kMostLayers = 200;

const std::vector<ScreenInfo> kScreens = {
    {"LG TV SSCR2", {0, 0, 1920, 1080}, {0, 70, 1920, 985}, 2, 7},
    {"Studio Display", {1920, 0, 2560, 1440}, {1920, 0, 2560, 1415}, 2, 8},
};

// Gathers titles from every level of the menu, but only for the actions listed. Anything else
// falls to the default and is not chosen by the random user, so a new action must be added here to
// be exercised.
void actionable(const std::vector<MenuItem>& items, std::vector<std::string>& titles) {
  for (const MenuItem& item : items) {
    switch (item.action) {
      case MenuAction::Summon:
      case MenuAction::Play:
      case MenuAction::NightAfter:
      case MenuAction::ToggleIdle:
      case MenuAction::ToggleDisplay:
      case MenuAction::TogglePause:
        titles.push_back(item.title);
        break;
      default:
        break;
    }
    actionable(item.submenu, titles);
  }
}

}  // namespace

// The screens are taken from the desktop here, so they must be set before a user is made:
// somewhere() and others pick from them by index.
FakeUser::FakeUser(FakePlatform& fake, std::uint64_t seed)
    : fake_(fake), rng_{seed}, screens_(fake.desktop.screens) {}

Point FakeUser::somewhere() {
  const ScreenInfo& s = screens_[rng_.below(screens_.size())];
  return {s.frame.x + rng_.unit() * s.frame.width, s.frame.y + rng_.unit() * s.frame.height};
}

void FakeUser::type() {
  auto& d = fake_.desktop;
  // With no windows, or one time in four, no application is frontmost and a focused screen is
  // named instead. Otherwise the owner of a random window is in front.
  if (d.windows.empty() || rng_.below(4) == 0) {
    d.frontmost_pid.reset();
    d.main_screen = screens_[rng_.below(screens_.size())].frame;
  } else {
    // Dereferenced without a check: code that adds windows here must set owner_pid, as
    // open_window() and toggle_video() do.
    d.frontmost_pid = *d.windows[rng_.below(d.windows.size())].owner_pid;
  }
  fake_.press_key();
}

void FakeUser::open_window() {
  const Point at = somewhere();
  const double main_height =
      fake_.desktop.screens.empty() ? 1080 : fake_.desktop.screens[0].frame.height;
  WindowEntry w;
  w.layer = rng_.below(8) == 0 ? 25 : 0;  // now and then a panel above the ordinary windows
  w.owner_pid = kFirstPid + static_cast<std::int32_t>(rng_.below(kPids));
  w.alpha = rng_.below(6) == 0 ? 0.3 : 1;
  w.number = next_window_++;
  w.width = 200 + rng_.unit() * 1200;
  w.height = 150 + rng_.unit() * 800;
  w.x = at.x - *w.width / 2;
  // Window entries count y down from the first screen's top, while the point counts up from its
  // bottom. With a main height of 1080, a point at y = 500 and a window 400 high, the top is 1080
  // - 500 - 200 = 380.
  w.y = main_height - at.y - *w.height / 2;
  w.owner = "App";
  // The list runs front to back, so a new window goes in at the beginning.
  fake_.desktop.windows.insert(fake_.desktop.windows.begin(), w);
}

void FakeUser::move_window() {
  auto& windows = fake_.desktop.windows;
  if (windows.empty()) return;
  const auto i = static_cast<std::ptrdiff_t>(rng_.below(windows.size()));
  // The reference names a slot, not a window: after the rotation below it would mean another one,
  // so the position is changed first.
  WindowEntry& w = windows[i];
  *w.x += (rng_.unit() - 0.5) * 400;
  *w.y += (rng_.unit() - 0.5) * 300;
  // Brought to the front, as a window being dragged is.
  std::rotate(windows.begin(), windows.begin() + i, windows.begin() + i + 1);
}

void FakeUser::close_window() {
  auto& windows = fake_.desktop.windows;
  if (!windows.empty()) windows.erase(windows.begin() + rng_.below(windows.size()));
}

void FakeUser::toggle_video() {
  auto& d = fake_.desktop;
  // Turning the video off drops the assertion but leaves the player's window, which stays until
  // close_window() happens to pick it.
  if (!d.assertions.empty()) {
    d.assertions.clear();
    return;
  }
  const ScreenInfo& s = screens_[rng_.below(screens_.size())];
  const std::int32_t pid = kFirstPid + static_cast<std::int32_t>(rng_.below(kPids));
  WindowEntry w;
  w.layer = 0;
  w.owner_pid = pid;
  w.alpha = 1;
  w.number = next_window_++;
  w.x = s.frame.x;
  w.y = 1080 - s.frame.y - s.frame.height;
  w.width = s.frame.width;
  w.height = s.frame.height;
  w.owner = "Player";
  d.windows.insert(d.windows.begin(), w);
  // The assertion carries the same pid as the window just added, which ties the two together.
  d.assertions.push_back({pid, "PreventUserIdleDisplaySleep", "Player"});
}

void FakeUser::toggle_sleep() {
  const std::uint32_t n = screens_[rng_.below(screens_.size())].number;
  auto& asleep = fake_.desktop.asleep;
  // erase() returns how many it removed, so 0 means the display was awake and is now put to sleep.
  if (!asleep.erase(n)) asleep.insert(n);
}

void FakeUser::change_screen() {
  auto& screens = fake_.desktop.screens;
  switch (rng_.below(4)) {
    case 0:  // the second screen comes or goes
      // At least the first screen stays, which the other cases rely on when they use screens[0].
      // Bringing back the full set also replaces any altered frame or scale.
      screens = screens.size() == screens_.size() ? std::vector{screens_[0]} : screens_;
      break;
    case 1:  // the Dock moves
      screens[0].visible.x = rng_.unit() * 100;
      screens[0].visible.width = screens[0].frame.width - screens[0].visible.x;
      break;
    case 2:  // a new resolution
      // Gives widths of 1280, 1920, 2560 or 3200, with heights of 720, 1080, 1440 or 1800 from the
      // 16 to 9 ratio.
      screens[0].frame.width = screens[0].visible.width = 1280 + 640 * rng_.below(4);
      screens[0].frame.height = screens[0].visible.height = screens[0].frame.width * 9 / 16;
      break;
    default:  // a new backing scale
      screens[0].scale = screens[0].scale == 2 ? 1 : 2;
      break;
  }
}

void FakeUser::choose_from_menu() {
  std::vector<std::string> titles;
  // Collected anew each time, since the shell may have retitled items or replaced a submenu.
  actionable(fake_.menu, titles);
  if (!titles.empty()) fake_.choose(titles[rng_.below(titles.size())]);
}

double FakeUser::pause() {
  const std::uint64_t kind = rng_.below(100);
  if (kind < 3) return 1200 + rng_.unit() * 1200;  // away long enough for a deep night
  if (kind < 15) return 60 + rng_.unit() * 360;    // the bears come out, maybe night falls
  // The product of two fractions leans towards small values, so most waits are short: about 2
  // seconds on average, and at most 8.
  return rng_.unit() * rng_.unit() * 8;
}

double FakeUser::act() {
  auto& d = fake_.desktop;
  const std::uint64_t what = rng_.below(100);
  // The limits add up: 25 in 100 move the pointer, the next 10 type, the next 5 click or scroll,
  // and so on. From 80 upwards nothing is done, so a fifth of the turns only wait.
  if (what < 25) {
    fake_.move_pointer(rng_.coin() ? somewhere()
                                   : Point{d.pointer.x + rng_.unit() * 20 - 10, d.pointer.y});
  } else if (what < 35) {
    type();
  } else if (what < 40) {
    constexpr std::array kClicks{EventType::LeftMouseDown, EventType::RightMouseDown,
                                 EventType::OtherMouseDown, EventType::ScrollWheel};
    fake_.click(kClicks[rng_.below(kClicks.size())]);
  } else if (what < 48) {
    open_window();
  } else if (what < 56) {
    move_window();
  } else if (what < 61) {
    close_window();
  } else if (what < 65) {
    toggle_video();
  } else if (what < 67) {
    toggle_sleep();
  } else if (what < 69) {
    d.locked = !d.locked;
  } else if (what < 72) {
    change_screen();
  } else if (what < 80) {
    choose_from_menu();
  }
  return pause();
}

SoakReport soak(Edition edition, double seconds, std::uint64_t seed) {
  SoakReport report;
  FakePlatform fake;
  fake.desktop.edition = edition;
  fake.desktop.screens = kScreens;
  fake.desktop.pointer = {600, 500};
  opts::Options options;
  options.shimmer = true;
  options.bears = 2;
  {
    // Declared after the fake and inside its own block, so it is destroyed first, while the fake
    // is still there to take its last calls. The user gets another seed, so the two do not start
    // from the same one.
    Shell shell(options, fake, seed);
    FakeUser user(fake, seed + 1);
    const auto check = [&] {
      // After every step exactly one timer must be armed: none would mean the shell has stopped
      // ticking, two that it has doubled its ticks.
      if (fake.pending_timers() != 1)
        report.problems.push_back("timers pending: " + std::to_string(fake.pending_timers()));
      report.most_images = std::max(report.most_images, fake.live_images());
      report.most_layers = std::max(report.most_layers, fake.live_layers());
    };
    while (fake.now() < seconds) {
      double wait = user.act();
      ++report.actions;
      while (wait > 0 && fake.now() < seconds) {
        // A wait of 2.5 is spent as 1, 1 and 0.5, so a peak in the middle of a long pause is seen
        // as well.
        const double step = std::min(wait, 1.0);
        fake.advance(step);
        wait -= step;
        check();
      }
    }
    report.ticks = fake.timers_fired();
  }
  // The peaks are judged once at the end, which gives one report rather than one for each step
  // above the limit.
  if (report.most_images > kMostImages) report.problems.push_back("too many live images");
  if (report.most_layers > kMostLayers) report.problems.push_back("too many layers");
  if (fake.live_images() != 0) report.problems.push_back("images left after the end");
  if (!fake.live_overlays().empty()) report.problems.push_back("windows left after the end");
  // Released images keep their entries, so the size is the number made over the whole run.
  report.images_made = fake.images.size();
  for (const std::string& line : fake.lines) {
    if (line.starts_with("borv-awake: Night,")) ++report.nights;
    if (line.starts_with("borv-awake: Deep,")) ++report.deeps;
  }
  // Added last, so that misuse during the shell's destruction is included.
  report.problems.insert(report.problems.end(), fake.problems.begin(), fake.problems.end());
  return report;
}

}  // namespace shell
