// The cost of one frame with 10,000 active objects, each with a per-frame component, and 1,000
// routines waiting, against a plain loop calling the same virtual update over a vector.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine/engine.h"

namespace {

struct Ticker : engine::Component {
  int ticks = 0;
  void Update() override { benchmark::DoNotOptimize(++ticks); }
};

struct Waiter : engine::Component {
  engine::Routine Wait() { co_await engine::WaitForSeconds(1e9); }
};

// A world with 10,000 tickers and 1,000 waiting routines; time scale 0 so that no physics
// step runs and the frame loop alone is measured.
struct BenchWorld {
  engine::World world;
  std::vector<engine::Component*> tickers;
  BenchWorld() {
    engine::Log::SetSink(nullptr);
    world.SetBuildList({{"Bench", [this](engine::World& w) {
                           for (int i = 0; i < 10000; ++i)
                             tickers.push_back(w.CreateObject("Ticker")->AddComponent<Ticker>().get());
                         }}});
    world.Launch();
    world.Tick(1.0 / 60);
    auto holder = world.CreateObject("Waiters")->AddComponent<Waiter>();
    for (int i = 0; i < 1000; ++i) holder->StartCoroutine("Wait", holder->Wait());
    world.SetTimeScale(0);
  }
};

// The baseline: the same components' virtual Update called over a plain vector.
void BM_PlainVirtualLoop(benchmark::State& state) {
  BenchWorld bench;
  for (auto _ : state)
    for (auto* t : bench.tickers) t->Update();
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_WorldFrame(benchmark::State& state) {
  BenchWorld bench;
  for (auto _ : state) bench.world.Tick(1.0 / 60);
}
BENCHMARK(BM_WorldFrame);

}  // namespace

BENCHMARK_MAIN();
