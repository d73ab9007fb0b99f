// Turning props: N objects loaded from a scene file, each turned by its ObjectRotation in its
// per-frame callback, against a bare loop doing the same rotations over a vector of quaternions.
// Both run in the same process; the ratio (world frame / bare loop) is the engine's overhead.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/register.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_loader.h"

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr float kSpeed = 30.0f;  // degrees per second, about y

// The bench's registry, filled once.
engine::reflect::Registry& Types() {
  static engine::reflect::Registry* registry = [] {
    auto* made = new engine::reflect::Registry;
    game::RegisterAll(*made);
    return made;
  }();
  return *registry;
}

std::filesystem::path PropScene(int count) {
  auto path = std::filesystem::temp_directory_path() / fmt::format("sitework-bench-Props{}.json", count);
  std::ofstream out(path);
  out << R"({"objects": [)";
  for (int i = 0; i < count; ++i)
    out << fmt::format(
        R"({}{{"name": "Prop{}", "position": [{}, 0, {}], "components": [{{"type": "ObjectRotation", "fields": {{"speed": {}, "y": true}}}}]}})",
        i ? ",\n" : "", i, i % 100, i / 100, kSpeed);
  out << "]}\n";
  return path;
}

// What one prop's frame does, without the engine: the same quaternion turn and renormalisation.
struct BareProp {
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  float speed = kSpeed;
  bool x = false, y = true, z = false;
};

void TurnBare(std::vector<BareProp>& props, float dt) {
  for (auto& p : props) {
    float step = glm::radians(p.speed * dt);
    if (p.x) p.rotation = glm::normalize(p.rotation * glm::angleAxis(step, glm::vec3(1, 0, 0)));
    if (p.y) p.rotation = glm::normalize(p.rotation * glm::angleAxis(step, glm::vec3(0, 1, 0)));
    if (p.z) p.rotation = glm::normalize(p.rotation * glm::angleAxis(step, glm::vec3(0, 0, 1)));
  }
}

// Seconds per frame of each side, the best of several rounds. The rounds alternate between the
// two sides, so a burst of other load on the machine falls on both rather than on one.
std::pair<double, double> BestSecondsPerFrame(int count, const std::function<void()>& engineFrame,
                                              const std::function<void()>& bareFrame) {
  using clock = std::chrono::steady_clock;
  const int frames = std::max(10, 2000000 / count);  // enough frames for a steady figure at every N
  auto time = [frames](const std::function<void()>& frame) {
    auto start = clock::now();
    for (int i = 0; i < frames; ++i) frame();
    return std::chrono::duration<double>(clock::now() - start).count() / frames;
  };
  double engineBest = 1e9, bareBest = 1e9;
  for (int round = 0; round < 7; ++round) {
    engineBest = std::min(engineBest, time(engineFrame));
    bareBest = std::min(bareBest, time(bareFrame));
  }
  return {engineBest, bareBest};
}

// One measurement reports both sides, so the ratio comes from the same run on the same machine.
void BM_TurningProps(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  auto path = PropScene(count);
  auto previous = engine::Log::SetSink(nullptr);
  engine::World world;
  world.SetRegistry(Types());
  world.SetBuildList({engine::scene::LoadSceneFile(world.registry(), path.string())});
  world.Launch();
  world.Tick(kFrame);
  std::vector<BareProp> bare(static_cast<std::size_t>(count));

  double engineSeconds = 0, bareSeconds = 0;
  for (auto _ : state) {
    std::tie(engineSeconds, bareSeconds) = BestSecondsPerFrame(
        count, [&] { world.Tick(kFrame); },
        [&] {
          TurnBare(bare, static_cast<float>(kFrame));
          benchmark::DoNotOptimize(bare.data());
        });
  }
  engine::Log::RestoreSinks(std::move(previous));
  std::filesystem::remove(path);
  state.counters["engine_ns_per_prop"] = engineSeconds * 1e9 / count;
  state.counters["bare_ns_per_prop"] = bareSeconds * 1e9 / count;
  state.counters["ratio"] = engineSeconds / bareSeconds;
}
BENCHMARK(BM_TurningProps)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
