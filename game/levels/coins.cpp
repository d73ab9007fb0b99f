/*
 * Reads the stored total again each frame and writes it to both labels, so a payout appears
 * without a call from the paying code.
 */
#include "game/levels/coins.h"

#include <string>

#include "game/shell/StoredKeys.h"

namespace game {

void coins::Update() {
  totalcoins->text = std::to_string(engine::Prefs::GetInt(keys::Coins));
  failcins->text = std::to_string(engine::Prefs::GetInt(keys::Coins));
}

void RegisterCoins(engine::reflect::Registry& registry) {
  registry.Component<coins>("coins").Field("totalcoins", &coins::totalcoins).Field("failcins", &coins::failcins);
}

}  // namespace game
