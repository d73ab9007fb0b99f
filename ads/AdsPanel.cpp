/*
 * Turns enable and disable into banner requests, skipped when no controller instance exists.
 */
#include "ads/AdsPanel.h"

#include "ads/AdsController.h"

namespace game {

void AdsPanel::OnEnable() {
  if (AdsController::Instance) AdsController::Instance->ShowBannerAd_Admob(2);
}

void AdsPanel::OnDisable() {
  // Must name the slot OnEnable shows.
  if (AdsController::Instance) AdsController::Instance->HideBannerAd_Admob(2);
}

void RegisterAdsPanel(engine::reflect::Registry& r) { r.Component<AdsPanel>("AdsPanel"); }

}  // namespace game
