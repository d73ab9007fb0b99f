// Loading scenes of the build list by name or index; the active scene's index and name.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class SceneManager {
 public:
  static void LoadScene(std::string_view name);
  static void LoadScene(int buildIndex);
  static int activeSceneIndex();
  static std::string activeSceneName();
};

}  // namespace engine
