/*
 * Keeps a recent copy of sway's windows by asking for the layout tree over a Unix socket. Each
 * request uses its own short connection, while a long-lived one, watched by the GLib main loop,
 * only marks the copy stale when something arrives. The next call for the windows then asks again;
 * if that fails, the old copy stays and a problem is noted.
 */
#include "wayland/sway_ipc.hpp"

#include <glib-unix.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wayland_desktop {

namespace {

// The tree is read at least this often while windows are asked for, in case an event was missed.
constexpr std::int64_t kKeepUs = 2'000'000;
// The longest the main loop waits for sway: it answers a local socket in a millisecond or two.
constexpr int kWaitMs = 250;

int connect_to(const std::string& path) {
  sockaddr_un address{};
  // The terminator must fit too: sun_path holds 108 bytes on Linux, so 107 is the longest path
  // accepted.
  if (path.size() >= sizeof address.sun_path) return -1;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool send_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE could end the
    // program.
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Reads exactly `count` bytes, waiting at most until `deadline_us` (monotonic) in all.
bool read_exactly(int fd, std::size_t count, std::string& into, std::int64_t deadline_us) {
  // Appends to what is there. On failure the unread tail stays as zero bytes, so callers must drop
  // it.
  const std::size_t start = into.size();
  into.resize(start + count);
  std::size_t got = 0;
  while (got < count) {
    // Rounds down to whole milliseconds: with 999 microseconds left this is 0 and the read gives
    // up.
    const std::int64_t left_ms = (deadline_us - g_get_monotonic_time()) / 1000;
    if (left_ms <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(left_ms)) <= 0) {
      if (errno == EINTR) continue;
      return false;
    }
    const ssize_t n = recv(fd, into.data() + start + got, count - got, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

SwayIpc::SwayIpc(std::string path) : path_(std::move(path)) {
  if (available()) subscribe();
}

SwayIpc::~SwayIpc() {
  // The source goes first: it watches this descriptor and its callback holds a pointer to this
  // object.
  if (watch_) g_source_remove(watch_);
  if (events_ >= 0) close(events_);
}

void SwayIpc::subscribe() {
  events_ = connect_to(path_);
  if (events_ < 0) return;
  if (!send_all(events_, ipc_message(kSubscribe, R"(["window","workspace","output"])"))) {
    close(events_);
    events_ = -1;
    return;
  }
  watch_ = g_unix_fd_add(events_, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                         reinterpret_cast<GUnixFDSourceFunc>(on_event), this);
}

int SwayIpc::on_event(int fd, unsigned int condition, void* self) {
  auto* ipc = static_cast<SwayIpc*>(self);
  // The events themselves are not read for their content: any of them may change the tree.
  char buffer[4096];
  const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
  ipc->read_us_ = -1;
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR) ||
      (condition & (G_IO_HUP | G_IO_ERR))) {
    close(ipc->events_);
    ipc->events_ = -1;
    // G_SOURCE_REMOVE destroys the source, so the id is zeroed to keep the destructor from
    // removing it again.
    ipc->watch_ = 0;
    return G_SOURCE_REMOVE;  // from now on the tree is read every few seconds
  }
  return G_SOURCE_CONTINUE;
}

std::optional<std::string> SwayIpc::ask(std::uint32_t type, std::string_view payload) {
  const int fd = connect_to(path_);
  if (fd < 0) return std::nullopt;
  const std::int64_t deadline = g_get_monotonic_time() + kWaitMs * 1000;
  std::string answer;
  std::optional<std::string> result;
  if (send_all(fd, ipc_message(type, payload)) && read_exactly(fd, kIpcHeader, answer, deadline)) {
    const std::optional<IpcHeader> header = ipc_header(answer);
    // read_exactly appends, so the header must go or it would lead the body.
    answer.clear();
    // The length is checked before read_exactly allocates that many bytes. Header and body share
    // one deadline.
    if (header && header->length < (64u << 20) &&
        read_exactly(fd, header->length, answer, deadline)) {
      result = std::move(answer);
    }
  }
  close(fd);
  return result;
}

const SwayWindows& SwayIpc::windows(shell::Point origin, std::int64_t now_us) {
  if (!available()) return windows_;
  const bool fresh = read_us_ >= 0 && now_us - read_us_ < kKeepUs && origin == origin_;
  if (fresh) return windows_;
  // Stamped before asking, so a failed try counts too: sway is not asked again for two seconds
  // unless an event arrives or the origin changes.
  read_us_ = now_us;
  origin_ = origin;
  const std::optional<std::string> tree = ask(kGetTree, "");
  std::optional<SwayWindows> read = tree ? sway_windows(*tree, origin) : std::nullopt;
  if (read) {
    windows_ = std::move(*read);
    problem_.clear();
  } else {
    problem_ = "sway did not tell its windows in time (SWAYSOCK " + path_ + ")";
  }
  return windows_;
}

}  // namespace wayland_desktop
