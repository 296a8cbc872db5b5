#include "linux/linux_settings.hpp"

#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "keep/xdg.hpp"

namespace linux_desktop {

namespace {

constexpr const char* kGroup = "borv-awake";

// A path that is not taken yet: `base`, then `base`-1, -2, ...
std::string free_name(const std::string& base) {
  std::string name = base;
  for (int n = 1; g_file_test(name.c_str(), G_FILE_TEST_EXISTS); ++n) {
    name = base + "-" + std::to_string(n);
  }
  return name;
}

}  // namespace

std::string settings_folder(shell::Edition edition) {
  const char* name = edition == shell::Edition::Saver ? "borv-saver" : "borv-awake";
  // GLib takes a relative XDG_CONFIG_HOME as it is, which would put the settings wherever the
  // program was started; the XDG rules say to ignore it.
  return (keep::xdg_folder(g_getenv("XDG_CONFIG_HOME"), g_get_home_dir(), ".config") / name)
      .string();
}

Settings::Settings(std::string folder, const std::string& seed)
    : folder_(std::move(folder)), file_(g_key_file_new()) {
  gchar* path = g_build_filename(folder_.c_str(), "settings.ini", nullptr);
  path_ = path;
  g_free(path);
  if (!g_file_test(path_.c_str(), G_FILE_TEST_EXISTS)) {
    // An edition's first run starts from the choices made where both editions once shared one
    // file.
    if (!seed.empty()) {
      gchar* seed_path = g_build_filename(seed.c_str(), "settings.ini", nullptr);
      load(seed_path);
      g_free(seed_path);
    }
    return;
  }
  GError* error = nullptr;
  if (g_key_file_load_from_file(file_, path_.c_str(), G_KEY_FILE_NONE, &error)) return;
  const bool unreadable_text = error->domain != G_FILE_ERROR;
  const std::string why = error->message;
  g_error_free(error);
  g_key_file_free(file_);
  file_ = g_key_file_new();
  if (!unreadable_text) {
    // The file is there but could not be opened: leave it alone and write nothing over it.
    problem_ = "couldn't read the settings in " + path_ + " (" + why + "); using the defaults";
    path_.clear();
    return;
  }
  // Whatever is there stays for the user to look at; the next write starts a fresh file.
  const std::string aside = free_name(path_ + ".unreadable");
  if (g_rename(path_.c_str(), aside.c_str()) == 0) {
    problem_ = "couldn't read the settings in " + path_ + " (" + why + "); kept it as " + aside +
               " and started from the defaults";
  } else {
    problem_ = "couldn't read the settings in " + path_ + " (" + why +
               "), nor move it aside: " + std::strerror(errno) + "; using the defaults";
    path_.clear();
  }
}

Settings::~Settings() { g_key_file_free(file_); }

std::optional<std::int64_t> Settings::read_integer(std::string_view key) const {
  const std::string k(key);
  GError* error = nullptr;
  const gint64 value = g_key_file_get_int64(file_, kGroup, k.c_str(), &error);
  if (error) {
    g_error_free(error);
    return std::nullopt;
  }
  return value;
}

std::optional<bool> Settings::read_bool(std::string_view key) const {
  const std::string k(key);
  GError* error = nullptr;
  const gboolean value = g_key_file_get_boolean(file_, kGroup, k.c_str(), &error);
  if (error) {
    g_error_free(error);
    return std::nullopt;
  }
  return value != FALSE;
}

bool Settings::write_integer(std::string_view key, std::int64_t value) {
  const std::string k(key);
  return save([&](GKeyFile* file) { g_key_file_set_int64(file, kGroup, k.c_str(), value); });
}

bool Settings::write_bool(std::string_view key, bool value) {
  const std::string k(key);
  return save(
      [&](GKeyFile* file) { g_key_file_set_boolean(file, kGroup, k.c_str(), value ? TRUE : FALSE); });
}

bool Settings::load(const std::string& path) {
  GKeyFile* fresh = g_key_file_new();
  if (!g_key_file_load_from_file(fresh, path.c_str(), G_KEY_FILE_NONE, nullptr)) {
    g_key_file_free(fresh);
    return false;
  }
  g_key_file_free(file_);
  file_ = fresh;
  return true;
}

namespace {

// The lock is on the folder itself, so that nothing is left beside the file.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder)
      : fd_(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) flock(fd_, LOCK_EX);
  }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() {
    if (fd_ >= 0) close(fd_);  // closing lets the lock go
  }

 private:
  int fd_;
};

}  // namespace

template <typename Change>
bool Settings::save(Change change) {
  if (path_.empty()) {  // the file there could not be read: it is not replaced
    change(file_);
    return false;
  }
  if (g_mkdir_with_parents(folder_.c_str(), 0700) != 0) {
    change(file_);
    problem_ = "couldn't make the settings folder " + folder_ + ": " + std::strerror(errno);
    return false;
  }
  FolderLock lock(folder_);
  // Another copy of the program may have changed other keys since this one read the file: those
  // stay as it left them.
  load(path_);
  change(file_);
  // The file is written to a temporary name and renamed over the old one, so it is never half
  // written.
  GError* error = nullptr;
  if (!g_key_file_save_to_file(file_, path_.c_str(), &error)) {
    problem_ = "couldn't write the settings to " + path_ + ": " + error->message;
    g_error_free(error);
    return false;
  }
  problem_.clear();
  return true;
}

}  // namespace linux_desktop
