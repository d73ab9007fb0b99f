// The whole-game playthrough (tests/scenarios/vehicles/playthrough.scn) played headless in
// process, as `sitework --scenario` plays it: game seconds per wall second (goal: at least 300)
// and the process's peak memory (goal: under 100 MB). Two stores: in memory, and the SQLite file
// the game keeps in its data folder (each write is synced to disk, so that figure depends on the
// disk: a data folder on tmpfs, as in the second run, syncs in microseconds).
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "app/runner/extensions.h"
#include "app/runner/output.h"
#include "app/runner/probe.h"
#include "app/runner/run.h"
#include "app/runner/scenario.h"
#include "game/register.h"
#include "platform/engine/engine.h"
#include "platform/physics/bullet_physics.h"
#include "platform/scene/scene_loader.h"

namespace {

enum class StoreKind { Memory, SqliteTmp, SqliteDisk };

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::filesystem::path DataDir(StoreKind kind) {
  std::filesystem::path base = kind == StoreKind::SqliteTmp && std::filesystem::is_directory("/dev/shm")
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  return base / "sitework-playthrough-bench";
}

void BM_Playthrough(benchmark::State& state) {
  const auto kind = static_cast<StoreKind>(state.range(0));
  engine::Log::SetSink(nullptr);
  engine::reflect::Registry registry;  // the bench's own, as the program fills its own
  game::RegisterAll(registry);
  runner::RegisterScenarioProbe(registry);
  runner::Extensions extensions;
  runner::RegisterAllExtensions(extensions);
  const std::string source = SITEWORK_SOURCE_DIR;
  runner::Scenario scenario =
      runner::LoadScenarioFile(source + "/tests/scenarios/vehicles/playthrough.scn", extensions, registry);
  std::FILE* sink = std::fopen("/dev/null", "w");

  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    std::filesystem::path dir = DataDir(kind);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto start = std::chrono::steady_clock::now();
    int status = 0;
    double played = 0;
    {
      engine::World world;
      world.SetRegistry(registry);
      world.SetBuildList(engine::scene::LoadBuildList(registry, source + "/scenes/build.json"));
      world.SetPhysics(engine::physics::CreatePhysicsBackend());
      if (kind != StoreKind::Memory) world.SetStore(engine::OpenSqliteStore((dir / "settings.db").string()));
      runner::Output output(sink);
      runner::RunOptions options;
      options.dataDir = dir.string();
      runner::Run run(world, output, extensions, options);
      status = run.Play(scenario);
      played = run.now();
    }
    wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    gameSeconds += played;
    std::filesystem::remove_all(dir);
    if (status != 0) {
      state.SkipWithError("the playthrough failed");
      break;
    }
  }
  std::fclose(sink);
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["game_s_per_wall_s"] = wallSeconds > 0 ? gameSeconds / wallSeconds : 0;
  state.counters["peak_MB"] = PeakMegabytes();
}
BENCHMARK(BM_Playthrough)
    ->ArgName("store")
    ->Arg(static_cast<int>(StoreKind::Memory))
    ->Arg(static_cast<int>(StoreKind::SqliteTmp))
    ->Arg(static_cast<int>(StoreKind::SqliteDisk))
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
