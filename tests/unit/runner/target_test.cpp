// Targets keep what they found while the world's shape stays: after every kind of change, a
// target that resolved before answers as a target read afresh does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/runner/probe.h"
#include "app/runner/target.h"
#include "platform/engine/engine.h"
#include "support/game_registry.h"

namespace runner {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::World;

// Rig/Arm (a probe whose `other` is Far and whose `targets` are Hand and Far) with Arm/Hand,
// Rig/Spare, and the root Far with a probe of its own.
void BuildRig(World& world) {
  // Far gets its probe before Arm does although Rig was created first, so an answer by order of
  // adding would differ from one by place in the scene.
  auto rig = world.CreateObject("Rig");
  auto arm = world.CreateObject("Arm", rig.get());
  auto hand = world.CreateObject("Hand", arm.get());
  world.CreateObject("Spare", rig.get());
  auto far = world.CreateObject("Far");
  far->AddComponent<ScenarioProbe>();
  auto probe = arm->AddComponent<ScenarioProbe>();
  probe->other = far;
  probe->targets = {hand, far};
}

GameObject* At(World& world, std::string_view path) { return world.FindObject(path); }

TEST(Target, AKeptAnswerIsTheAnswerOfAFreshLookUpAfterEveryChange) {
  // The texts name an object by path, by a step up with '..', by component type, through a probe's
  // field or list element, and by '#' with a name. A change that leaves one kind alone can still
  // upset another.
  const std::vector<std::string> texts = {"Rig/Arm",
                                          "Rig/Arm/..",
                                          "Rig/Arm/Hand",
                                          "@ScenarioProbe",
                                          "@ScenarioProbe/Hand",
                                          "@ScenarioProbe.other",
                                          "@ScenarioProbe.targets[1]",
                                          "@ScenarioProbe.other/..",
                                          "#Arm"};
  struct Case {
    std::string_view name;
    std::function<void(World&)> change;
  } cases[] = {
      {"the object found is destroyed", [](World& w) { GameObject::Destroy(Ref<GameObject>(At(w, "Rig/Arm"))); }},
      {"the component found is destroyed",
       [](World& w) { GameObject::Destroy(At(w, "Rig/Arm")->GetComponent<ScenarioProbe>()); }},
      {"an earlier object gains the type", [](World& w) { At(w, "Rig")->AddComponent<ScenarioProbe>(); }},
      {"an object moves under another parent", [](World& w) { At(w, "Rig/Arm")->SetParent(At(w, "Far")); }},
      {"a root is kept, after the scene's",
       [](World& w) { GameObject::DontDestroyOnLoad(Ref<GameObject>(At(w, "Rig"))); }},
      {"a new object takes a destroyed one's name",
       [](World& w) {
         // The raw pointer to Rig stays good over the tick because just its child Arm is
         // destroyed. The frame between keeps the end of the old Arm apart from the making of the
         // new one, whose probe points at Spare instead of Far, so the field's answer differs too.
         GameObject* rig = At(w, "Rig");
         GameObject::Destroy(Ref<GameObject>(At(w, "Rig/Arm")));
         w.Tick(1.0 / 60);
         auto arm = w.CreateObject("Arm", rig);
         w.CreateObject("Hand", arm.get());
         arm->AddComponent<ScenarioProbe>()->other = Ref<GameObject>(At(w, "Rig/Spare"));
       }},
      {"the scene is loaded again", [](World& w) { w.LoadScene("Rig"); }},
      {"a field changes",
       [](World& w) { At(w, "Rig/Arm")->GetComponent<ScenarioProbe>()->other = Ref<GameObject>(At(w, "Rig/Spare")); }},
  };
  for (const Case& c : cases) {
    // A world of its own for each case keeps one change from reaching the next.
    World world;
    world.SetRegistry(test_support::GameRegistry());
    world.SetBuildList({{"Rig", BuildRig}});
    world.Launch();
    world.Tick(1.0 / 60);
    std::vector<Target> kept;
    // Plain addresses, for comparing later. By then some may belong to destroyed objects, so they
    // must not be dereferenced.
    std::vector<GameObject*> before;
    for (const std::string& text : texts) {
      // Resolving here, before the change, is what gives the kept target an old answer that could
      // go stale.
      kept.push_back(Target::Parse(text, test_support::GameRegistry()));
      std::string problem;
      before.push_back(kept.back().Resolve(world, &problem));
    }
    c.change(world);
    world.Tick(1.0 / 60);
    bool changed = false;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      std::string freshProblem, keptProblem;
      GameObject* fresh = Target::Parse(texts[i], test_support::GameRegistry()).Resolve(world, &freshProblem);
      EXPECT_EQ(kept[i].Resolve(world, &keptProblem), fresh) << c.name << ": " << texts[i];
      // The problem text is compared where the fresh target finds nothing; otherwise the object is
      // the whole answer.
      if (!fresh) {
        EXPECT_EQ(keptProblem, freshProblem) << c.name << ": " << texts[i];
      }
      changed = changed || fresh != before[i];
    }
    // Guards against a case that proves nothing: if no answer moved, a kept target would agree
    // with a fresh one without having noticed the change.
    EXPECT_TRUE(changed) << c.name << " changed no answer";
  }
}

}  // namespace
}  // namespace runner
