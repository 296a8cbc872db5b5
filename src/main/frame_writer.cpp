#include "main/frame_writer.hpp"

#include <fmt/format.h>
#include <sched.h>

#include <algorithm>
#include <thread>

#include "main/film_frame.hpp"
#include "main/png.hpp"
#include "main/whole_file.hpp"

namespace tools {

unsigned usable_cpus() {
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (::sched_getaffinity(0, sizeof cpus, &cpus) == 0 && CPU_COUNT(&cpus) > 0) {
    return static_cast<unsigned>(CPU_COUNT(&cpus));
  }
  // A mask wider than cpu_set_t (over 1024 CPUs) cannot be read this way; the machine's count
  // is the next best guess.
  return std::max(1u, std::thread::hardware_concurrency());
}

FrameWriter::FrameWriter(std::filesystem::path folder, unsigned workers, Spare spare,
                         unsigned pool)
    : folder_(std::move(folder)), spare_(std::move(spare)), spare_waits_(spare_ != nullptr) {
  if (workers == 0) {
    pool = 1;
  } else if (pool == 0) {
    pool = 2 * workers + 1;
  }
  for (unsigned i = 0; i < pool; ++i) {
    auto frame = std::make_unique<Frame>();
    frame->surface = blank_surface(kFilmWidth, kFilmHeight, "film size");
    frame->cr = context_for(frame->surface.get(), "film size");
    free_.push_back(frame.get());
    frames_.push_back(std::move(frame));
  }
  for (unsigned i = 0; i < workers; ++i) {
    workers_.emplace_back([this, spare = i == 0 && spare_ != nullptr] { work(spare); });
  }
}

FrameWriter::~FrameWriter() { finish(); }

FrameWriter::Frame* FrameWriter::next_frame() {
  std::unique_lock lock(mutex_);
  // Bounds the encoded frames waiting for an earlier, slower one to be written.
  changed_.wait(lock, [&] {
    return error_ || (!free_.empty() && submitted_ - written_ < static_cast<int>(frames_.size()));
  });
  if (error_) return nullptr;
  Frame* frame = free_.back();
  free_.pop_back();
  return frame;
}

void FrameWriter::submit(Frame& frame, int number) {
  frame.number = number;
  std::unique_lock lock(mutex_);
  ++submitted_;
  if (workers_.empty()) {
    lock.unlock();
    auto bytes = inline_encoder_.encode(frame_view(frame.surface.get()));
    lock.lock();
    free_.push_back(&frame);
    encoded_.emplace(number, std::move(bytes));
    write_in_order(lock);
    return;
  }
  todo_.push_back(&frame);
  changed_.notify_all();
}

void FrameWriter::wake() {
  std::lock_guard lock(mutex_);
  spare_waits_ = spare_ != nullptr;
  changed_.notify_all();
}

void FrameWriter::work(bool spare) {
  png::Encoder encoder;
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return !todo_.empty() || stopping_ || (spare && spare_waits_); });
    if (todo_.empty()) {
      if (stopping_) return;
      // Frames come first: the spare work is done a piece at a time, looking for frames between.
      spare_waits_ = false;
      lock.unlock();
      const bool more = spare_();
      lock.lock();
      if (more) spare_waits_ = true;
      continue;
    }
    Frame* frame = todo_.front();
    todo_.pop_front();
    // After a failure nothing more is written, so nothing more needs compressing.
    const bool wanted = !error_;
    lock.unlock();
    auto bytes =
        wanted ? encoder.encode(frame_view(frame->surface.get())) : std::vector<std::uint8_t>{};
    lock.lock();
    free_.push_back(frame);
    encoded_.emplace(frame->number, std::move(bytes));
    write_in_order(lock);
    changed_.notify_all();
  }
}

// Whoever finds the next frame ready writes it, and any that follow it, one writer at a time.
void FrameWriter::write_in_order(std::unique_lock<std::mutex>& lock) {
  if (writing_) return;
  writing_ = true;
  for (auto next = encoded_.find(written_); !error_ && next != encoded_.end();
       next = encoded_.find(written_)) {
    const std::vector<std::uint8_t> bytes = std::move(next->second);
    encoded_.erase(next);
    const auto path = folder_ / fmt::format("{:04}.png", written_);
    lock.unlock();
    auto failure = write_whole_file(path, bytes);
    lock.lock();
    if (failure) {
      error_ = std::move(failure);
    } else {
      ++written_;
    }
  }
  if (error_) encoded_.clear();
  writing_ = false;
  changed_.notify_all();
}

FrameWriter::Result FrameWriter::finish() {
  {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    changed_.notify_all();
  }
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
  std::lock_guard lock(mutex_);
  return {written_, error_};
}

}  // namespace tools
