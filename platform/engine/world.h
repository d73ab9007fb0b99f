// The world runs the frame loop: it owns every scene object, dispatches the component
// lifecycle in one place, resumes timed routines, steps physics and loads scenes.
//
// One frame, in order:
//   posted callbacks (SDK events, timers) due at this frame boundary
//   pending Start() calls
//   physics steps: FixedUpdate, the physics backend, trigger enter/exit (0.02 s of scaled time each)
//   pending Start() calls of components enabled during physics
//   Update
//   routines whose wait is over
//   LateUpdate
//   destroyed objects swept; a requested scene load carried out
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <vector>

#include "device.h"
#include "game_object.h"
#include "input.h"
#include "routine.h"
#include "store.h"
#include "text_metrics.h"

namespace engine {

class Collider;
class Component;
class PhysicsBackend;
namespace reflect {
class Registry;
}

// A scene of the build list: its name and the code that fills it with objects.
struct SceneDefinition {
  std::string name;
  // Creates the scene's root objects with world.CreateObject; throws to refuse the load.
  std::function<void(World&)> populate;
};

// The device services the platform offers the game.
struct DeviceState {
  int systemMemoryMB = 4096;
  int sleepTimeout = -2;   // the platform's "system setting"
  int screenWidth = 1920;  // pixels; the window or --screen sets them
  int screenHeight = 1080;
  // Screen pixels to one CSS pixel in the browser (its devicePixelRatio, as the canvas rounds it);
  // 1 elsewhere. The game lays out in screen pixels; screen-rect answers in CSS pixels there.
  float cssPixelRatio = 1.0f;
  // The 3D view's buffer pixels per screen pixel (1 = full), as the front end last drew it: fixed
  // on the virtual clock, chosen by the front end from its frame times on the real clock.
  float renderScale = 1.0f;
  SafeInsets insets;
  bool quitRequested = false;
  bool keyboard = false;  // the front end has a keyboard (the desktop window)
  std::vector<std::string> openedUrls;
  std::optional<double> lastUrlOpenedAt;  // unscaled time of the last address handed on
  // Opens an address in the system's browser; replaced by front ends. Only http and https reach it.
  std::function<void(const std::string&)> openUrl;
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the static facades (Time, Prefs, Input, SceneManager...) speak to: the newest
  // one alive. Inline, since every prop reads the frame time through it every frame.
  static World& Current() {
    if (!current_) NoWorldRunning();
    return *current_;
  }
  static World* CurrentOrNull() { return current_; }

  // --- set-up -------------------------------------------------------------------------------
  void SetBuildList(std::vector<SceneDefinition> scenes) { buildList_ = std::move(scenes); }
  const std::vector<SceneDefinition>& buildList() const { return buildList_; }
  void SetStore(std::unique_ptr<Store> store) { store_ = std::move(store); }
  Store& store() { return *store_; }
  // Between frames, when the frame has time left: the store's upkeep where it has no thread.
  void BetweenFrames() { store_->BetweenFrames(); }
  void SetPhysics(std::unique_ptr<PhysicsBackend> physics);
  PhysicsBackend* physics() { return physics_.get(); }
  TextMetrics& textMetrics() { return *textMetrics_; }
  DeviceState& device() { return device_; }
  const DeviceState& device() const { return device_; }
  // The component types the program registered, set by the program before its first scene: what
  // scene files and scenarios name and error lines call components. It outlives the world.
  void SetRegistry(const reflect::Registry& registry) { registry_ = &registry; }
  // Throws std::logic_error when the program gave none.
  const reflect::Registry& registry() const;
  const reflect::Registry* registryOrNull() const { return registry_; }
  InputState& input() { return input_; }
  // The user-interface object the event system has selected (the button just pressed).
  Ref<GameObject> selectedObject;
  // Called once for every component when its object is created, after the scene's values and
  // before its creation step (Awake), whether its object is active or not.
  void AddCreationHook(std::function<void(Component&)> hook) { creationHooks_.push_back(std::move(hook)); }

