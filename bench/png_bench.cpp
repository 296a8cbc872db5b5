// Compressing one film-like frame as a PNG file: our writer against libpng's defaults.
// Run: build/bench/png_bench --benchmark_min_time=2

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <vector>

#include "main/cairo_image.hpp"
#include "main/png.hpp"

namespace {

using tools::view_of;

void fill_rect(cairo_t* cr, double x, double y, double w, double h, int r, int g, int b) {
  cairo_set_source_rgb(cr, r / 255.0, g / 255.0, b / 255.0);
  cairo_rectangle(cr, x, y, w, h);
  cairo_fill(cr);
}

// A stand-in for a cartoon sprite drawn at half size: a shaded body, a head, ears and an outline.
void draw_blob(cairo_t* cr, double x, double y, double size, double hue) {
  cairo_save(cr);
  cairo_translate(cr, x, y);
  cairo_scale(cr, size, size);
  cairo_pattern_t* fur = cairo_pattern_create_radial(-0.2, -0.3, 0.05, 0, 0, 1);
  cairo_pattern_add_color_stop_rgb(fur, 0, 0.85, 0.62 + hue, 0.40);
  cairo_pattern_add_color_stop_rgb(fur, 1, 0.48, 0.30 + hue, 0.16);
  cairo_set_source(cr, fur);
  cairo_arc(cr, 0, 0.4, 0.8, 0, 2 * M_PI);  // body
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, 0.25, 0.15, 0.08, 0.9);
  cairo_set_line_width(cr, 0.06);
  cairo_stroke(cr);
  for (const double ear : {-0.45, 0.45}) {
    cairo_arc(cr, ear, -0.9, 0.22, 0, 2 * M_PI);
    cairo_set_source(cr, fur);
    cairo_fill(cr);
  }
  cairo_arc(cr, 0, -0.5, 0.55, 0, 2 * M_PI);  // head
  cairo_set_source(cr, fur);
  cairo_fill(cr);
  cairo_pattern_destroy(fur);
  cairo_pattern_t* glow = cairo_pattern_create_radial(0.6, 0.3, 0, 0.6, 0.3, 0.9);
  cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.7, 0.5);
  cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.7, 0);
  cairo_set_source(cr, glow);
  cairo_paint(cr);  // a soft glow around it, like a prop's halo
  cairo_pattern_destroy(glow);
  cairo_restore(cr);
}

// The film's pretend screen: light background, two windows with title bars, `sprites` sprites.
tools::Surface film_frame(int sprites) {
  tools::Surface surface = tools::blank_surface(1280, 720, "film size");
  cairo_t* cr = cairo_create(surface.get());
  fill_rect(cr, 0, 0, 1280, 720, 214, 222, 230);
  fill_rect(cr, 120, 130, 500, 440, 250, 250, 250);
  fill_rect(cr, 120, 130, 500, 22, 196, 204, 214);
  fill_rect(cr, 700, 390, 460, 270, 244, 244, 244);
  fill_rect(cr, 700, 390, 460, 22, 196, 204, 214);
  for (int i = 0; i < sprites; ++i) {
    draw_blob(cr, 90 + 100.0 * i, 200 + 330 * std::fabs(std::sin(i * 1.7)), 60 + 5 * (i % 4),
              0.02 * (i % 5));
  }
  cairo_destroy(cr);
  cairo_surface_flush(surface.get());
  return surface;
}

void report(benchmark::State& state, std::size_t bytes) {
  state.counters["KB/frame"] = static_cast<double>(bytes) / 1024;
}

// Compresses the frame with `encoder` as many times as the benchmark asks.
void encode_frames(benchmark::State& state, tools::png::Encoder encoder) {
  const tools::Surface frame = film_frame(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    auto file = encoder.encode(view_of(frame.get()));
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  report(state, bytes);
}

void BM_Ours(benchmark::State& state) { encode_frames(state, tools::png::Encoder{}); }
BENCHMARK(BM_Ours)->ArgName("sprites")->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond);

// Args: sprites, libdeflate level, filter (0 none, 1 up).
void BM_Libdeflate(benchmark::State& state) {
  encode_frames(state, tools::png::Encoder{
                           static_cast<int>(state.range(1)),
                           state.range(2) ? tools::png::Filter::Up : tools::png::Filter::None});
}
BENCHMARK(BM_Libdeflate)
    ->ArgNames({"sprites", "level", "up"})
    ->ArgsProduct({{3, 12}, {1, 2, 3, 6}, {0, 1}})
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
  const tools::Surface frame = film_frame(static_cast<int>(state.range(0)));
  const tools::png::ImageView v = view_of(frame.get());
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
BENCHMARK(BM_LibpngDefaults)->ArgName("sprites")->Arg(3)->Arg(12)->Unit(benchmark::kMillisecond);

}  // namespace
