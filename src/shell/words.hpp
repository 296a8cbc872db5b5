#pragma once
// How the program names the user's computer and its desktop in what it prints: the help, the
// status report and the log. A Mac is called by its own name; elsewhere the words are plain.

#include <string_view>

namespace shell {

struct DesktopWords {
  std::string_view the_computer;  // as the subject of a sentence: "the Mac"
  std::string_view computer;      // before a noun: "Mac idle"
  std::string_view desktop;       // what shows the screens' names: "macOS"
};

inline constexpr DesktopWords kMacWords{
    .the_computer = "the Mac", .computer = "Mac", .desktop = "macOS"};
inline constexpr DesktopWords kPlainWords{
    .the_computer = "the computer", .computer = "computer", .desktop = "this desktop"};

}  // namespace shell
