// sway's IPC framing and its layout tree read as the shell's window list.

#include "wayland/sway_tree.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wayland_desktop {
namespace {

// Two outputs side by side; on the first a tiled terminal, a hidden workspace's editor, two
// floating windows and a full-screen player that inhibits idling; an X11 client on the second.
constexpr const char* kTree = R"({
  "id": 1, "type": "root", "name": "root", "rect": {"x": 0, "y": 0, "width": 3200, "height": 1080},
  "nodes": [
    {"id": 2, "type": "output", "name": "__i3", "nodes": []},
    {"id": 3, "type": "output", "name": "HEADLESS-1",
     "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080},
     "nodes": [
       {"id": 4, "type": "workspace", "name": "1",
        "nodes": [
          {"id": 10, "type": "con", "name": "foot", "app_id": "foot", "pid": 100, "visible": true,
           "fullscreen_mode": 0, "inhibit_idle": false,
           "rect": {"x": 0, "y": 30, "width": 960, "height": 1050}, "nodes": []}
        ],
        "floating_nodes": [
          {"id": 11, "type": "floating_con", "app_id": "calc", "pid": 101, "visible": true,
           "fullscreen_mode": 0, "rect": {"x": 100, "y": 200, "width": 300, "height": 400},
           "nodes": []},
          {"id": 12, "type": "floating_con", "app_id": "notes", "pid": 102, "visible": true,
           "fullscreen_mode": 0, "rect": {"x": 150, "y": 250, "width": 300, "height": 400},
           "nodes": []},
          {"id": 13, "type": "floating_con", "app_id": "mpv", "pid": 103, "visible": true,
           "fullscreen_mode": 1, "inhibit_idle": true,
           "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080}, "nodes": []}
        ]},
       {"id": 5, "type": "workspace", "name": "2",
        "nodes": [
          {"id": 14, "type": "con", "app_id": "editor", "pid": 104, "visible": false,
           "rect": {"x": 0, "y": 0, "width": 1920, "height": 1080}, "nodes": []}
        ]}
     ]},
    {"id": 6, "type": "output", "name": "HEADLESS-2",
     "nodes": [
       {"id": 7, "type": "workspace", "name": "3",
        "nodes": [
          {"id": 15, "type": "con", "name": "xterm", "app_id": null, "pid": 105, "visible": true,
           "window_properties": {"class": "XTerm"}, "fullscreen_mode": 0,
           "rect": {"x": 1920, "y": 0, "width": 1280, "height": 720}, "nodes": []}
        ]}
     ]}
  ]})";

TEST(SwayTree, VisibleWindowsFrontToBackWithTheirOwnersAndInhibitors) {
  // An origin of {0, 0} leaves the tree's coordinates as they are, so this test is about which
  // windows are listed and in what order.
  const auto read = sway_windows(kTree, {0, 0});
  ASSERT_TRUE(read);
  std::vector<double> numbers;
  // A window without a number would turn up as -1 and fail the comparison, instead of dropping out
  // of it unnoticed.
  for (const shell::WindowEntry& w : read->windows) numbers.push_back(w.number.value_or(-1));
  // Full screen first, then floating (the later on top), then tiled; the hidden one left out.
  EXPECT_EQ(numbers, (std::vector<double>{13, 12, 11, 10, 15}));
  const shell::WindowEntry& player = read->windows.front();
  EXPECT_EQ(player.owner, "mpv");
  EXPECT_EQ(player.owner_pid, 103);
  // Even the full-screen floating window reports layer 0: what is in front shows in the order of
  // the list.
  EXPECT_EQ(player.layer, 0);
  EXPECT_EQ(player.width, 1920);
  // The xterm's app_id is null, so its owner comes from the class in window_properties, "XTerm",
  // and not from its lower-case name.
  EXPECT_EQ(read->windows.back().owner, "XTerm");
  // Inhibitors are listed by process, so the player appears as pid 103 and not as window 13. The
  // terminal says false and the other windows lack the key; neither counts.
  EXPECT_EQ(read->inhibiting, (std::vector<std::int32_t>{103}));
}

TEST(SwayTree, BoundsCountFromTheFirstScreensCorner) {
  const auto read = sway_windows(kTree, {-100, 50});
  ASSERT_TRUE(read);
  // Fourth from the front, after 13, 12 and 11, is the tiled terminal, window 10.
  const shell::WindowEntry& terminal = read->windows[3];
  // The corner is subtracted from the rect's position {0, 30}: 0 - (-100) = 100 and 30 - 50 = -20.
  // The size does not shift.
  EXPECT_EQ(terminal.x, 100);
  EXPECT_EQ(terminal.y, -20);
  EXPECT_EQ(terminal.height, 1050);
}

TEST(SwayTree, WhatIsNotATreeOrNotAWindowIsLeftOut) {
  // Empty text, JSON cut short and JSON whose root is not an object give no result at all, which a
  // caller can tell from a tree without windows.
  EXPECT_FALSE(sway_windows("", {}));
  EXPECT_FALSE(sway_windows("{\"nodes\": [", {}));
  EXPECT_FALSE(sway_windows("[1, 2]", {}));
  // A window with a broken rect keeps no bounds; a pid that is not a number is no window.
  const auto odd = sway_windows(R"({"nodes": [
      {"id": 1, "pid": 7, "visible": true, "rect": {"x": "left"}},
      {"id": 2, "pid": "seven", "visible": true, "rect": {"x": 0, "y": 0, "width": 5, "height": 5}},
      {"id": 3, "pid": 8, "visible": true, "nodes": "none", "floating_nodes": 4}]})",
                                {});
  ASSERT_TRUE(odd);
  // Windows 1 and 3 remain. Child lists that are not arrays count as no children and do not cost
  // window 3 its place.
  ASSERT_EQ(odd->windows.size(), 2u);
  // Missing bounds stay unset; a zero would pass for a real position or size.
  EXPECT_FALSE(odd->windows[0].x);
  EXPECT_FALSE(odd->windows[0].width);
  EXPECT_EQ(odd->windows[1].owner_pid, 8);
}

TEST(SwayIpcFraming, AMessageReadsBackThroughItsHeader) {
  const std::string message = ipc_message(kGetTree, "payload");
  ASSERT_EQ(message.size(), kIpcHeader + 7);
  EXPECT_EQ(message.substr(0, 6), "i3-ipc");
  const auto header = ipc_header(message);
  ASSERT_TRUE(header);
  // The length counts the payload's 7 bytes alone, without the header.
  EXPECT_EQ(header->length, 7u);
  EXPECT_EQ(header->type, kGetTree);
  EXPECT_EQ(message.substr(kIpcHeader), "payload");
  // One byte short of a header is already too little to read.
  EXPECT_FALSE(ipc_header(message.substr(0, kIpcHeader - 1)));
  // The size is unchanged here, so it is the wrong last letter of the magic that gets this one
  // refused.
  EXPECT_FALSE(ipc_header("i3-ipX" + message.substr(6)));
}

}  // namespace
}  // namespace wayland_desktop
