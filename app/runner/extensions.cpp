/*
 * Holds what subsystems add to the scenario language, in two keyword tables and a set of hooks.
 * Commands and values are checked for clashes only within their own kind, so one word may serve as
 * both. Listeners and set-ups accumulate in call order, while the ads reader and the camera reader
 * are single slots where a later call replaces the earlier one.
 */
#include "app/runner/extensions.h"

#include <stdexcept>

namespace runner {

void Extensions::AddCommand(std::string keyword, CommandDefinition definition) {
  if (IsBuiltinCommand(keyword) || commands_.count(keyword))
    throw std::logic_error("scenario command \"" + keyword + "\" is registered twice");
  // The check above must come first: emplace would silently keep the old entry for a repeated
  // keyword.
  commands_.emplace(std::move(keyword), std::move(definition));
}

void Extensions::AddValue(std::string keyword, ValueParser parse) {
  if (IsBuiltinValue(keyword) || values_.count(keyword))
    throw std::logic_error("scenario value \"" + keyword + "\" is registered twice");
  values_.emplace(std::move(keyword), std::move(parse));
}

void Extensions::AddAppStateListener(std::function<void(AppState, Run&)> listener) {
  appState_.push_back(std::move(listener));
}

void Extensions::AddRunSetup(std::function<void(Run&)> setup) { setups_.push_back(std::move(setup)); }

void Extensions::SetAdsConfigReader(std::function<void(const std::string&, Run&)> reader) {
  adsConfig_ = std::move(reader);
}

void Extensions::SetCameraReader(std::function<std::optional<glm::vec2>(engine::World&)> reader) {
  camera_ = std::move(reader);
}

const CommandDefinition* Extensions::FindCommand(std::string_view keyword) const {
  auto it = commands_.find(keyword);
  // The pointer stays good as more commands are added, since map nodes do not move.
  return it == commands_.end() ? nullptr : &it->second;
}

const ValueParser* Extensions::FindValue(std::string_view keyword) const {
  auto it = values_.find(keyword);
  return it == values_.end() ? nullptr : &it->second;
}

}  // namespace runner
