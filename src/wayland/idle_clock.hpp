#pragma once
// The time since the user's last input, worked out from a compositor's idle notifications. A
// compositor says only "nobody has used the seat for T seconds" (idled) and "someone just did"
// (resumed) for each T it is asked to watch. One short T is enough: its idled comes exactly T
// after the last input, which dates it, and while it has not come the last input is less than T
// old. Longer watches would only say the same again later.

namespace wayland_desktop {

class IdleClock {
 public:
  // `shortest`: the shortest T watched, in seconds; `start`: when the watch began, which counts
  // as the last input until the compositor says otherwise (it starts counting then too).
  IdleClock(double shortest, double start) : shortest_(shortest), last_(start) {}

  // The watch of `threshold` seconds says the seat has been idle that long, at `now`.
  void idled(double threshold, double now);
  // A watch says someone used the seat again, at `now`.
  void resumed(double now);

  // Seconds since the last input at `now`: 0 while it is less than the shortest T old (it is
  // known only to be recent then).
  double seconds_since(double now) const;
  // Whether the seat has seen input within the shortest T.
  bool recent() const { return !idle_; }

 private:
  double shortest_;
  double last_;        // the last input, as far as the notifications date it
  bool idle_ = false;  // a watch has said idled, and nothing resumed since
};

}  // namespace wayland_desktop
