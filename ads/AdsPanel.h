// Shows banner slot 2 while the panel it sits on is enabled (a pause or completion panel).
#pragma once

#include "platform/engine/component.h"
#include "platform/engine/reflect.h"

namespace game {

class AdsPanel : public engine::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

void RegisterAdsPanel(engine::reflect::Registry& registry);

}  // namespace game
