// One tick of the application with one bear out and every picture it shows already cached, on
// the fake desktop: the shell's own cost per animation frame, without any backend's. And what
// playing six stages ahead costs, which a display does every few frames while pictures are drawn
// ahead.

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "shell/app.hpp"
#include "shell/fake_platform.hpp"
#include "shell/menu.hpp"
#include "shell/upcoming.hpp"

namespace {

// A bear on its first run across a wide screen: it walks for many seconds, showing the sixteen
// pictures of its walk over and over.
struct Scene {
  shell::FakePlatform fake;
  shell::CommandQueue commands;
  shell::MenuTarget target{fake, commands};
  std::unique_ptr<shell::App> app;
  double now = 0.05;

  Scene() {
    fake.desktop.screens = {{"LG TV", {0, 0, 7680, 1080}, {0, 70, 7680, 985}, 2, 7}};
    fake.desktop.pointer = {100, 100};
    opts::Options options;
    options.size = 0.1;
    options.now = true;
    app = std::make_unique<shell::App>(options, fake, commands, target, 5);
    // One walk cycle and a bit, to cache every picture of it.
    for (int i = 0; i < 60; ++i) tick();
    if (app->displays.at(0).stages.empty()) throw std::logic_error("no bear out");
  }
  void tick() {
    app->tick(now);
    now += 1.0 / 60;
  }
};

void tick_one_bear_warm_cache(benchmark::State& state) {
  auto scene = std::make_unique<Scene>();
  std::size_t ticks = 0, renders = 0;
  for (auto _ : state) {
    const std::size_t images = scene->fake.images.size();
    scene->tick();
    renders += scene->fake.images.size() - images;
    // Before the run ends and a show brings new pictures, start over.
    if (++ticks % 300 == 0) {
      state.PauseTiming();
      scene = std::make_unique<Scene>();
      state.ResumeTiming();
    }
  }
  state.counters["renders/tick"] =
      benchmark::Counter(static_cast<double>(renders) / static_cast<double>(state.iterations()));
}
BENCHMARK(tick_one_bear_warm_cache)->Unit(benchmark::kMicrosecond);

// Six stages in the middle of their shows played ahead, as a display does every
// `kRehearseEvery` frames: per frame that is this time divided by `kRehearseEvery`.
void rehearse_six_stages(benchmark::State& state) {
  const stage::Area screen{0, 0, 1920, 1080};
  stage::Rng rng{11};
  std::vector<stage::Stage> stages;
  for (int i = 0; i < 6; ++i) {
    stages.push_back(stage::Stage::create(screen, i == 0 ? stage::Lead::Yes : stage::Lead::No,
                                          std::nullopt, rng, 270));
  }
  for (int i = 0; i < 600; ++i) {
    for (auto& st : stages) st.step(rng, 1.0 / 60);
  }
  std::vector<pictures::Key> keys;
  std::size_t found = 0;
  for (auto _ : state) {
    keys.clear();
    shell::rehearse(stages, rng, shell::kRehearsedFrames, 1.0 / 60, keys);
    found += keys.size();
    benchmark::DoNotOptimize(keys.data());
  }
  state.counters["pictures"] =
      benchmark::Counter(static_cast<double>(found) / static_cast<double>(state.iterations()));
}
BENCHMARK(rehearse_six_stages)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
