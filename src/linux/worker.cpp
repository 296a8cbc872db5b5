/*
 * Passes jobs to one thread and their completions back to the main loop through an idle source.
 * The mutex guards both queues, the stop flag and the source id, but is released while a job or
 * completion runs, so either may queue more. Completions that gather before the source fires share
 * one delivery.
 */
#include "linux/worker.hpp"

namespace linux_desktop {

Worker::~Worker() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  // The join comes first, so the thread can no longer schedule a delivery that would use the
  // destroyed worker.
  if (delivery_ != 0) g_source_remove(delivery_);
}

void Worker::run(std::function<void()> work, std::function<void()> done) {
  {
    std::lock_guard lock(mutex_);
    waiting_.emplace_back(std::move(work), std::move(done));
    if (!thread_.joinable()) thread_ = std::thread([this] { serve(); });
  }
  wake_.notify_one();
}

void Worker::serve() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    lock.unlock();
    job.first();
    lock.lock();
    done_.push_back(std::move(job.second));
    // Below the timers' priority: a tick that falls due goes first.
    if (delivery_ == 0 && !stopping_) {
      delivery_ = g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, deliver, this, nullptr);
    }
  }
}

gboolean Worker::deliver(gpointer self) {
  auto* worker = static_cast<Worker*>(self);
  std::vector<std::function<void()>> done;
  {
    std::lock_guard lock(worker->mutex_);
    done.swap(worker->done_);
    worker->delivery_ = 0;
  }
  for (auto& d : done) d();
  return G_SOURCE_REMOVE;
}

}  // namespace linux_desktop
