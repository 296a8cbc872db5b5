#pragma once
// The status report: every screen, which one is watched, the window edges a bear could sit on,
// full-screen video, the pointer and the lock, as the application itself would see them.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "options/options.hpp"
#include "shell/platform.hpp"

namespace shell {

// The first screen whose name, lowercased, contains `text`, lowercased (blanks included), or
// nothing.
std::vector<ScreenInfo> matching_screens(std::span<const ScreenInfo> screens,
                                         std::string_view text);

// The whole report, one line per "\n".
std::string status_report(Platform& platform, const opts::Options& options);

}  // namespace shell
