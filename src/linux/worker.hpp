#pragma once
// One thread beside the main loop for work that must not hold the ticks up: each job's work runs
// there, in the order given, and its `done` runs afterwards on the GLib main loop. Jobs still
// waiting when the worker is dropped are dropped with it; the one running is waited for.

#include <glib.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace linux_desktop {

class Worker {
 public:
  Worker() = default;
  ~Worker();
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // Queues `work` for the thread, started with the first job, and `done` for the main loop.
  void run(std::function<void()> work, std::function<void()> done);

 private:
  using Job = std::pair<std::function<void()>, std::function<void()>>;
  void serve();
  static gboolean deliver(gpointer self);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> waiting_;                  // for the thread
  std::vector<std::function<void()>> done_;  // for the main loop
  guint delivery_ = 0;                       // the main loop's pending delivery, if any
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace linux_desktop
