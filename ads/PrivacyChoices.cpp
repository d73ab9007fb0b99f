#include "ads/PrivacyChoices.h"

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"
#include "platform/ads_sdk/consent.h"
#include "platform/engine/game_object.h"

namespace game {

// Before the window is drawn, so the entry never shows for a frame where it does not belong.
void PrivacyChoices::OnEnable() { ShowEntryWhenRequired(); }

// The requirement can become known while the window is up (the update answers after launch).
void PrivacyChoices::Update() { ShowEntryWhenRequired(); }

void PrivacyChoices::ShowEntryWhenRequired() {
  if (!entry) return;
  bool required = ads_sdk::ConsentInformation::GetPrivacyOptionsRequirementStatus() ==
                  ads_sdk::PrivacyOptionsRequirementStatus::Required;
  if (entry->activeSelf() != required) entry->SetActive(required);
}

void PrivacyChoices::Open() {
  if (AdsController::Instance && AdsController::Instance->_admobManager)
    AdsController::Instance->_admobManager->OpenPrivacyOptions();
}

void RegisterPrivacyChoices(engine::reflect::Registry& r) {
  r.Component<PrivacyChoices>("PrivacyChoices")
      .Field("entry", &PrivacyChoices::entry)
      .Method("Open", &PrivacyChoices::Open);
}

}  // namespace game
