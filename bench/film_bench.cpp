// The whole film, timed three ways in one run:
//   1. the film as `--film` writes it (our PNG writer, frames compressed on every core);
//   2. only compressing the same frames with the same encoder on as many threads as the film's
//      writer has workers (the floor);
//   3. the same film drawn and written with libpng's default settings on one thread (the baseline).
// Usage: film_bench [FOLDER]. The film is the one `--film` makes without a show: 1500 frames.

#include <png.h>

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

// One frame of the film, read back from its file into Cairo's layout.
std::vector<std::uint32_t> load_frame(const fs::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    std::fprintf(stderr, "can't read %s\n", file.c_str());
    std::exit(1);
  }
  image.format = PNG_FORMAT_BGRA;  // opaque frames: straight and premultiplied agree
  std::vector<std::uint32_t> pixels(std::size_t{image.width} * image.height);
  png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
  return pixels;
}

// Compresses every frame of the folder on `lanes` threads; returns the seconds spent compressing.
double compress_only(const fs::path& folder, int frames, unsigned lanes, std::size_t& bytes) {
  constexpr int kBatch = 50;
  double spent = 0;
  bytes = 0;
  for (int first = 0; first < frames; first += kBatch) {
    const int count = std::min(kBatch, frames - first);
    std::vector<std::vector<std::uint32_t>> batch;
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%04d.png", first + i);
      batch.push_back(load_frame(folder / name));
    }
    std::vector<std::size_t> sizes(lanes, 0);
    const auto start = Clock::now();
    auto work = [&](unsigned lane) {
      tools::png::Encoder encoder;
      for (int i = static_cast<int>(lane); i < count; i += static_cast<int>(lanes)) {
        const tools::png::ImageView view{
            .width = tools::kFilmWidth,
            .height = tools::kFilmHeight,
            .stride = 4 * tools::kFilmWidth,
            .data = reinterpret_cast<const std::uint8_t*>(batch[i].data()),
            .layout = tools::png::Layout::CairoArgb32};
        sizes[lane] += encoder.encode(view).size();
      }
    };
    std::vector<std::thread> others;
    for (unsigned lane = 1; lane < lanes; ++lane) others.emplace_back(work, lane);
    work(0);
    for (std::thread& other : others) other.join();
    spent += seconds_since(start);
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
  std::vector<std::uint8_t> rgba(4 * tools::kFilmWidth * tools::kFilmHeight);
  for (int n = 0; n < frames; ++n) {
    tools::draw_frame(cr.get(), st.sprites(), pictures, night::Sky::Day);
    const tools::png::ImageView view = tools::view_of(surface.get());
    for (std::size_t y = 0; y < view.height; ++y) {
      const auto* in = reinterpret_cast<const std::uint32_t*>(view.data + y * view.stride);
      std::uint8_t* out = rgba.data() + y * 4 * view.width;
      for (std::size_t x = 0; x < view.width; ++x) {
        const std::uint32_t p = in[x];  // opaque: no division needed
        out[4 * x] = p >> 16 & 0xff;
        out[4 * x + 1] = p >> 8 & 0xff;
        out[4 * x + 2] = p & 0xff;
        out[4 * x + 3] = p >> 24;
      }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = view.width;
    image.height = view.height;
    image.format = PNG_FORMAT_RGBA;
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", n);
    png_image_write_to_file(&image, (folder / name).c_str(), 0, rgba.data(), 0, nullptr);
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
  auto start = Clock::now();
  const tools::FilmResult film = tools::run_film(options, workers);
  const double film_seconds = seconds_since(start);
  if (film.error) {
    std::fprintf(stderr, "the film failed: %s\n", film.error->c_str());
    return 1;
  }
  const int frames = film.frames;
  std::size_t bytes = 0;
  const double compress_seconds = compress_only(*options.film, frames, workers, bytes);
  const double baseline_seconds = libpng_baseline(options, frames, folder / "baseline");

  std::printf("frames                                  %d\n", frames);
  std::printf("film (draw + compress on %u workers)     %.2f s  (%.1f ms/frame)\n", workers,
              film_seconds, 1000 * film_seconds / frames);
  std::printf("only compressing, %u threads              %.2f s  (%.1f ms/frame, %zu KB/frame)\n",
              workers, compress_seconds, 1000 * compress_seconds / frames, bytes / frames / 1024);
  std::printf("libpng defaults, one thread             %.2f s  (%.1f ms/frame)\n", baseline_seconds,
              1000 * baseline_seconds / frames);
  std::printf("film / compressing only                 %.2f  (target at most 1.3)\n",
              film_seconds / compress_seconds);
  std::printf("libpng baseline / film                  %.1f  (target at least 8)\n",
              baseline_seconds / film_seconds);
  fs::remove_all(folder);
  return 0;
}
