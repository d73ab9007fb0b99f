// Settings of the simulated network as the tests change them (the scenario language's
// `ads FORMAT load ANSWER [after S]`, without its words).
#pragma once

#include <optional>

#include "platform/ads_sdk/network.h"

namespace adstest {

// One format, or every format for nullopt; the delay is kept unless given.
inline void SetLoad(ads_sdk::NetworkConfig& config, std::optional<ads_sdk::Format> format, ads_sdk::LoadAnswer answer,
                    std::optional<double> after = std::nullopt) {
  for (ads_sdk::Format f : ads_sdk::kFormats) {
    if (format && *format != f) continue;
    config.of(f).load = answer;
    if (after) config.of(f).loadAfter = *after;
  }
}

}  // namespace adstest
