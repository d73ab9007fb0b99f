// Keeps the start-up scene's service object alive for the whole run.
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"

namespace game {

class PluginManager : public engine::Component {
 public:
  // Marks this object as kept across every later scene load. No duplicate check: the first
  // scene is never loaded a second time.
  void Awake() override;
};

void RegisterPluginManager(engine::reflect::Registry& r);

}  // namespace game
