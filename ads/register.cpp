// Registers this folder's component types; one Register function per component, beside it.
#include "ads/AdsController.h"
#include "game/register.h"

namespace game {

void RegisterAds(engine::reflect::Registry& registry) { RegisterAdsController(registry); }

}  // namespace game
