// The whole film, timed three ways in one run:
//   1. the film as `--film` writes it (our PNG writer, frames compressed on every core);
//   2. only compressing the same frames with the same encoder on as many threads as the film's
//      writer has workers (the floor), from the bytes as the film hands them over and from
//      Cairo's own layout;
//   3. the same film drawn and written with libpng's default settings on one thread (the baseline).
// Usage: film_bench [FOLDER]. The film is the one `--film` makes without a show: 1500 frames.

#include <png.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "main/cairo_image.hpp"
#include "main/film.hpp"
#include "main/film_frame.hpp"
#include "main/film_pictures.hpp"
#include "main/png.hpp"
#include "pen/cairo.hpp"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor seconds used so far by the calling thread, or by the whole process.
double cpu_seconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Timed {
  double seconds = 0;      // wall time
  double cpu_seconds = 0;  // processor time of every thread at work
};

// One frame of the film, read back from its file into `layout`.
std::vector<std::uint32_t> load_frame(const fs::path& file, tools::png::Layout layout) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    std::fprintf(stderr, "can't read %s\n", file.c_str());
    std::exit(1);
  }
  // Opaque frames: straight and premultiplied agree.
  image.format = layout == tools::png::Layout::Rgba ? PNG_FORMAT_RGBA : PNG_FORMAT_BGRA;
  std::vector<std::uint32_t> pixels(std::size_t{image.width} * image.height);
  png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
  return pixels;
}

// Compresses every frame of the folder, laid out as `layout`, on `lanes` threads; returns the
// time spent compressing.
Timed compress_only(const fs::path& folder, int frames, unsigned lanes, tools::png::Layout layout,
                    std::size_t& bytes) {
  constexpr int kBatch = 50;
  Timed spent;
  bytes = 0;
  for (int first = 0; first < frames; first += kBatch) {
    const int count = std::min(kBatch, frames - first);
    std::vector<std::vector<std::uint32_t>> batch;
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%04d.png", first + i);
      batch.push_back(load_frame(folder / name, layout));
    }
    std::vector<std::size_t> sizes(lanes, 0);
    std::vector<double> cpu(lanes, 0);
    const auto start = Clock::now();
    auto work = [&](unsigned lane) {
      const double cpu_start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
      tools::png::Encoder encoder;
      for (int i = static_cast<int>(lane); i < count; i += static_cast<int>(lanes)) {
        const tools::png::ImageView view{
            .width = tools::kFilmWidth,
            .height = tools::kFilmHeight,
            .stride = 4 * tools::kFilmWidth,
            .data = reinterpret_cast<const std::uint8_t*>(batch[i].data()),
            .layout = layout};
        sizes[lane] += encoder.encode(view).size();
      }
      cpu[lane] = cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - cpu_start;
    };
    std::vector<std::thread> others;
    for (unsigned lane = 1; lane < lanes; ++lane) others.emplace_back(work, lane);
    work(0);
    for (std::thread& other : others) other.join();
    spent.seconds += seconds_since(start);
    for (double c : cpu) spent.cpu_seconds += c;
    for (std::size_t size : sizes) bytes += size;
  }
  return spent;
}

// Draws the film on one thread and writes each frame with libpng's default settings.
double libpng_baseline(const tools::Options& options, int frames, const fs::path& folder) {
  const auto start = Clock::now();
  stage::Rng rng{tools::kFilmSeed};
  stage::Stage st = tools::film_stage(options, rng);
  tools::FilmPictures pictures(options.size * tools::kFilmHeight);
  pen::Surface surface = pen::blank_surface(tools::kFilmWidth, tools::kFilmHeight, "film size");
  pen::Context cr = pen::context_for(surface.get(), "film size");
  for (int n = 0; n < frames; ++n) {
    tools::draw_frame(cr.get(), st.sprites(), pictures, night::Sky::Day);
    // Opaque frames whose bytes are already R, G, B, A: straight and premultiplied agree.
    const tools::png::ImageView view = tools::frame_view(surface.get());
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = view.width;
    image.height = view.height;
    image.format = PNG_FORMAT_RGBA;
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", n);
    png_image_write_to_file(&image, (folder / name).c_str(), 0, view.data,
                            static_cast<png_int_32>(view.stride), nullptr);
    st.step(rng, tools::kFrameSeconds);
  }
  return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv) {
  const fs::path folder =
      argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "borv-film-bench";
  fs::remove_all(folder);
  fs::create_directories(folder / "baseline");

  tools::Options options;
  options.film = folder / "film";

  // The film's writer compresses on one worker per core; the floor gets as many threads.
  const unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  const auto start = Clock::now();
  const double cpu_start = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID);
  const tools::FilmResult film = tools::run_film(options, workers);
  const Timed filmed{seconds_since(start), cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_start};
  if (film.error) {
    std::fprintf(stderr, "the film failed: %s\n", film.error->c_str());
    return 1;
  }
  const int frames = film.frames;
  // The film hands its encoder bytes R, G, B, A; Cairo's own layout costs a swizzle more.
  std::size_t bytes = 0, cairo_bytes = 0;
  const Timed floor =
      compress_only(*options.film, frames, workers, tools::png::Layout::Rgba, bytes);
  const Timed cairo_floor =
      compress_only(*options.film, frames, workers, tools::png::Layout::CairoArgb32, cairo_bytes);
  const double baseline_seconds = libpng_baseline(options, frames, folder / "baseline");

  const auto per_frame = [&](double seconds) { return 1000 * seconds / frames; };
  std::printf("frames                                       %d\n", frames);
  std::printf("film (draw + compress on %u workers)          %.2f s  (%.1f ms/frame, cpu %.2f s)\n",
              workers, filmed.seconds, per_frame(filmed.seconds), filmed.cpu_seconds);
  std::printf(
      "only compressing, %u threads                   %.2f s  (%.1f ms/frame, cpu %.2f s, "
      "%zu KB/frame)\n",
      workers, floor.seconds, per_frame(floor.seconds), floor.cpu_seconds, bytes / frames / 1024);
  std::printf("only compressing from Cairo's layout          %.2f s  (%.1f ms/frame, cpu %.2f s)\n",
              cairo_floor.seconds, per_frame(cairo_floor.seconds), cairo_floor.cpu_seconds);
  std::printf("libpng defaults, one thread                  %.2f s  (%.1f ms/frame)\n",
              baseline_seconds, per_frame(baseline_seconds));
  std::printf("film / compressing only                      %.2f  (cpu %.2f; target at most 1.2)\n",
              filmed.seconds / floor.seconds, filmed.cpu_seconds / floor.cpu_seconds);
  std::printf("film / compressing from Cairo's layout       %.2f  (cpu %.2f)\n",
              filmed.seconds / cairo_floor.seconds, filmed.cpu_seconds / cairo_floor.cpu_seconds);
  std::printf("libpng baseline / film                       %.1f  (target at least 8)\n",
              baseline_seconds / filmed.seconds);
  fs::remove_all(folder);
  return 0;
}
