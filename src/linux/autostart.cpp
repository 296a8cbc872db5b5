/*
 * Turns a yes-or-no choice about starting at login into a desktop entry on disk, and reads such
 * entries back. The written text ends in a checksum line over everything before it, and the reader
 * recomputes that sum to tell an untouched entry from an edited one. Setting the choice reads the
 * file first, because the result decides whether it may be replaced or removed. No state is cached
 * between calls, so edits made outside the program count at once.
 */
#include "linux/autostart.hpp"

#include <glib.h>
#include <glib/gstdio.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

namespace linux_desktop {

namespace {

constexpr std::string_view kCheckKey = "X-BORV-Written=";

// FNV-1a, 64 bits: enough to notice an edit, and stable across builds and machines.
std::uint64_t checksum(std::string_view text) {
  // An empty text gives this starting value. The multiplication wraps modulo 2^64, which unsigned
  // arithmetic defines, and the unsigned char keeps bytes above 127 from being sign-extended
  // before the XOR.
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const unsigned char c : text) {
    hash ^= c;
    hash *= 0x100000001b3u;
  }
  return hash;
}

// Fills the digits from the right, four bits at a time, so 255 becomes "00000000000000ff". The
// fixed width of 16 lets a stored sum be compared as plain text.
std::string hex(std::uint64_t value) {
  constexpr std::string_view kDigits = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4) out[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return out;
}

// The views point into `text`, which must outlive them. A final newline adds no empty line: "a\n"
// gives one line, while "a\n\nb" gives three.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    out.push_back(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
  }
  return out;
}

// A carriage return is dropped only at the end, so entries with CRLF line ends still have their
// keys read.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// A desktop entry's Exec argument, quoted where it must be.
std::string exec_argument(std::string_view path) {
  if (path.find_first_of(" \t\"'\\`$;&|<>()*?#~=%") == std::string_view::npos) {
    return std::string(path);
  }
  // A space alone only adds the quotes: /opt/my app/run becomes "/opt/my app/run". A percent sign
  // is also doubled, so /opt/50% becomes "/opt/50%%".
  std::string out = "\"";
  for (const char c : path) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    if (c == '%') out += '%';  // field codes are not quoted away
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string autostart_folder(const char* config_home, const char* home) {
  if (config_home && config_home[0] == '/') return std::string(config_home) + "/autostart";
  if (home && home[0] == '/') return std::string(home) + "/.config/autostart";
  return {};
}

std::string_view autostart_file_name(shell::Edition edition) {
  return edition == shell::Edition::Saver ? "borv-saver.desktop" : "borv-awake.desktop";
}

std::string autostart_entry(shell::Edition edition, std::string_view program) {
  const bool saver = edition == shell::Edition::Saver;
  std::string body = "[Desktop Entry]\nType=Application\n";
  body += saver ? "Name=BORV Saver\n" : "Name=BORV Awake\n";
  body += "Comment=Started at login by its own \"Start at Login\" menu item\n";
  body += "Exec=" + exec_argument(program) + "\n";
  body += "Icon=borv-awake\nTerminal=false\nStartupNotify=false\n";
  // The sum covers the body up to and including its last newline, the same range that
  // read_autostart_entry cuts out. Changing any text above alters the sum but leaves entries
  // written earlier recognisable, since each is checked against its own body.
  return body + std::string(kCheckKey) + hex(checksum(body)) + "\n";
}

AutostartEntry read_autostart_entry(std::string_view text) {
  // An entry starts the program unless a key says otherwise, so even an empty text reads as
  // starting and not ours.
  AutostartEntry entry{.starts = true, .ours = false};
  const std::vector<std::string_view> all = lines(text);
  bool in_entry = false;
  for (const std::string_view line : all) {
    const std::string_view t = trim(line);
    if (t.starts_with('[')) {
      in_entry = t == "[Desktop Entry]";
      continue;
    }
    const std::size_t eq = t.find('=');
    // Keys of other groups, such as a desktop action's, have no say in whether the entry starts.
    if (!in_entry || eq == std::string_view::npos) continue;
    const std::string_view key = trim(t.substr(0, eq));
    const std::string_view value = trim(t.substr(eq + 1));
    if ((key == "Hidden" && value == "true") ||
        (key == "X-GNOME-Autostart-enabled" && value == "false")) {
      entry.starts = false;
    }
  }
  // Ours: the checksum is the last line, and every line before it is as it was when written.
  if (!all.empty() && text.ends_with('\n') && all.back().starts_with(kCheckKey)) {
    // The extra 1 is the final newline, so the body keeps the newline before the checksum line.
    // The line is compared untrimmed, so even a trailing space makes the entry count as the
    // user's.
    const std::string_view body = text.substr(0, text.size() - all.back().size() - 1);
    entry.ours = all.back().substr(kCheckKey.size()) == hex(checksum(body));
  }
  return entry;
}

Autostart::Autostart(std::string folder, shell::Edition edition, std::string program)
    : folder_(std::move(folder)), edition_(edition), program_(std::move(program)) {}

std::string Autostart::path() const {
  return folder_ + "/" + std::string(autostart_file_name(edition_));
}

std::optional<std::string> Autostart::read() const {
  gchar* text = nullptr;
  gsize length = 0;
  if (!g_file_get_contents(path().c_str(), &text, &length, nullptr)) return std::nullopt;
  // The explicit length keeps any zero bytes in the string, so the checksum sees the whole file.
  std::string out(text, length);
  g_free(text);
  return out;
}

bool Autostart::on() const {
  if (!available()) return false;
  const std::optional<std::string> text = read();
  return text && read_autostart_entry(*text).starts;
}

std::string Autostart::set(bool on) const {
  if (!available()) return "no autostart folder: neither XDG_CONFIG_HOME nor HOME is set";
  const std::optional<std::string> text = read();
  if (text) {
    const AutostartEntry entry = read_autostart_entry(*text);
    if (!entry.ours) {
      // A user's entry that already does what was asked counts as success and stays untouched.
      if (entry.starts == on) return {};
      return "left your own " + path() + " as it is: it " +
             (entry.starts ? "starts" : "does not start") +
             " the program at login; edit or remove it to change that";
    }
  }
  if (!on) {
    // With no text read there is nothing to remove. ENOENT means the file went away after the
    // read, which is the state that was asked for.
    if (text && g_remove(path().c_str()) != 0 && errno != ENOENT) {
      return "couldn't remove " + path() + ": " + std::strerror(errno);
    }
    return {};
  }
  if (g_mkdir_with_parents(folder_.c_str(), 0700) != 0) {
    return "couldn't make " + folder_ + ": " + std::strerror(errno);
  }
  // An entry of ours is written again even when it already starts the program, which brings its
  // Exec line up to the current program path.
  const std::string entry = autostart_entry(edition_, program_);
  GError* error = nullptr;
  // Written whole under a temporary name and renamed, so the session never reads half of it.
  if (!g_file_set_contents(path().c_str(), entry.c_str(), static_cast<gssize>(entry.size()),
                           &error)) {
    std::string problem = "couldn't write " + path() + ": " + error->message;
    g_error_free(error);
    return problem;
  }
  return {};
}

}  // namespace linux_desktop
