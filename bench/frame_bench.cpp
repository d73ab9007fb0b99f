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

struct PlainTicker {
  virtual ~PlainTicker() = default;
  int ticks = 0;
  virtual void Update() { benchmark::DoNotOptimize(++ticks); }
};

struct Waiter : engine::Component {
  engine::Routine Wait() { co_await engine::WaitForSeconds(1e9); }
};

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainTicker>> tickers;
  for (int i = 0; i < 10000; ++i) tickers.push_back(std::make_unique<PlainTicker>());
  for (auto _ : state)
    for (auto& t : tickers) t->Update();
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_WorldFrame(benchmark::State& state) {
  engine::Log::SetSink(nullptr);
  engine::World world;
  world.SetBuildList({{"Bench", [](engine::World& w) {
                         for (int i = 0; i < 10000; ++i) w.CreateObject("Ticker")->AddComponent<Ticker>();
                       }}});
  world.Launch();
  world.Tick(1.0 / 60);
  auto holder = world.CreateObject("Waiters")->AddComponent<Waiter>();
  for (int i = 0; i < 1000; ++i) holder->StartCoroutine("Wait", holder->Wait());
  world.SetTimeScale(0);  // the frame loop alone: no physics steps to compare against
  for (auto _ : state) world.Tick(1.0 / 60);
}
BENCHMARK(BM_WorldFrame);

}  // namespace

BENCHMARK_MAIN();
