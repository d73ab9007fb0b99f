// The simulated network's settings read from a JSON file (the runner's --ads FILE). The fields
// are documented in docs/ads-network.md.
#pragma once

#include <stdexcept>
#include <string>

#include "network.h"

namespace ads_sdk {

// A configuration file that cannot be used; the message names the file, the line and the fault.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Reads the file over `config`: all or nothing, so a refused file changes no setting.
void ReadConfigFile(NetworkConfig& config, const std::string& path);
// The same for text already read; fileName is only for the messages.
void ReadConfigText(NetworkConfig& config, const std::string& text, const std::string& fileName);

}  // namespace ads_sdk
