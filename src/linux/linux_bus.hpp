#pragma once
// What the session's services say over D-Bus: which programs keep the screen from idling
// (logind's inhibitors) and whether the session is locked. Either bus may be missing; then
// nothing is seen.

#include <cstdint>
#include <string>
#include <vector>

#include "shell/platform.hpp"

namespace linux_desktop {

// One logind inhibitor: what it blocks (colon-separated), who holds it, why, its mode, user and
// process.
struct Inhibitor {
  std::string what, who, why, mode;
  std::uint32_t uid = 0, pid = 0;
};

// The assertion type a display-idle inhibitor stands for.
inline constexpr const char* kKeepsDisplayOn = "PreventUserIdleDisplaySleep";

// The inhibitors as power assertions: one that blocks "idle" keeps the display on and is named
// by who holds it; any other keeps its own "what" as its type.
std::vector<shell::AssertionEntry> assertions_from(const std::vector<Inhibitor>& inhibitors);

// logind's object path of the session `id` (its characters escaped as logind escapes them).
std::string session_path(const std::string& id);

// logind's inhibitors on the system bus; none without a bus or a logind.
std::vector<Inhibitor> read_inhibitors();

// Whether the session is locked: logind's hint for this session (`XDG_SESSION_ID`, else the
// caller's), or an active screen saver on the session bus.
bool read_locked();

}  // namespace linux_desktop
