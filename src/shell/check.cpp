// The input check: what the user did since the previous one, where full-screen videos play, and
// how dark the Mac's night is.

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "shell/app.hpp"
#include "shell/probes.hpp"

namespace shell {

namespace {

// The kinds of click that count as using a display in the Saver edition, tested in this order.
constexpr std::array kClicks{EventType::ScrollWheel, EventType::LeftMouseDown,
                             EventType::RightMouseDown, EventType::OtherMouseDown};

// The display a key went down on: the one holding the centre of the focused application's
// frontmost window, or, when it has none on screen, the one that is the focused screen.
std::optional<std::uint32_t> typed_display(Platform& platform, std::span<const Display> displays,
                                           std::span<const OpenWindow> windows) {
  const OpenWindow* front = nullptr;
  if (const std::optional<std::int32_t> pid = platform.frontmost_pid()) {
    for (const OpenWindow& w : windows) {
      if (w.pid == *pid) {
        front = &w;
        break;
      }
    }
  }
  std::optional<Rect> focused;
  if (!front) focused = platform.main_screen_frame();
  for (const Display& d : displays) {
    const bool match = front ? contains(d.info.frame, {(front->left + front->right) / 2,
                                                       (front->top + front->bottom) / 2})
                             : focused && *focused == d.info.frame;
    if (match) return d.info.number;
  }
  return std::nullopt;
}

std::string sky_line(night::Sky sky, std::string_view computer, double idle_seconds,
                     bool any_video) {
  char idle[64];
  // The line's format writes a reading that is not a number as "NaN", where C writes "nan".
  if (std::isnan(idle_seconds)) {
    std::snprintf(idle, sizeof idle, "NaN");
  } else {
    std::snprintf(idle, sizeof idle, "%.1f", idle_seconds);
  }
  return "borv-awake: " + std::string(night::name(sky)) + ", " + std::string(computer) + " idle " +
         idle + "s, full-screen video " + (any_video ? "true" : "false");
}

}  // namespace

Input App::check_input(double now) {
  Input input;
  const double since = now - last_check;
  last_check = now;
  const std::vector<OpenWindow> windows =
      open_windows(*platform, main_height(*platform, displays.front().info.frame.height));

  if (happened_since(seconds_since(*platform, EventType::KeyDown), since)) {
    if (platform->input_per_seat()) {
      input.everywhere = true;
    } else {
      input.keyboard_display = typed_display(*platform, displays, windows);
    }
  }
  if (saver()) {
    for (EventType type : kClicks) {
      if (happened_since(seconds_since(*platform, type), since)) {
        input.clicked = true;
        break;
      }
    }
  }

  const std::vector<DisplayAssertion> assertions = keeping_display_on(*platform);
  bool any_video = false;
  for (Display& d : displays) {
    d.video = plays_full_screen(windows, d.info.frame, assertions);
    any_video = any_video || d.video;
  }

  const double idle = seconds_since(*platform, EventType::AnyInput);
  const night::Depth depth = saver() ? night::Depth::NightOnly : night::Depth::Deep;
  const night::Sky level = night::level(watch, any_video, idle, now, night_delay, depth);
  if (level != sky) {
    platform->log(sky_line(level, platform->words().computer, idle, any_video));
    sky = level;
  }
  return input;
}

}  // namespace shell
