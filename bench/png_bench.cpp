// Compressing one of the film's own frames as a PNG file: our writer against libpng's defaults.
// Run: build/bench/png_bench --benchmark_min_time=2

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <png.h>

#include <csetjmp>
#include <vector>

#include "main/cairo_image.hpp"
#include "main/film.hpp"
#include "main/film_frame.hpp"
#include "main/png.hpp"
#include "pen/cairo.hpp"

namespace {

using tools::frame_view;

// Frame `n` of the film that `--film` makes without a show (two bears by frames 300 and 900),
// drawn by the film's own code.
pen::Surface film_frame(int n) {
  tools::Options options;
  stage::Rng rng{tools::kFilmSeed};
  stage::Stage st = tools::film_stage(options, rng);
  for (int i = 0; i < n; ++i) st.step(rng, tools::kFrameSeconds);
  tools::FilmPictures pictures(options.size * tools::kFilmHeight);
  pen::Surface surface = pen::blank_surface(tools::kFilmWidth, tools::kFilmHeight, "film size");
  const pen::Context cr = pen::context_for(surface.get(), "film size");
  tools::draw_frame(cr.get(), st.sprites(), pictures, night::Sky::Day);
  cairo_surface_flush(surface.get());
  return surface;
}

void report(benchmark::State& state, std::size_t bytes) {
  state.counters["KB/frame"] = static_cast<double>(bytes) / 1024;
}

// Compresses the frame with `encoder` as many times as the benchmark asks.
void encode_frames(benchmark::State& state, tools::png::Encoder encoder) {
  const pen::Surface frame = film_frame(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto file = encoder.encode(frame_view(frame.get()));
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  report(state, bytes);
}

void BM_Ours(benchmark::State& state) { encode_frames(state, tools::png::Encoder{}); }
BENCHMARK(BM_Ours)->ArgName("frame")->Arg(300)->Arg(900)->Unit(benchmark::kMillisecond);

// Args: frame, libdeflate level, filter (0 none, 1 up).
void BM_Libdeflate(benchmark::State& state) {
  encode_frames(state, tools::png::Encoder{
                           static_cast<int>(state.range(1)),
                           state.range(2) ? tools::png::Filter::Up : tools::png::Filter::None});
}
BENCHMARK(BM_Libdeflate)
    ->ArgNames({"frame", "level", "up"})
    ->ArgsProduct({{300, 900}, {1, 2, 3, 6}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

void append(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// libpng with every setting left at its default, from rows already straightened.
std::vector<std::uint8_t> libpng_encode(const std::vector<png_bytep>& rows, int width, int height) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_set_write_fn(png, &out, append, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
  } else {
    out.clear();
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

void BM_LibpngDefaults(benchmark::State& state) {
  const pen::Surface frame = film_frame(static_cast<int>(state.range(0)));
  const tools::png::ImageView v = frame_view(frame.get());
  // Straighten once outside the loop with a round trip through our own file: only libpng's
  // compression is timed.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  const auto ours = tools::png::encode(v);
  png_image_begin_read_from_memory(&image, ours.data(), ours.size());
  std::vector<std::uint8_t> straight(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, straight.data(), 0, nullptr);
  std::vector<png_bytep> rows;
  for (std::uint32_t y = 0; y < v.height; ++y)
    rows.push_back(&straight[std::size_t{y} * v.width * 4]);

  std::size_t bytes = 0;
  for (auto _ : state) {
    auto file = libpng_encode(rows, static_cast<int>(v.width), static_cast<int>(v.height));
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  if (bytes == 0) state.SkipWithError("libpng failed");
  report(state, bytes);
}
BENCHMARK(BM_LibpngDefaults)->ArgName("frame")->Arg(300)->Arg(900)->Unit(benchmark::kMillisecond);

}  // namespace
