#pragma once
// Writes the film's frames as numbered PNG files. Frames are compressed on worker threads while
// the caller draws the next ones, and written to disk strictly in frame order: a failure stops at
// the first frame that cannot be written, keeping the ones before it and writing none after it.
// The files are the same bytes as when everything runs on one thread.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "main/cairo_image.hpp"
#include "main/png.hpp"

namespace tools {

// The CPUs this process may run on (its affinity mask, which a container or `taskset` may narrow
// below the machine's count); at least 1.
unsigned usable_cpus();

class FrameWriter {
 public:
  // A frame to draw into: a 1280 × 720 ARGB32 image and its drawing context.
  struct Frame {
    Surface surface;
    Context cr;
    int number = 0;
  };

  // Work the first worker does while no frame waits: does one piece and returns true, or returns
  // false when there is none (then `wake` says when there may be some again). Called on that
  // worker's thread.
  using Spare = std::function<bool()>;

  // Writes into `folder` with `workers` compressing threads; 0 compresses and writes on the
  // caller's thread as each frame is submitted. With workers, the first one runs `spare` while no
  // frame waits to be compressed. The frames in flight are at most `pool`, by default (0) two per
  // worker and one more, which keeps every worker busy while the caller draws; one frame without
  // workers.
  FrameWriter(std::filesystem::path folder, unsigned workers, Spare spare = {}, unsigned pool = 0);
  ~FrameWriter();
  FrameWriter(const FrameWriter&) = delete;
  FrameWriter& operator=(const FrameWriter&) = delete;

  // A free frame to draw the next picture into, or null once a frame could not be written; waits
  // while too many frames are in flight.
  Frame* next_frame();
  // Hands `frame` over to be written as "{number:04}.png".
  void submit(Frame& frame, int number);
  // Tells the worker that runs the spare work that there may be some again.
  void wake();
  struct Result {
    int written = 0;                   // files written, numbered from 0 without gaps
    std::optional<std::string> error;  // the first failure's description
  };
  // Waits for every submitted frame to be written (or the first failure) and stops the workers.
  Result finish();

 private:
  void work(bool spare);
  void write_in_order(std::unique_lock<std::mutex>& lock);

  std::filesystem::path folder_;
  png::Encoder inline_encoder_;  // compresses on the caller's thread when there are no workers
  std::vector<std::unique_ptr<Frame>> frames_;
  std::vector<Frame*> free_;
  std::deque<Frame*> todo_;
  std::map<int, std::vector<std::uint8_t>> encoded_;
  int submitted_ = 0;
  int written_ = 0;
  bool writing_ = false;
  bool stopping_ = false;
  Spare spare_;
  bool spare_waits_ = false;  // there may be spare work to do
  std::optional<std::string> error_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::thread> workers_;
};

}  // namespace tools
