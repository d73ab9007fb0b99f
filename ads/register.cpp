// Registers this folder's component types; one Register function per component, beside it.
#include "ads/register.h"
#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "ads/AdsPanel.h"
#include "ads/NetworkStubs.h"
#include "ads/PrivacyChoices.h"
#include "ads/RewardReadyCheck.h"
#include "ads/TestModeOnly.h"
#include "ads/Testingads.h"

namespace game {

void RegisterAds(engine::reflect::Registry& registry) {
  RegisterAdsController(registry);
  RegisterAdmobManager(registry);
  RegisterNetworkStubs(registry);
  RegisterTestingads(registry);
  RegisterTestModeOnly(registry);
  RegisterRewardReadyCheck(registry);
  RegisterAdsPanel(registry);
  RegisterPrivacyChoices(registry);
}

}  // namespace game
