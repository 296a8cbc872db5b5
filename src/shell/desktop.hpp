#pragma once
// The desktop this executable was built for. Exactly one backend (or, where there is none, the
// stand-in in main) defines `open_desktop`.

#include <memory>
#include <string>

#include "shell/platform.hpp"
#include "shell/words.hpp"

namespace shell {

struct OpenedDesktop {
  std::unique_ptr<Platform> platform;  // null when the desktop could not be opened
  std::string error;                   // then: why, as one line for the user
};

// What the desktop is opened for: a one-time report, which has no later reading to wait for, or
// the application.
enum class DesktopUse : std::uint8_t { Report, Application };

// Connects to the desktop; `program` is the name the executable was started under (argv[0]),
// which tells the edition on desktops without application bundles.
OpenedDesktop open_desktop(const char* program, DesktopUse use);

// How this desktop's computer is named, known without opening it (for the help).
DesktopWords desktop_words();

}  // namespace shell
