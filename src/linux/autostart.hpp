#pragma once
// Starting an edition at login through the desktop's autostart folder: one desktop entry per
// edition. The entry we write carries a checksum of its own lines (`X-BORV-Written`), so an entry
// the user has edited since, or wrote by hand, is recognised as theirs: it is read but never
// rewritten or removed, and a change it stands in the way of is refused with the reason.

#include <optional>
#include <string>
#include <string_view>

#include "shell/platform.hpp"

namespace linux_desktop {

// The autostart folder: "$XDG_CONFIG_HOME/autostart" when that is an absolute path, else
// "$HOME/.config/autostart"; empty when neither is known. Either argument may be null.
std::string autostart_folder(const char* config_home, const char* home);

// The entry's file name: "borv-awake.desktop" or "borv-saver.desktop".
std::string_view autostart_file_name(shell::Edition edition);

// The entry we write for `edition`, started by the absolute path `program`, checksum included.
std::string autostart_entry(shell::Edition edition, std::string_view program);

// What an entry's text says.
struct AutostartEntry {
  bool starts = false;  // the desktop starts it at login: not Hidden, not disabled
  bool ours = false;    // exactly as we wrote it
};
AutostartEntry read_autostart_entry(std::string_view text);

// One edition's entry in one autostart folder. Every call reads the file afresh.
class Autostart {
 public:
  // `folder` from autostart_folder (empty: unavailable); `program` an absolute path.
  Autostart(std::string folder, shell::Edition edition, std::string program);

  bool available() const { return !folder_.empty(); }
  // Whether the entry is there and starts the program.
  bool on() const;
  // Writes our entry or removes it. Returns what stood in the way, empty when the entry now
  // says what was asked.
  std::string set(bool on) const;
  // The entry's path.
  std::string path() const;

 private:
  std::optional<std::string> read() const;

  std::string folder_;
  shell::Edition edition_;
  std::string program_;
};

}  // namespace linux_desktop
