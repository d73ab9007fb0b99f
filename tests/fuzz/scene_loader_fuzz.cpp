// Feeds arbitrary text to the scene loader: it must answer with a SceneError or a scene that
// builds into a world, and never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/register.h"
#include "platform/engine/engine.h"
#include "platform/scene/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The fuzzer's registry, filled once.
  static engine::reflect::Registry registry;
  static const bool registered = [] {
    game::RegisterAll(registry);
    engine::Log::SetSink(nullptr);
    return true;
  }();
  (void)registered;

  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::SceneDefinition scene;
  try {
    scene = engine::scene::LoadSceneText(registry, text, "fuzz.json", "Fuzz");
  } catch (const engine::scene::SceneError&) {
    return 0;
  }
  // What passed the checks is built, and its components created and enabled.
  engine::World world;
  world.SetRegistry(registry);
  world.SetBuildList({scene});
  world.Launch();
  return 0;
}
