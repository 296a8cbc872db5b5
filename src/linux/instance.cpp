/*
 * Decides whether this process is the edition's single running copy. The claim goes to the session
 * bus first and falls back to a file lock when there is no bus connection. What was taken is held
 * in the object until its destruction, so it must live as long as the claim should.
 */
#include "linux/instance.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace linux_desktop {

namespace {

// The bus daemon's answers to RequestName, and the flag that asks not to wait in line.
constexpr guint32 kDoNotQueue = 4;
constexpr guint32 kPrimaryOwner = 1;
// The answer when this same connection already has the name, so claiming twice still succeeds.
constexpr guint32 kAlreadyOwner = 4;

std::string lock_folder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && runtime[0] == '/') return runtime;
  return std::string(g_get_user_cache_dir()) + "/borv-awake";
}

}  // namespace

const char* instance_bus_name(shell::Edition edition) {
  return edition == shell::Edition::Saver ? "org.borv.saver" : "org.borv.awake";
}

Instance::~Instance() {
  // Closing the descriptor is what releases the lock; the file itself stays behind.
  if (lock_fd_ >= 0) close(lock_fd_);
  if (bus_) g_object_unref(bus_);
}

bool Instance::claim(shell::Edition edition, std::string& problem) {
  GError* error = nullptr;
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus_) {
    g_clear_error(&error);
    return claim_lock(edition, lock_folder(), problem);
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", instance_bus_name(edition), kDoNotQueue), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  // A bus that is there but fails to answer within five seconds does not lead to the lock; the
  // program goes on with `problem` set.
  if (!reply) {
    problem = std::string("couldn't ask the session bus for ") + instance_bus_name(edition) + ": " +
              error->message;
    g_error_free(error);
    return true;
  }
  guint32 answer = 0;
  g_variant_get(reply, "(u)", &answer);
  g_variant_unref(reply);
  // With queueing declined, a name held by another connection gives a different answer, hence
  // false.
  return answer == kPrimaryOwner || answer == kAlreadyOwner;
}

bool Instance::claim_lock(shell::Edition edition, const std::string& folder,
                          std::string& problem) {
  const std::string path =
      folder + "/" + (edition == shell::Edition::Saver ? "borv-saver" : "borv-awake") + ".lock";
  // The result goes unchecked because a folder that could not be made shows up as a failing open.
  g_mkdir_with_parents(folder.c_str(), 0700);
  // O_CLOEXEC keeps programs started from here from inheriting the descriptor, which would hold
  // the lock after this process ends.
  lock_fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd_ < 0) {
    problem = "couldn't open " + path + ": " + std::strerror(errno);
    return true;
  }
  if (flock(lock_fd_, LOCK_EX | LOCK_NB) == 0) return true;
  if (errno == EWOULDBLOCK) return false;
  problem = "couldn't lock " + path + ": " + std::strerror(errno);
  return true;
}

}  // namespace linux_desktop
