// The splash scene's controller: resets the per-run profile flag and moves on to "Loading".
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"
#include "platform/engine/routine.h"

namespace game {

class splash : public engine::Component {
 public:
  void Start() override;
  engine::Routine loading();

 private:
  friend void RegisterSplash(engine::reflect::Registry& r);
  void Startloading() { StartCoroutine("loading", loading()); }
};

void RegisterSplash(engine::reflect::Registry& r);

}  // namespace game
