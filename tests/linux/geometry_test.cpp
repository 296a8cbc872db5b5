// The X desktop's pixels in the shell's points: conversions, panels' struts, EDID names, DPMS.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "linux/linux_geometry.hpp"

namespace linux_desktop {
namespace {

// Two monitors side by side on a 3200 × 1080 root: a 1920 × 1080 primary on the right and a
// 1280 × 720 one on the left, top-aligned.
const Monitor kLeft{"HDMI-1", std::nullopt, {0, 0, 1280, 720}, false, 70};
const Monitor kRight{"DP-1", "LG TV SSCR2", {1280, 0, 1920, 1080}, true, 71};

TEST(Geometry, ThePrimaryMonitorComesFirstAndSetsTheOrigin) {
  const auto screens = shell_screens({kLeft, kRight}, {}, std::nullopt, 3200, 1080, 1);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0], (shell::ScreenInfo{.name = "LG TV SSCR2",
                                           .frame = {0, 0, 1920, 1080},
                                           .visible = {0, 0, 1920, 1080},
                                           .scale = 1,
                                           .number = 71}));
  // Left of the first screen and top-aligned with it: its bottom is 360 points up.
  EXPECT_EQ(screens[1].name, "HDMI-1");
  EXPECT_EQ(screens[1].frame, (shell::Rect{-1280, 360, 1280, 720}));
}

TEST(Geometry, PointsConvertBothWaysAroundTheFirstScreen) {
  const Origin origin = origin_of({kLeft, kRight}, 1080, 1);
  EXPECT_EQ(to_shell(origin, 1280, 0), (shell::Point{0, 1080}));
  EXPECT_EQ(to_shell(origin, 1380, 1080), (shell::Point{100, 0}));
  EXPECT_EQ(to_window_server(origin, 1380, 30), (shell::Point{100, 30}));
  EXPECT_EQ(root_from_window_server(origin, {100, 30}), (shell::Point{1380, 30}));
  EXPECT_EQ(root_from_shell(origin, {-1280, 360, 1280, 720}), (PixelRect{0, 0, 1280, 720}));
  // At scale 2 a point is two pixels.
  const Origin doubled = origin_of({kLeft, kRight}, 1080, 2);
  EXPECT_EQ(to_shell(doubled, {1280, 0, 1920, 1080}), (shell::Rect{0, 0, 960, 540}));
  EXPECT_EQ(root_from_shell(doubled, {0, 0, 960, 540}), (PixelRect{1280, 0, 1920, 1080}));
  // No monitor at all: the root's own corner.
  EXPECT_EQ(to_shell(origin_of({}, 600, 1), 0, 600), (shell::Point{0, 0}));
}

TEST(Geometry, EachMonitorLosesOnlyThePanelsThatOverlapIt) {
  // A 30-pixel panel at the top of the left monitor, and one at the bottom of the right one,
  // reserved from the root's bottom edge (1080 - 1040 = 40 pixels).
  const Strut top_left{.top = 30, .top_start = 0, .top_end = 1279};
  const Strut bottom_right{.bottom = 40, .bottom_start = 1280, .bottom_end = 3199};
  const std::array struts{top_left, bottom_right};
  EXPECT_EQ(free_area(kLeft.frame, struts, 3200, 1080), (PixelRect{0, 30, 1280, 690}));
  EXPECT_EQ(free_area(kRight.frame, struts, 3200, 1080), (PixelRect{1280, 0, 1920, 1040}));
  // A bottom panel on the right reaches up to 1040, below the left monitor's bottom at 720.
  const Strut bottom_both{.bottom = 40, .bottom_start = 0, .bottom_end = 3199};
  EXPECT_EQ(free_area(kLeft.frame, std::array{bottom_both}, 3200, 1080), kLeft.frame);
  // Side panels: one at the root's left edge, one at its right edge.
  const Strut sides{.left = 50,
                    .right = 60,
                    .left_start = 0,
                    .left_end = 1079,
                    .right_start = 0,
                    .right_end = 1079};
  EXPECT_EQ(free_area(kLeft.frame, std::array{sides}, 3200, 1080), (PixelRect{50, 0, 1230, 720}));
  EXPECT_EQ(free_area(kRight.frame, std::array{sides}, 3200, 1080),
            (PixelRect{1280, 0, 1860, 1080}));
}

