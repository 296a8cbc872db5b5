// Drawing speed: one bear picture at the sizes the overlay and the snapshot use, and a few props.

#include <benchmark/benchmark.h>

#include "art/render.hpp"
#include "props/props.hpp"

namespace {

using stage::BearPicture;
using stage::PoseCode;
using stage::PropCode;
using stage::PropKind;

// The picture goes to DoNotOptimize so that the compiler can't drop a render whose result nobody
// reads. `state.range(0)` is the number given to Arg, so `->Arg(300)->Arg(360)` times the same
// picture at two sizes.
void bear(benchmark::State& state, PoseCode code, bool little) {
  const BearPicture picture{little, code, 10, 5};
  const auto size = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(art::render(picture, size));
}

void prop(benchmark::State& state, PropKind kind) {
  for (auto _ : state) benchmark::DoNotOptimize(props::render(kind, 1.6f));
}

BENCHMARK_CAPTURE(bear, walk, PoseCode::Walk, false)->Arg(300)->Arg(360);
BENCHMARK_CAPTURE(bear, roar_little, PoseCode::Roar, true)->Arg(300)->Arg(360);
BENCHMARK_CAPTURE(bear, sit, PoseCode::Sit, false)->Arg(300);
BENCHMARK_CAPTURE(bear, wiggle_back, PoseCode::Wiggle, false)->Arg(300);
// Props are registered without an Arg: `prop` renders at a fixed 1.6 and must not read
// `state.range`, which needs one.
BENCHMARK_CAPTURE(prop, shadow, PropKind(PropCode::Shadow));
BENCHMARK_CAPTURE(prop, bush, PropKind(PropCode::Bush));
BENCHMARK_CAPTURE(prop, heart, PropKind(PropCode::Heart));
BENCHMARK_CAPTURE(prop, bubble, PropKind::bubble(true));

}  // namespace

BENCHMARK_MAIN();
