// The names of every stored setting the game uses. Keys are case-sensitive and spelled as the
// store has always held them ("coinss", "Music00"); use these constants, never a retyped string.
// The ad client's own (AdsRemoved) are in ads/stored_keys.h, included here.
#pragma once

#include <array>
#include <string_view>

#include "ads/stored_keys.h"

namespace game::keys {

inline constexpr std::string_view Coins = "coinss";             // int: coins earned, +200 per completion
inline constexpr std::string_view Control = "control";          // int: 0 steering wheel, 1 touch buttons
inline constexpr std::string_view Music = "Music";              // float: the music slider's value
inline constexpr std::string_view MusicSaved = "Music00";       // float: 1.0 once "Music" has been written
inline constexpr std::string_view Profile = "Profile";          // int: 0 profile to fill in, 1 saved this run
inline constexpr std::string_view Name = "Name";                // string, written only
inline constexpr std::string_view Age = "Age";                  // string, written only
inline constexpr std::string_view PlayerIndex = "PlayerIndex";  // int, written only

// "lock1".."lock4": 1 opens the button of level index 1..4; element k is the key of level index k + 1.
inline constexpr std::array<std::string_view, 4> Locks = {"lock1", "lock2", "lock3", "lock4"};

}  // namespace game::keys
