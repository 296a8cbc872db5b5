// One animation frame of a display with six bears: step every stage and list its sprites.
// The shell does this up to 60 times a second for every display, all day long.

#include <benchmark/benchmark.h>

#include <vector>

#include "main/pretend_screen.hpp"
#include "stage/stage.hpp"

namespace {

void step_and_sprites_six_stages(benchmark::State& state) {
  const stage::Area screen{0, 0, 1920, 1080};
  stage::Rng rng{11};
  std::vector<stage::Stage> stages;
  for (int i = 0; i < 6; ++i)
    stages.push_back(stage::Stage::create(screen, i == 0 ? stage::Lead::Yes : stage::Lead::No,
                                          std::nullopt, rng, 270));
  stages[0].ledges = stage::bear_ledges(tools::pretend_outlines(), screen, stages[0].scale);
  // Warm up into the middle of the shows, where props and the little bear are about.
  for (int i = 0; i < 600; ++i) {
    for (auto& st : stages) st.step(rng, 1.0 / 60);
  }
  std::size_t sprites = 0;
  for (auto _ : state) {
    for (auto& st : stages) {
      st.step(rng, 1.0 / 60);
      const auto list = st.sprites();
      sprites += list.size();
      benchmark::DoNotOptimize(list.data());
    }
  }
  state.counters["sprites/frame"] =
      benchmark::Counter(static_cast<double>(sprites) / static_cast<double>(state.iterations()));
}
BENCHMARK(step_and_sprites_six_stages)->Unit(benchmark::kMicrosecond);

}  // namespace
