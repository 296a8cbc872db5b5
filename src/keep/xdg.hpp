#pragma once
// The user's base folders as the XDG rules give them.

#include <filesystem>
#include <string_view>

namespace keep {

// The folder that an XDG variable's `value` names when it is an absolute path; otherwise (unset,
// empty or relative, which the rules say to ignore) `home`/`fallback`, e.g. ".cache". Empty when
// `home` is not absolute either.
std::filesystem::path xdg_folder(const char* value, const char* home, std::string_view fallback);

}  // namespace keep
