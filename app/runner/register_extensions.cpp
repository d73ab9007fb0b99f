// Every subsystem that adds to the scenario language registers here, one call each.
#include "app/runner/extensions.h"
#include "platform/engine/world.h"
#include "platform/vehicle/follow_camera.h"

namespace runner {

void RegisterAnalyticsExtensions(Extensions& extensions);   // analytics_extensions.cpp
void RegisterAdsExtensions(Extensions& extensions);         // ads_extensions.cpp
void RegisterVehicleExtensions(Extensions& extensions);     // vehicle_extensions.cpp
void RegisterScreenshotExtensions(Extensions& extensions);  // screenshot_extension.cpp

namespace {

// `camera`: the follow camera of the vehicle package, the first live one.
void RegisterCamera(Extensions& extensions) {
  extensions.SetCameraReader([](engine::World& world) -> std::optional<glm::vec2> {
    std::optional<glm::vec2> found;
    world.ForEachObject([&](engine::GameObject& object) {
      if (auto camera = object.GetComponent<engine::vehicle::FollowCamera>()) {
        found = glm::vec2(camera->distance, camera->height);
        return false;
      }
      return true;
    });
    return found;
  });
}

}  // namespace

void RegisterAllExtensions(Extensions& extensions) {
  RegisterCamera(extensions);
  RegisterAnalyticsExtensions(extensions);
  RegisterAdsExtensions(extensions);
  RegisterVehicleExtensions(extensions);
  RegisterScreenshotExtensions(extensions);
}

}  // namespace runner
