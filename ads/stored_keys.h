// The stored settings the ad client keeps. The game reads them too (through
// game/shell/StoredKeys.h), so they live here, on the floor both stand on.
#pragma once

#include <string_view>

namespace game::keys {

inline constexpr std::string_view AdsRemoved = "AdsRemoved";  // int: 1 ads removed for good

}  // namespace game::keys