  // --- running ------------------------------------------------------------------------------
  // Loads build index 0 at once; its objects are created and enabled before the first frame.
  void Launch();
  // Runs one frame that advances unscaled time by dt (the first frame stays at time 0).
  void Tick(double dt);
  long long frameCount() const { return frame_; }

  // --- time ---------------------------------------------------------------------------------
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  float deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float fixedDeltaTime() const { return fixedDeltaTime_; }
  float timeScale() const { return timeScale_; }
  // While a hold is on (the player's pause) the scale stays 0 and other writes are ignored: an ad
  // countdown that ends under the pause panel must not start the level again. Releasing it
  // leaves the scale at 0 for the releaser to set; a scene load releases it too.
  void SetTimeScale(float scale) {
    if (!timeHeld_) timeScale_ = scale < 0 ? 0 : scale;
  }
  void HoldTimeStopped(bool held) {
    timeHeld_ = held;
    if (held) timeScale_ = 0;
  }
  bool timeHeldStopped() const { return timeHeld_; }
  bool inFixedStep() const { return inFixedStep_; }

  // --- objects ------------------------------------------------------------------------------
  // A new root object of the active scene (or of the scene being loaded), or a child of parent.
  Ref<GameObject> CreateObject(std::string name, GameObject* parent = nullptr);
  // Root objects of the active scene and the kept roots, in hierarchy order.
  const std::vector<std::shared_ptr<GameObject>>& sceneRoots() const { return sceneRoots_; }
  const std::vector<std::shared_ptr<GameObject>>& keptRoots() const { return keptRoots_; }
  // The live object at a path of names from a root ("Canvas/LevelPanel/Level1"; ".." steps up to
  // the parent): the roots of a scene being built first, then the active scene's, then the kept
  // ones. Where siblings share a name, the first whose subtree holds the rest of the path.
  // nullptr when nothing matches. Scene references, the runner and tests all look objects up
  // here.
  GameObject* FindObject(std::string_view path) const;
  // Visits every live object depth-first: the active scene first, then the kept objects.
  void ForEachObject(const std::function<bool(GameObject&)>& visit) const;
  // Changes whenever an object or a component comes, is destroyed or goes, or an object moves in
  // the hierarchy: a look-up by path, name of a child or type (not by active state) made at one
  // stamp gives the same answer while the stamp stays. Stamps are never 0 and never repeat, in
  // any world of the process.
  std::uint64_t shapeStamp() const { return shapeStamp_; }
  void RequestDestroy(GameObject& object);
  void RequestDestroy(Component& component);
  void Keep(GameObject& object);

  // --- scenes -------------------------------------------------------------------------------
  // The load happens at the end of the current frame (at once before Launch has run a frame).
  bool LoadScene(std::string_view name);
  bool LoadScene(int buildIndex);
  int activeSceneIndex() const { return activeScene_; }
  std::string activeSceneName() const;

  // --- callbacks at frame boundaries ---------------------------------------------------------
  // Runs fn at the next frame boundary (never inside the call that posts it); label names it in
  // an error line. Safe to call from any thread.
  void Post(std::string label, std::function<void()> fn);
  // Runs fn at the first frame boundary at or after `seconds` of unscaled time from now.
  void PostAfterRealtime(double seconds, std::string label, std::function<void()> fn);

  // --- physics contacts ---------------------------------------------------------------------
  // Delivers a trigger contact to the components of both colliders' objects, and of the objects
  // of the rigid bodies they are part of when those differ (a child collider of a body).
  void DeliverTriggerEnter(Collider& a, Collider& b);
  // Every collider enabled on an active object, in the order they were enabled: what questions
  // about the scene's solids (a camera's line of sight) look through.
  const std::vector<Collider*>& enabledColliders() const { return enabledColliders_; }
  void DeliverTriggerExit(Collider& a, Collider& b);

