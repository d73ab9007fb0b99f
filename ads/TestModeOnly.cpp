#include "ads/TestModeOnly.h"

#include "ads/AdsController.h"

namespace game {

// At start, when the kept controller has long woken: without one there is no test mode either.
void TestModeOnly::Start() { gameObject().SetActive(AdsController::Instance && AdsController::Instance->TestMode); }

void RegisterTestModeOnly(engine::reflect::Registry& r) { r.Component<TestModeOnly>("TestModeOnly"); }

}  // namespace game
