#include "game/shell/levellocks.h"

#include <cstdint>
#include <limits>

#include "game/shell/Mainmanu.h"
#include "game/shell/StoredKeys.h"
#include "platform/engine/store.h"

namespace game {

void levellocks::OnEnable() {
  // Replaying a completed level pays again; coins are never taken away, and a total at the top
  // of the integer range stays there rather than wrapping to a negative number.
  const std::int32_t coins = engine::Prefs::GetInt(keys::Coins);
  const std::int32_t top = std::numeric_limits<std::int32_t>::max();
  engine::Prefs::SetInt(keys::Coins, coins > top - 200 ? top : coins + 200);
  // Level index k opens level k + 1 through "lock{k+1}"; the fifth level opens nothing.
  const int k = Mainmanu::levelno;
  if (k >= 0 && k < static_cast<int>(keys::Locks.size())) engine::Prefs::SetInt(keys::Locks[k], 1);
}

void RegisterLevellocks(engine::reflect::Registry& r) { r.Component<levellocks>("levellocks"); }

}  // namespace game