  // --- error boundary -----------------------------------------------------------------------
  // Runs fn; a failure is logged as an error line naming the component and callback.
  template <class Fn>
  bool Guard(const Component* component, std::string_view callback, Fn&& fn) noexcept {
    try {
      fn();
      return true;
    } catch (const std::exception& e) {
      ReportError(component, callback, e);
    } catch (...) {
      ReportUnknownError(component, callback);
    }
    return false;
  }
  void ReportError(const Component* component, std::string_view callback, const std::exception& e) noexcept;
  void ReportUnknownError(const Component* component, std::string_view callback) noexcept;

  // --- used by objects, components and routines ----------------------------------------------
  void OnComponentAttached(Component& component, const FrameRuns& runs);
  void OnActiveChanged(GameObject& object);
  void OnEnabledChanged(Component& component);
  void StartRoutine(Component& owner, std::string name, Routine routine);
  void ScheduleScaled(RoutineState& state, double seconds);
  void ScheduleRealtime(RoutineState& state, double seconds);
  void ScheduleNextFrame(RoutineState& state);
  void ScheduleUntil(RoutineState& state, std::function<bool()> condition);
  bool loading() const { return populating_; }
  // Takes an object out of its parent's children (or the roots) / puts it under parent (or roots).
  void Detach(GameObject& object);
  void AttachTo(std::shared_ptr<GameObject> object, GameObject* parent);

 private:
  friend class GameObject;
  struct Wake;
  [[noreturn]] static void NoWorldRunning();
  static inline World* current_ = nullptr;
  struct FrameWake;
  struct Timer;
  void CarryOutSceneLoad(int index);
  void ActivateNewObjects(const std::vector<std::shared_ptr<GameObject>>& roots);
  void Awaken(Component& component);
  void RunCreationHooks(Component& component);
  void EnableComponent(Component& component);
  void DisableComponent(Component& component);
  void RunPendingStarts();
  void RunPosted();
  void RunPhysicsSteps();
  void ResumeDueRoutines();
  void Resume(const std::shared_ptr<RoutineState>& state);
  void SweepDestroyed();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  static void RunFrameList(std::vector<FrameEntry>& list);
  static void RefreshLive(Component& component);

  std::vector<SceneDefinition> buildList_;
  std::unique_ptr<Store> store_;
  std::unique_ptr<PhysicsBackend> physics_;
  friend class Collider;
  std::vector<Collider*> enabledColliders_;
  std::unique_ptr<TextMetrics> textMetrics_;
  DeviceState device_;
  InputState input_;
  const reflect::Registry* registry_ = nullptr;
  std::vector<std::function<void(Component&)>> creationHooks_;

  std::vector<std::shared_ptr<GameObject>> sceneRoots_;
  std::vector<std::shared_ptr<GameObject>> keptRoots_;
  std::vector<std::shared_ptr<GameObject>>* populateTarget_ = nullptr;
  bool populating_ = false;
  std::uint64_t shapeStamp_ = 0;
  void ShapeChanged();
  // Components that override a per-frame callback, in creation order.
  std::vector<FrameEntry> updaters_, lateUpdaters_, fixedUpdaters_;
  bool componentsDestroyed_ = false;  // the lists above hold destroyed components to drop
  std::vector<Component*> startQueue_;
  std::vector<GameObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  std::optional<int> pendingScene_;
  int activeScene_ = -1;
  bool launched_ = false;

  long long frame_ = -1;
  double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0, physicsAccumulator_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1;
  bool timeHeld_ = false;
  float maxDeltaTime_ = 1.0f / 3.0f;
  static constexpr int kMaxPhysicsSteps = 17;
  bool inFixedStep_ = false;

  std::vector<Wake> scaledWakes_, realWakes_;  // min-heaps by deadline
  std::vector<FrameWake> frameWakes_;
  unsigned long long suspendCounter_ = 0, timerCounter_ = 0;

  std::mutex postedMutex_;
  std::vector<std::pair<std::string, std::function<void()>>> posted_;
  std::vector<Timer> timers_;
};

}  // namespace engine
