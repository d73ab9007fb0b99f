// The runner's own cost per frame on an empty scene (goal: under 5 µs), against the world's
// frame alone, and a whole `frames` command played from scenario text.
#include <benchmark/benchmark.h>

#include "app/runner/extensions.h"
#include "app/runner/output.h"
#include "app/runner/run.h"
#include "app/runner/scenario.h"
#include "platform/engine/engine.h"

namespace {

std::vector<engine::SceneDefinition> EmptyScene() {
  return {{"Empty", [](engine::World&) {}}};
}

void BM_WorldTickEmptyScene(benchmark::State& state) {
  engine::Log::SetSink(nullptr);
  engine::World world;
  world.SetBuildList(EmptyScene());
  world.Launch();
  for (auto _ : state) world.Tick(1.0 / 60);
}
BENCHMARK(BM_WorldTickEmptyScene);

void BM_RunnerFrameEmptyScene(benchmark::State& state) {
  engine::Log::SetSink(nullptr);
  engine::World world;
  world.SetBuildList(EmptyScene());
  runner::Extensions extensions;
  runner::Output output;
  runner::Run run(world, output, extensions, {});
  run.Launch();
  for (auto _ : state) benchmark::DoNotOptimize(run.Frame());
}
BENCHMARK(BM_RunnerFrameEmptyScene);

// A scenario of one `frames 10000` line, read and played: the time per frame includes reading,
// launching and the log set-up, spread over the frames.
void BM_RunnerFramesCommand(benchmark::State& state) {
  engine::Log::SetSink(nullptr);
  runner::Extensions extensions;
  const engine::reflect::Registry registry;  // the scenario names no type
  runner::Scenario scenario = runner::ParseScenario("frames 10000\n", "bench.scn", extensions, registry);
  for (auto _ : state) {
    engine::World world;
    world.SetBuildList(EmptyScene());
    runner::Output output;
    runner::Run run(world, output, extensions, {});
    benchmark::DoNotOptimize(run.Play(scenario));
  }
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 10000,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RunnerFramesCommand)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