TEST(Geometry, AWindowsFrameAddsItsDecorationsOnEachSide) {
  const PixelRect window{100, 50, 400, 300};
  // Left 2, right 3, a 24-pixel title bar on top, 5 below.
  EXPECT_EQ(with_frame(window, std::array<long, 4>{2, 3, 24, 5}), (PixelRect{98, 26, 405, 329}));
  // Anything but four values is not a frame: the window stands as it is.
  EXPECT_EQ(with_frame(window, std::array<long, 2>{2, 3}), window);
  EXPECT_EQ(with_frame(window, {}), window);
  // Nor are values no window manager gives, as any client may set them (0xFFFFFFFF, say).
  EXPECT_EQ(with_frame(window, std::array<long, 4>{2, 3, 24, -1}), window);
  EXPECT_EQ(with_frame(window, std::array<long, 4>{0xFFFFFFFFl, 3, 24, 5}), window);
  EXPECT_EQ(with_frame(window, std::array<long, 4>{2, 65536, 24, 5}), window);
}

TEST(Geometry, StrutsComeFromEitherPropertyAndTheWorkAreaIsTheFallback) {
  const std::array<long, 4> old_style{0, 0, 0, 40};
  const auto strut = strut_from(old_style, 1920, 1080);
  ASSERT_TRUE(strut);
  EXPECT_EQ(free_area({0, 0, 1920, 1080}, std::array{*strut}, 1920, 1080),
            (PixelRect{0, 0, 1920, 1040}));
  EXPECT_FALSE(strut_from(std::array<long, 3>{1, 2, 3}, 1920, 1080));

  const auto with_area = shell_screens({kRight}, {}, PixelRect{0, 30, 3200, 1050}, 3200, 1080, 1);
  EXPECT_EQ(with_area[0].visible, (shell::Rect{0, 0, 1920, 1050}));
}

std::array<std::uint8_t, 128> edid_named(const std::string& name) {
  std::array<std::uint8_t, 128> edid{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  // The serial number descriptor first, then the name at the second place.
  edid[72 + 3] = 0xFF;
  std::uint8_t* d = &edid[90];
  d[3] = 0xFC;
  for (std::size_t i = 0; i < 13; ++i) {
    d[5 + i] = i < name.size() ? name[i] : i == name.size() ? 0x0A : 0x20;
  }
  return edid;
}

TEST(Geometry, TheNameComesFromTheEdidDisplayNameDescriptor) {
  EXPECT_EQ(edid_name(edid_named("LG TV SSCR2")), "LG TV SSCR2");
  EXPECT_EQ(edid_name(edid_named("THIRTEEN CHAR")), "THIRTEEN CHAR");
  auto no_name = edid_named("X");
  no_name[90 + 3] = 0xFE;  // unspecified text, not a name
  EXPECT_EQ(edid_name(no_name), std::nullopt);
  auto bad_header = edid_named("LG");
  bad_header[1] = 0;
  EXPECT_EQ(edid_name(bad_header), std::nullopt);
  const auto short_block = edid_named("LG");
  EXPECT_EQ(edid_name(std::span(short_block).first(100)), std::nullopt);
  // Without a name the output's name shows, and without that a number.
  Monitor nameless = kLeft;
  nameless.output.clear();
  EXPECT_EQ(shell_screens({kRight, nameless}, {}, std::nullopt, 3200, 1080, 1)[1].name,
            "Monitor 2");
}

TEST(Geometry, DisplaysSleepOnlyWhenDpmsSaysSo) {
  struct Case {
    DpmsReading dpms;
    bool asleep;
  };
  const std::array cases{
      Case{{.present = false}, false},
      Case{{.present = true, .capable = false}, false},
      Case{{.present = true, .capable = true, .enabled = false, .level = 3}, false},
      Case{{.present = true, .capable = true, .enabled = true, .level = 0}, false},
      Case{{.present = true, .capable = true, .enabled = true, .level = 1}, true},
      Case{{.present = true, .capable = true, .enabled = true, .level = 3}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(asleep(c.dpms), c.asleep) << c.dpms.level;
}

}  // namespace
}  // namespace linux_desktop
