/*
 * Registers the empty network components by name, exposing no fields or methods.
 */
#include "ads/NetworkStubs.h"

namespace game {

void RegisterNetworkStubs(engine::reflect::Registry& r) {
  r.Component<MaxMediation>("MaxMediation");
  r.Component<MintegralRoas>("MintegralRoas");
  r.Component<UnityAdsManager>("UnityAdsManager");
}

}  // namespace game
