// Loading a scene of 2,000 objects (goal: under 50 ms): reading and checking the file, and
// building it into a world.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "game/register.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_loader.h"

namespace {

// A level-sized scene: 20 groups of 100 objects, a quarter of them buttons bound to a manager,
// the rest labels, images and colliders, and a manager whose lists refer to every group.
std::string BigScene() {
  std::string groups;
  std::string refs;
  for (int g = 0; g < 20; ++g) {
    std::string children;
    for (int i = 0; i < 99; ++i) {
      std::string components;
      switch (i % 4) {
        case 0:
          components = fmt::format(
              R"([{{"type": "Image", "fields": {{"color": [1, 1, 1, 0.5]}}}}, {{"type": "Button", "fields": {{"interactable": false, "onClick": [{{"object": "Manager", "component": "AudioSource", "operation": "Play"}}]}}}}])");
          break;
        case 1:
          components = fmt::format(
              R"([{{"type": "Text", "fields": {{"text": "Item {}", "fontSize": 24, "alignment": "MiddleLeft"}}}}])", i);
          break;
        case 2:
          components =
              R"([{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [2, 1, 2]}}, {"type": "MeshRenderer"}])";
          break;
        default:
          components = R"([{"type": "AudioSource", "enabled": false, "fields": {"clip": "click", "volume": 0.4}}])";
      }
      children += fmt::format(R"({}{{"name": "Item{}", "active": {}, "position": [{}, 0, 1], "components": {}}})",
                              i ? ",\n" : "", i, i % 7 ? "true" : "false", i, components);
      if (i < 5) refs += fmt::format(R"({}"Group{}/Item{}")", refs.empty() ? "" : ", ", g, i);
    }
    groups +=
        fmt::format(R"({{"name": "Group{}", "rect": {{"sizeDelta": [400, 300]}}, "children": [{}]}},)", g, children);
  }
  return fmt::format(R"({{"objects": [{}
    {{"name": "Manager", "components": [
      {{"type": "AudioSource"}},
      {{"type": "EventTrigger", "fields": {{"triggers": [{{"eventID": "PointerDown", "callback": []}}]}}}},
      {{"type": "Canvas"}}
    ]}},
    {{"name": "Index", "components": [{{"type": "InputField", "fields": {{"textComponent": "Group0/Item1", "text": "{}"}}}}]}}
  ]}})",
                     groups, refs.size());
}

// The benchmarks' registries: the engine's types for the made-up scene, the game's for the shipped one.
engine::reflect::Registry& EngineTypes() {
  static engine::reflect::Registry* registry = [] {
    auto* made = new engine::reflect::Registry;
    engine::reflect::RegisterEngineComponents(*made);
    return made;
  }();
  return *registry;
}
engine::reflect::Registry& GameTypes() {
  static engine::reflect::Registry* registry = [] {
    auto* made = new engine::reflect::Registry;
    game::RegisterAll(*made);
    return made;
  }();
  return *registry;
}

const std::string& SceneText() {
  static const std::string text = BigScene();
  return text;
}

void BM_CheckSceneOf2000Objects(benchmark::State& state) {
  const std::string& text = SceneText();
  for (auto _ : state) {
    auto scene = engine::scene::LoadSceneText(EngineTypes(), text, "big.json", "Big");
    benchmark::DoNotOptimize(scene);
  }
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_CheckSceneOf2000Objects)->Unit(benchmark::kMillisecond);

// The whole load: reading the file from disk, checking it, creating and enabling every object.
void BM_LoadSceneFileOf2000Objects(benchmark::State& state) {
  auto path = std::filesystem::temp_directory_path() / "sitework-bench-Big.json";
  std::ofstream(path) << SceneText();
  auto previous = engine::Log::SetSink(nullptr);
  std::size_t objects = 0;
  for (auto _ : state) {
    auto world = std::make_unique<engine::World>();
    world->SetRegistry(EngineTypes());
    world->SetBuildList({engine::scene::LoadSceneFile(world->registry(), path.string())});
    world->Launch();
    state.PauseTiming();  // counting and tearing the world down are not part of loading
    objects = 0;
    world->ForEachObject([&](engine::GameObject&) { return ++objects > 0; });
    world.reset();
    state.ResumeTiming();
  }
  engine::Log::RestoreSinks(std::move(previous));
  std::filesystem::remove(path);
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LoadSceneFileOf2000Objects)->Unit(benchmark::kMillisecond);

// The shipped level scene, the largest file the program checks before its first frame: the JSON
// parse alone, and the whole check.
std::string ShippedScene(const char* name) {
  std::ifstream in(std::string(SITEWORK_SOURCE_DIR) + "/scenes/" + name + ".json", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_ParseGamePlayJson(benchmark::State& state) {
  const std::string text = ShippedScene("GamePlay");
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseGamePlayJson)->Unit(benchmark::kMillisecond);

void BM_CheckGamePlay(benchmark::State& state) {
  const std::string text = ShippedScene("GamePlay");
  for (auto _ : state) {
    auto scene = engine::scene::LoadSceneText(GameTypes(), text, "GamePlay.json", "GamePlay");
    benchmark::DoNotOptimize(scene);
  }
}
BENCHMARK(BM_CheckGamePlay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
