#include "ads/RewardReadyCheck.h"

#include "ads/AdmobManager.h"
#include "ads/AdsController.h"

namespace game {

namespace {
void Collect(engine::GameObject& object, std::vector<engine::Ref<engine::Transform>>& out) {
  out.emplace_back(&object.transform());
  for (auto& child : object.children()) Collect(*child, out);
}
}  // namespace

void RewardReadyCheck::Awake() {
  if (!RewardedBtn) RewardedBtn = GetComponent<engine::Button>();
}

void RewardReadyCheck::OnEnable() {
  RewardedBtn->interactable = false;
  engine::GameObject& button = RewardedBtn->gameObject();
  if (button.childCount() > 0) {
    heirarchy.clear();
    Collect(button, heirarchy);
    for (std::size_t i = 1; i < heirarchy.size(); ++i) heirarchy[i]->gameObject().SetActive(false);
  }
  StartCoroutine("CheckIfRewardReady", CheckIfRewardReady());
}

void RewardReadyCheck::OnDisable() { StopCoroutine("CheckIfRewardReady"); }

// Either rewarded form in slot 0 will do: the skip shows the rewarded interstitial and falls
// back to a rewarded ad, so the offer and the show agree. A stale held ad is replaced by the
// check itself, else it would keep the offer off for the rest of the session.
bool RewardReadyCheck::RewardedReady() {
  if (!AdsController::Instance) return false;
  auto& client = AdsController::Instance->_admobManager;
  if (!client) return false;  // a missing slot reads as not loaded
  bool rewarded = client->RewardedAdReady(0);
  return client->RewardedInterstitialAdReady(0) || rewarded;
}

engine::Routine RewardReadyCheck::CheckIfRewardReady() {
  while (!RewardedReady()) co_await engine::WaitForSecondsRealtime(RecheckTime);
  RewardedBtn->interactable = true;
  if (RewardedBtn->gameObject().childCount() > 0)
    for (auto& entry : heirarchy)
      if (entry) entry->gameObject().SetActive(true);
}

void RegisterRewardReadyCheck(engine::reflect::Registry& r) {
  r.Component<RewardReadyCheck>("RewardReadyCheck")
      .Field("RewardedBtn", &RewardReadyCheck::RewardedBtn)
      .Field("RecheckTime", &RewardReadyCheck::RecheckTime)
      .Field("heirarchy", &RewardReadyCheck::heirarchy);
}

}  // namespace game
