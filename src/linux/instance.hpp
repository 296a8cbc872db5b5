#pragma once
// One running copy per edition: a well-known name on the session bus, or, without a session
// bus, a lock on a file in the user's runtime folder (the cache folder when there is none). Both
// are let go by the system when the process ends, however it ends.

#include <gio/gio.h>

#include <string>

#include "shell/platform.hpp"

namespace linux_desktop {

// The edition's bus name: "org.borv.awake" or "org.borv.saver".
const char* instance_bus_name(shell::Edition edition);

class Instance {
 public:
  Instance() = default;
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;
  ~Instance();

  // Takes the edition's claim. False when another copy holds it; true when taken, or when
  // neither the bus nor the lock could be asked (then `problem` says why: the program runs
  // rather than refuse on a guess).
  bool claim(shell::Edition edition, std::string& problem);
  // The same with a lock on "borv-awake.lock" or "borv-saver.lock" in `folder`, made if need be.
  bool claim_lock(shell::Edition edition, const std::string& folder, std::string& problem);

 private:

  GDBusConnection* bus_ = nullptr;
  int lock_fd_ = -1;
};

}  // namespace linux_desktop
