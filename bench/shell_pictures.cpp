// How often the application renders a picture, on the fake desktop: one bear (or six) at the
// default size on a 1920 × 1080 screen, out for an hour of simulated time. A render is what a
// picture costs when it is neither among the display's images, nor on its shelf of packed cuts,
// nor kept by an earlier picture that looks the same; an unpack, when it is on the shelf or kept.
// Usage: shell_pictures [minutes] [shelf MiB]

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "shell/app.hpp"
#include "shell/fake_platform.hpp"
#include "shell/menu.hpp"

namespace {

struct Counts {
  double out = 0;  // seconds with bears out
  std::size_t made = 0, rendered = 0, kept_bytes = 0, most_images = 0, most_shelved = 0;
};

Counts run(std::size_t bears, double minutes, std::size_t shelf_bytes) {
  shell::FakePlatform fake;
  shell::CommandQueue commands;
  shell::MenuTarget target{fake, commands};
  fake.desktop.screens = {{"LG TV", {0, 0, 1920, 1080}, {0, 0, 1920, 1080}, 1, 7}};
  fake.desktop.pointer = {100, 100};
  opts::Options options;
  options.now = true;
  options.bears = bears;
  shell::App app(options, fake, commands, target, 5);
  Counts c;
  for (double now = 0.05; now < minutes * 60; now += 1.0 / 60) {
    app.tick(now);
    if (app.displays.empty()) continue;
    shell::Display& d = app.displays.front();
    if (now < 0.1) d.shelf = pictures::Shelf(shelf_bytes);  // before anything is shelved
    if (!d.stages.empty()) c.out += 1.0 / 60;
    c.most_images = std::max(c.most_images, d.pictures.bytes());
    c.most_shelved = std::max(c.most_shelved, d.shelf.bytes());
  }
  c.made = fake.images.size();
  c.rendered = fake.keeps;  // every render is kept once; pictures that look alike share one
  for (const auto& [name, bytes] : fake.kept) c.kept_bytes += bytes.size();
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  const double minutes = argc > 1 ? std::atof(argv[1]) : 60;
  const double shelf_mib = argc > 2 ? std::atof(argv[2]) : 16;
  const auto shelf_bytes = static_cast<std::size_t>(shelf_mib * 1048576);
  for (std::size_t bears : {1, 6}) {
    const Counts c = run(bears, minutes, shelf_bytes);
    const auto renders = static_cast<double>(c.rendered);
    const auto unpacks = static_cast<double>(c.made - c.rendered);
    std::printf(
        "%zu bear%s, %.0f min, shelf %.0f MiB: %.2f renders and %.2f unpacks a second out; "
        "images at most %.1f MiB, shelf at most %.1f MiB; %zu pictures kept, %.1f MiB\n",
        bears, bears == 1 ? "" : "s", minutes, shelf_mib, renders / c.out, unpacks / c.out,
        static_cast<double>(c.most_images) / 1048576, static_cast<double>(c.most_shelved) / 1048576,
        c.rendered, static_cast<double>(c.kept_bytes) / 1048576);
  }
}
