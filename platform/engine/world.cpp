/*
 * Runs a world: its object tree, clocks, routines, lifecycle callbacks and scene changes. Tick
 * carries each frame through posted callbacks and due timers, queued Start calls, fixed steps,
 * updates, waiting routines, late updates, the destruction sweep and a pending scene load, in that
 * order. Requests to destroy or to load a scene are queued while frames run and carried out at the
 * frame's end, because the frame lists and queues hold raw pointers. Component callbacks run
 * through Guard with a label for the error report. The flag populating_ holds back hooks, Awake
 * and OnEnable until a scene is fully built.
 */
#include "world.h"

#include <fmt/format.h>
#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "component.h"
#include "font_metrics.h"
#include "log.h"
#include "physics.h"
#include "transform.h"

namespace engine {

// A routine waiting for a deadline (in scaled or unscaled time).
struct World::Wake {
  // Measured on the clock of the heap it sits in: time_ for scaledWakes_, unscaledTime_ for
  // realWakes_.
  double deadline;
  // Drawn from suspendCounter_, which all three wait lists share, so routines due in the same
  // frame can be resumed in the order they suspended.
  unsigned long long sequence;
  long long frameAdded;
  // Weak, so a wait never keeps its routine alive; an entry whose state is gone is dropped or
  // skipped when it comes up.
  std::weak_ptr<RoutineState> state;
  // With std::greater the heap functions keep the earliest deadline in front. Equal deadlines fall
  // back on the sequence: of two waits for 2.0 numbered 5 and 3, number 3 comes first.
  bool operator>(const Wake& other) const {
    return deadline != other.deadline ? deadline > other.deadline : sequence > other.sequence;
  }
};

// A routine waiting for the next frame, or for a condition tested once a frame.
struct World::FrameWake {
  unsigned long long sequence;
  long long frameAdded;
  std::weak_ptr<RoutineState> state;
  std::function<bool()> condition;  // empty: the next frame is enough
};

// A callback waiting for a deadline in unscaled time.
struct World::Timer {
  double deadline;
  // Counted by timerCounter_, so timers with equal deadlines run in the order they were added.
  unsigned long long sequence;
  std::string label;
  std::function<void()> fn;
  bool operator>(const Timer& other) const {
    return deadline != other.deadline ? deadline > other.deadline : sequence > other.sequence;
  }
};

namespace {

// Frame times are sums of 1/fps steps: allow for the rounding of such sums when testing deadlines.
constexpr double kTimeEpsilon = 1e-7;

// Living worlds, the newest last. The destructor uses it to hand current_ back to the newest world
// that remains.
std::vector<World*>& WorldStack() {
  static std::vector<World*> stack;
  return stack;
}

}  // namespace

World::World() : store_(std::make_unique<MemoryStore>()), textMetrics_(CreateGameTextMetrics()) {
  WorldStack().push_back(this);
  current_ = this;
  ShapeChanged();
}

// Gives the world a new stamp when an object is attached, detached, destroyed or moved between
// root lists, or a component is destroyed. A change to the tree that skips this call would leave
// an old stamp looking up to date.
void World::ShapeChanged() {
  // One count for every world, so a stamp seen in one world is never another's (or a later
  // world's at the same address).
  static std::atomic<std::uint64_t> last{0};
  // fetch_add returns the count before the addition, so the first stamp handed out is 1. Relaxed
  // order is enough because only the uniqueness of the number matters.
  shapeStamp_ = last.fetch_add(1, std::memory_order_relaxed) + 1;
}

const reflect::Registry& World::registry() const {
  if (!registry_) throw std::logic_error("the world has no registry: the program gives it one with SetRegistry");
  return *registry_;
}

World::~World() {
  // Everything still alive is disabled and destroyed, so components release what they hold.
  for (auto* roots : {&sceneRoots_, &keptRoots_})
    for (auto& root : *roots) DestroyNow(*root);
  // Must come before the root lists are cleared: the sweep reads destroyed_ through the raw
  // pointers in the frame lists, and the roots still own those components.
  SweepDestroyed();
  sceneRoots_.clear();
  keptRoots_.clear();
  ShapeChanged();
  auto& stack = WorldStack();
  std::erase(stack, this);
  current_ = stack.empty() ? nullptr : stack.back();
}

void World::NoWorldRunning() { throw NullReferenceError("no world is running"); }

void World::SetPhysics(std::unique_ptr<PhysicsBackend> physics) { physics_ = std::move(physics); }

// ---- frame loop -------------------------------------------------------------------------------

void World::Launch() {
  // Set before the load, so that a LoadScene call made by the first scene's own callbacks is left
  // pending instead of starting a load inside this one.
  launched_ = true;
  if (!buildList_.empty()) CarryOutSceneLoad(0);
}

// Takes the real seconds since the last frame. Frame 0 sets the delta times but moves neither
// clock; both advance from frame 1 on.
void World::Tick(double dt) {
  ++frame_;
  if (frame_ > 0) unscaledTime_ += dt;
  unscaledDeltaTime_ = static_cast<float>(dt);
  // The clocks add up in double precision: single-precision steps (1/50 s is not exact in a
  // float) would drift a wait past its frame within seconds.
  double scaledDelta = std::min(dt, static_cast<double>(maxDeltaTime_)) * timeScale_;
  deltaTime_ = static_cast<float>(scaledDelta);
  if (frame_ > 0) {
    time_ += scaledDelta;
    physicsAccumulator_ += scaledDelta;
  }
  input_.BeginFrame();

  RunPosted();
  RunPendingStarts();
  RunPhysicsSteps();
  // A second pass, since fixed steps can enable new components, and their Start has to come before
  // this frame's updates.
  RunPendingStarts();
  RunFrameList(updaters_);
  ResumeDueRoutines();
  RunFrameList(lateUpdaters_);
  SweepDestroyed();
  // Loaded last, when no frame list is being walked. The index is copied and the request cleared
  // first, so a LoadScene made by the new scene's Awake survives as the request for the next
  // frame.
  if (pendingScene_) {
    int index = *pendingScene_;
    pendingScene_.reset();
    CarryOutSceneLoad(index);
  }
}

// Each run call returns the index where the next stretch begins. The size is read again every
// round because a callback can attach components and so lengthen the list.
void World::RunFrameList(std::vector<FrameEntry>& list) {
  // Each entry's loop runs the stretch of same-typed entries from it, so the order stays the
  // order the components were created in.
  for (std::size_t i = 0; i < list.size();) i = list[i].run(list, i);
}

// Call it only from inside a catch block: the bare throw in the lambda needs an exception in
// flight, and without one the program terminates.
void FrameLoop::ReportError(Component& component, unsigned callback) noexcept {
  std::string_view name = callback == kUpdate ? "Update" : callback == kLateUpdate ? "LateUpdate" : "FixedUpdate";
  // The error in hand, rethrown into the world's one error boundary.
  component.object_->world().Guard(&component, name, [] { throw; });
}

// Caches four conditions in one flag. Call it after a change to started_, enabled_ or the object's
// active state; destroying a component clears the flag directly.
void World::RefreshLive(Component& c) {
  c.live_ = c.started_ && c.enabled_ && !c.destroyed_ && c.object_->activeInHierarchy_;
}

void World::RunPosted() {
  std::vector<std::pair<std::string, std::function<void()>>> posted;
  {
    // The lock covers only the swap. Callbacks run without it, so one of them may call Post
    // without deadlocking; what it posts waits for the next frame.
    std::lock_guard lock(postedMutex_);
    posted.swap(posted_);
  }
  for (auto& [label, fn] : posted) Guard(nullptr, label, fn);

  // Due timers are all taken out before any runs, so a timer callback that adds a zero-second
  // timer gets it next frame and cannot loop here. A zero-second timer added by a posted callback
  // above still runs now.
  std::vector<Timer> due;
  // The tolerance lets a clock at 0.99999998 count as having reached a deadline of 1.0, rather
  // than costing the wait another frame.
  while (!timers_.empty() && timers_.front().deadline <= unscaledTime_ + kTimeEpsilon) {
    std::pop_heap(timers_.begin(), timers_.end(), std::greater<>{});
    due.push_back(std::move(timers_.back()));
    timers_.pop_back();
  }
  for (auto& timer : due) Guard(nullptr, timer.label, timer.fn);
}

// Repeats until the queue stays empty, so components enabled by a Start get their own Start in the
// same pass. Each round walks a queue moved out of the member, since Start can append to the
// member meanwhile.
void World::RunPendingStarts() {
  while (!startQueue_.empty()) {
    auto queue = std::move(startQueue_);
    startQueue_.clear();
    for (Component* c : queue) {
      // Cleared before the tests: a component skipped here for being inactive can then be queued
      // again when it is next enabled.
      c->startQueued_ = false;
      if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
      // Set before the call, so Start runs once at most, even if it fails or switches its own
      // component off and on.
      c->started_ = true;
      RefreshLive(*c);
      Guard(c, "Start", [&] { c->Start(); });
    }
  }
}

// Spends the scaled time gathered so far in steps of fixedDeltaTime_ and carries the rest over.
// With a step of 0.02 and 0.05 gathered, two steps run and 0.01 stays for later frames; a short
// frame may run none.
void World::RunPhysicsSteps() {
  int steps = 0;
  while (physicsAccumulator_ >= fixedDeltaTime_ - kTimeEpsilon) {
    if (steps == kMaxPhysicsSteps) {
      physicsAccumulator_ = 0;  // too far behind: drop the backlog rather than spiral
      break;
    }
    inFixedStep_ = true;
    // FixedUpdate callbacks run before the backend's step, so what they change is in place when
    // that step begins. Without a backend they still run.
    RunFrameList(fixedUpdaters_);
    if (physics_) Guard(nullptr, "PhysicsStep", [&] { physics_->Step(*this, fixedDeltaTime_); });
    inFixedStep_ = false;
    physicsAccumulator_ -= fixedDeltaTime_;
    fixedTime_ += fixedDeltaTime_;
    ++steps;
  }
}

// ---- routines ---------------------------------------------------------------------------------

void World::StartRoutine(Component& owner, std::string name, Routine routine) {
  if (!routine.valid()) return;
  // Only the object's active state and the component's destruction count here. enabled_ is not
  // tested, so a disabled component on an active object can start routines.
  if (!owner.object_->activeInHierarchy_ || owner.destroyed_) {
    Log::Error(fmt::format("Coroutine '{}' couldn't be started because the game object '{}' is inactive!", name,
                           owner.object_->name()));
    return;
  }
  auto state = std::make_shared<RoutineState>();
  // The state takes over the coroutine handle from the Routine. The owner's list holds the state
  // by shared pointer, the waits hold it weakly, and the promise points back to it without owning
  // it.
  state->handle = routine.release();
  state->active = state->handle;
  state->name = std::move(name);
  state->owner = &owner;
  state->world = this;
  state->handle.promise().state = state.get();
  if (!owner.routines_) owner.routines_ = std::make_unique<Component::RoutineList>();
  owner.routines_->push_back(state);
  // Runs the first stretch at once instead of waiting for a frame. The state is already in the
  // owner's list, so a routine that finishes here can be removed by ForgetRoutine.
  Resume(state);
}

// Runs a routine up to its next suspension, its end or an error. The running flag turns away a
// nested resume of the same routine, and a stop requested while it runs takes effect when control
// returns here.
void World::Resume(const std::shared_ptr<RoutineState>& state) {
  if (state->finished || state->running || state->stopRequested) return;
  Component* owner = state->owner;
  state->running = true;
  state->active.resume();
  state->running = false;
  auto& promise = state->handle.promise();
  // An error does not come out of resume(): it is kept in the promise. It is rethrown here only to
  // be reported under the routine's name, and then ends the routine.
  if (promise.error) {
    try {
      std::rethrow_exception(promise.error);
    } catch (const std::exception& e) {
      ReportError(owner, state->name, e);
    } catch (...) {
      ReportUnknownError(owner, state->name);
    }
    state->finished = true;
  } else if (state->handle.done() || state->stopRequested) {
    state->finished = true;
  }
  if (state->finished) owner->ForgetRoutine(state);
}

// The deadline counts from time_ as it stands in this frame. Even a wait of zero or fewer seconds
// lasts until the next frame, because ResumeDueRoutines passes over entries added in the current
// one.
void World::ScheduleScaled(RoutineState& state, double seconds) {
  scaledWakes_.push_back({time_ + seconds, ++suspendCounter_, frame_, state.weak_from_this()});
  std::push_heap(scaledWakes_.begin(), scaledWakes_.end(), std::greater<>{});
}

void World::ScheduleRealtime(RoutineState& state, double seconds) {
  realWakes_.push_back({unscaledTime_ + seconds, ++suspendCounter_, frame_, state.weak_from_this()});
  std::push_heap(realWakes_.begin(), realWakes_.end(), std::greater<>{});
}

void World::ScheduleNextFrame(RoutineState& state) {
  frameWakes_.push_back({++suspendCounter_, frame_, state.weak_from_this(), nullptr});
}

// An empty condition would act as a plain next-frame wait, since ResumeDueRoutines tells the two
// apart by whether the function is set.
void World::ScheduleUntil(RoutineState& state, std::function<bool()> condition) {
  frameWakes_.push_back({++suspendCounter_, frame_, state.weak_from_this(), std::move(condition)});
}

// Gathers due routines from both heaps and the frame list, then resumes them by sequence. A
// one-second wait numbered 4 that ends now goes before a next-frame wait numbered 7. Resuming only
// after the gathering lets routines schedule new waits without disturbing the lists being read.
void World::ResumeDueRoutines() {
  std::vector<std::pair<unsigned long long, std::weak_ptr<RoutineState>>> due;

  auto takeDue = [&](std::vector<Wake>& heap, double now) {
    // They have to leave the heap for the moment: one left in front would keep the loop below from
    // ever ending. They are pushed back once the loop is done.
    std::vector<Wake> notYet;  // due by the clock but scheduled during this very frame
    while (!heap.empty() && heap.front().deadline <= now + kTimeEpsilon) {
      std::pop_heap(heap.begin(), heap.end(), std::greater<>{});
      Wake wake = std::move(heap.back());
      heap.pop_back();
      if (wake.frameAdded < frame_)
        due.emplace_back(wake.sequence, std::move(wake.state));
      else
        notYet.push_back(std::move(wake));
    }
    for (auto& wake : notYet) {
      heap.push_back(std::move(wake));
      std::push_heap(heap.begin(), heap.end(), std::greater<>{});
    }
  };
  takeDue(scaledWakes_, time_);
  takeDue(realWakes_, unscaledTime_);

  // Next-frame and until waits: looked at from the frame after they were scheduled.
  std::vector<FrameWake> keep;
  for (auto& wake : frameWakes_) {
    auto state = wake.state.lock();
    if (!state) continue;
    bool holds = false;
    if (wake.frameAdded < frame_ && !state->stopRequested) {
      if (!wake.condition) {
        holds = true;
      } else if (!Guard(state->owner, state->name, [&] { holds = wake.condition(); })) {
        state->stopRequested = true;  // a failing condition ends its routine, like a failing step
        state->owner->ForgetRoutine(state);
        continue;
      }
    }
    if (holds)
      due.emplace_back(wake.sequence, wake.state);
    else
      keep.push_back(std::move(wake));
  }
  frameWakes_ = std::move(keep);

  std::sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.first < b.first; });
  // Locked again here, because a routine resumed earlier in this loop may have ended a later one.
  for (auto& [sequence, weak] : due)
    if (auto state = weak.lock()) Resume(state);
}

// ---- objects and lifecycle ---------------------------------------------------------------------

Ref<GameObject> World::CreateObject(std::string name, GameObject* parent) {
  auto object =
      std::allocate_shared<GameObject>(arena::Allocator<GameObject, arena::Kind::Objects>{}, *this, std::move(name));
  // Taken before the shared pointer is moved into the tree, which owns the object from then on.
  GameObject* raw = object.get();
  AttachTo(std::move(object), parent);
  // While a scene is being built, objects stay inactive whatever their own switch says;
  // ActivateNewObjects works out the real state afterwards.
  raw->activeInHierarchy_ = !populating_ && raw->activeSelf_ && (parent ? parent->activeInHierarchy_ : true);
  return Ref<GameObject>(raw);
}

// Hands ownership to one list: the parent's children, the roots of the scene being built, or the
// current scene's roots. parent_ is a plain back pointer.
void World::AttachTo(std::shared_ptr<GameObject> object, GameObject* parent) {
  ShapeChanged();
  object->parent_ = parent;
  if (parent)
    parent->children_.push_back(std::move(object));
  else if (populating_ && populateTarget_)
    populateTarget_->push_back(std::move(object));
  else
    sceneRoots_.push_back(std::move(object));
}

// Erasing can drop the last reference, and the object's fields are written afterwards, so the
// caller must hold a shared pointer to it, as SweepDestroyed does.
void World::Detach(GameObject& object) {
  auto remove = [&](std::vector<std::shared_ptr<GameObject>>& list) {
    std::erase_if(list, [&](auto& o) { return o.get() == &object; });
  };
  ShapeChanged();
  if (object.parent_) {
    remove(object.parent_->children_);
  } else {
    remove(sceneRoots_);
    remove(keptRoots_);
    if (populateTarget_) remove(*populateTarget_);
  }
  object.parent_ = nullptr;
  object.keptRoot_ = false;
}

// Visits parents before children, scene roots before kept roots, and skips a destroyed object with
// its whole subtree. A visit that returns false ends the entire walk. Loops go by index so that
// objects added by a visit do not invalidate them. Roots of a scene still being built are not
// visited.
void World::ForEachObject(const std::function<bool(GameObject&)>& visit) const {
  std::function<bool(GameObject&)> walk = [&](GameObject& o) {
    if (o.destroyed_) return true;
    if (!visit(o)) return false;
    for (std::size_t i = 0; i < o.children_.size(); ++i)
      if (!walk(*o.children_[i])) return false;
    return true;
  };
  for (auto* roots : {&sceneRoots_, &keptRoots_})
    for (std::size_t i = 0; i < roots->size(); ++i)
      if (!walk(*(*roots)[i])) return;
}

void World::OnComponentAttached(Component& component, const FrameRuns& runs) {
  // A scene's components get the hooks once the whole scene is built (CarryOutSceneLoad).
  if (!populating_) RunCreationHooks(component);
  // Listed before Awake runs, so components that Awake itself attaches come later in the frame
  // order.
  if (runs.update) updaters_.push_back({&component, runs.update});
  if (runs.lateUpdate) lateUpdaters_.push_back({&component, runs.lateUpdate});
  if (runs.fixedUpdate) fixedUpdaters_.push_back({&component, runs.fixedUpdate});
  GameObject& object = component.gameObject();
  if (!populating_ && object.activeInHierarchy_) {
    Awaken(component);
    // Tested after Awake, which may have disabled its own component.
    if (component.enabled_) EnableComponent(component);
  }
}

// awoken_ is set before the call, so an Awake that switches its object off and on does not run
// twice. The flag also decides whether the component later gets OnDestroy and contact callbacks.
void World::Awaken(Component& component) {
  if (component.awoken_) return;
  component.awoken_ = true;
  Guard(&component, "Awake", [&] { component.Awake(); });
}

void World::RunCreationHooks(Component& component) {
  for (auto& hook : creationHooks_) Guard(&component, "override", [&] { hook(component); });
}

void World::EnableComponent(Component& component) {
  if (component.enabledCalled_ || component.destroyed_) return;
  // Pairs the callbacks: OnEnable is not repeated until DisableComponent has cleared the flag, and
  // OnDisable runs only after an OnEnable.
  component.enabledCalled_ = true;
  Guard(&component, "OnEnable", [&] { component.OnEnable(); });
  // Checked after OnEnable, which may have switched the component or its object off. started_
  // keeps Start to once in a lifetime, and startQueued_ keeps the component from being queued
  // twice.
  if (!component.started_ && !component.startQueued_ && component.isActiveAndEnabled()) {
    component.startQueued_ = true;
    startQueue_.push_back(&component);
  }
}

void World::DisableComponent(Component& component) {
  if (!component.enabledCalled_) return;
  component.enabledCalled_ = false;
  Guard(&component, "OnDisable", [&] { component.OnDisable(); });
}

// Expects enabled_ to hold the new value already. On an inactive object no callback runs until
// RefreshActive activates it. Unlike deactivating the object, disabling a component does not stop
// its routines here.
void World::OnEnabledChanged(Component& component) {
  RefreshLive(component);
  if (populating_ || !component.object_->activeInHierarchy_) return;
  if (component.enabled_) {
    Awaken(component);
    if (component.enabled_) EnableComponent(component);
  } else {
    DisableComponent(component);
  }
}

void World::OnActiveChanged(GameObject& object) {
  if (populating_) return;
  bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
  object.RefreshActive(parentActive);
}

// Sets the effective state from the parent, the object's own switch and destruction, with
// components handled before children. An unchanged result ends the walk: if a parent is switched
// on while its child is switched off, the child stays inactive and nothing below it is touched.
void GameObject::RefreshActive(bool parentActive) {
  bool nowActive = parentActive && activeSelf_ && !destroyed_;
  if (nowActive == activeInHierarchy_) return;
  activeInHierarchy_ = nowActive;
  // Copies: callbacks may add components or children while this runs.
  auto components = components_;
  for (auto& c : components) {
    if (c.get() == transform_ || c->destroyed_) continue;
    World::RefreshLive(*c);
    if (nowActive) {
      world_.Awaken(*c);
      // Both flags are read again because Awake, just above, can disable the component or
      // deactivate the object.
      if (c->enabled_ && activeInHierarchy_) world_.EnableComponent(*c);
    } else {
      world_.DisableComponent(*c);
      c->StopAllCoroutines();  // an inactive object runs no routines
    }
  }
  if (activeInHierarchy_ != nowActive) return;  // a callback switched this object again
  auto children = children_;
  for (auto& child : children) child->RefreshActive(activeInHierarchy_);
}

void World::ActivateNewObjects(const std::vector<std::shared_ptr<GameObject>>& roots) {
  // All objects of the new scene are created and enabled before any of them starts. A copy:
  // a root may keep itself across loads while this runs.
  auto copy = roots;
  for (auto& root : copy) root->RefreshActive(true);
}

// Only marks and queues: the object stays alive and usable until SweepDestroyed. The flag keeps a
// second request from queuing it twice.
void World::RequestDestroy(GameObject& object) {
  if (object.destroyRequested_ || object.destroyed_) return;
  object.destroyRequested_ = true;
  destroyQueue_.push_back(&object);
}

void World::RequestDestroy(Component& component) {
  if (component.destroyRequested_ || component.destroyed_) return;
  if (&component == &component.gameObject().transform()) return;  // the transform goes with its object
  component.destroyRequested_ = true;
  componentDestroyQueue_.push_back(&component);
}

void World::Keep(GameObject& object) {
  if (object.parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects.");
    return;
  }
  if (object.keptRoot_) return;
  // Looks among the current scene's roots, then among those of a scene being built. A root of a
  // scene being unloaded is in neither list and is left alone.
  auto it = std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](auto& o) { return o.get() == &object; });
  if (it == sceneRoots_.end() && populateTarget_) {
    it = std::find_if(populateTarget_->begin(), populateTarget_->end(), [&](auto& o) { return o.get() == &object; });
    if (it == populateTarget_->end()) return;
    // Copied into the kept list before the erase, so the object has an owner throughout.
    keptRoots_.push_back(*it);
    populateTarget_->erase(it);
  } else if (it != sceneRoots_.end()) {
    keptRoots_.push_back(*it);
    sceneRoots_.erase(it);
  } else {
    return;
  }
  ShapeChanged();
  object.keptRoot_ = true;
}

// Calls OnDisable, then OnDestroy if the component ever awoke, and only then marks it destroyed.
// Memory is not released here, as the frame lists may still point at it; componentsDestroyed_
// tells SweepDestroyed to purge them.
void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  DisableComponent(c);
  c.StopAllCoroutines();
  if (c.awoken_) Guard(&c, "OnDestroy", [&] { c.OnDestroy(); });
  // Stopped a second time because OnDestroy can start routines while destroyed_ is still false.
  c.StopAllCoroutines();
  c.destroyed_ = true;
  c.live_ = false;
  ShapeChanged();
  componentsDestroyed_ = true;
  if (auto* collider = dynamic_cast<Collider*>(&c); collider && physics_) physics_->ColliderChanged(*collider, false);
}

// Goes through components, then children, then the object itself. The transform is marked last, so
// it is not yet destroyed during the other components' callbacks. The object stays linked to its
// parent until the caller detaches or releases it.
void World::DestroyNow(GameObject& object) {
  if (object.destroyed_) return;
  auto components = object.components_;
  for (auto& c : components)
    if (c.get() != object.transform_) DestroyComponentNow(*c);
  auto children = object.children_;
  for (auto& child : children) DestroyNow(*child);
  object.destroyed_ = true;
  object.activeInHierarchy_ = false;
  object.transform_->destroyed_ = true;
  ShapeChanged();
}

void World::SweepDestroyed() {
  // Keep what is released alive until no list points at it any more.
  std::vector<std::shared_ptr<GameObject>> objects;
  std::vector<std::shared_ptr<Component>> components;
  // Loops because an OnDestroy can request further destruction, which is then carried out in the
  // same sweep.
  while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
    auto queue = std::move(componentDestroyQueue_);
    componentDestroyQueue_.clear();
    for (Component* c : queue) {
      if (c->destroyed_) continue;
      DestroyComponentNow(*c);
      auto& list = c->object_->components_;
      auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        components.push_back(*it);
        list.erase(it);
        ShapeChanged();
      }
    }
    auto objectQueue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (GameObject* o : objectQueue) {
      if (o->destroyed_) continue;
      // Detach drops the tree's reference and then writes to the object, so this pointer has to
      // keep it alive. It also keeps children destroyed along with it readable if they are queued
      // themselves.
      auto self = o->shared_from_this();
      DestroyNow(*o);
      Detach(*o);
      objects.push_back(std::move(self));
    }
  }
  // Also catches components destroyed by a scene unload or the world's end.
  if (componentsDestroyed_) {
    componentsDestroyed_ = false;
    for (auto* list : {&updaters_, &lateUpdaters_, &fixedUpdaters_})
      std::erase_if(*list, [](const FrameEntry& e) { return e.component->destroyed_; });
    std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
  }
}

// ---- scenes ------------------------------------------------------------------------------------

bool World::LoadScene(std::string_view name) {
  // If names repeat in the build list, the first match is loaded.
  for (std::size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i].name == name) return LoadScene(static_cast<int>(i));
  Log::Error(fmt::format("Scene '{}' couldn't be loaded because it is not in the build list.", name));
  return false;
}

bool World::LoadScene(int buildIndex) {
  if (buildIndex < 0 || static_cast<std::size_t>(buildIndex) >= buildList_.size()) {
    Log::Error(fmt::format("Cannot load scene: build index {} is not in the build list.", buildIndex));
    return false;
  }
  // Loads at once only before both Launch and the first frame. Otherwise the request waits for the
  // end of a Tick, and a later request replaces an earlier one. True means the index was accepted,
  // not that the scene was built.
  if (frame_ < 0 && !launched_) {
    CarryOutSceneLoad(buildIndex);
  } else {
    pendingScene_ = buildIndex;
  }
  return true;
}

std::string World::activeSceneName() const {
  if (activeScene_ < 0 || static_cast<std::size_t>(activeScene_) >= buildList_.size()) return "";
  return buildList_[static_cast<std::size_t>(activeScene_)].name;
}

namespace {

// Matches names from index on and goes back to try the next child of the same name when one leads
// nowhere. With two children called "Arm", only the second holding "Hand", the path "Arm/Hand"
// still finds it. A ".." steps up to the parent and fails at a root.
GameObject* Walk(GameObject* object, const std::vector<std::string_view>& names, std::size_t index) {
  if (index == names.size()) return object;
  std::string_view name = names[index];
  if (name == "..") {
    GameObject* parent = object->parent().get();
    return parent ? Walk(parent, names, index + 1) : nullptr;
  }
  for (auto& child : object->children())
    if (IsAlive(child.get()) && child->name() == name)
      if (GameObject* found = Walk(child.get(), names, index + 1)) return found;
  return nullptr;
}

}  // namespace

// Splits the path at slashes and matches the first name against roots only, so a leading ".." is
// no step upwards but a name to look for.
GameObject* World::FindObject(std::string_view path) const {
  std::vector<std::string_view> names;
  for (std::size_t start = 0;;) {
    std::size_t slash = path.find('/', start);
    names.push_back(path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  const std::vector<std::shared_ptr<GameObject>> none;
  // Roots of a scene being built come first, so a path used during the build finds the new object
  // before one of the same name in the old scene.
  for (auto* roots : {populateTarget_ ? populateTarget_ : &none, &sceneRoots_, &keptRoots_})
    for (auto& root : *roots)
      if (IsAlive(root.get()) && root->name() == names[0])
        if (GameObject* found = Walk(root.get(), names, 1)) return found;
  return nullptr;
}

// The index must be valid, as it is used unchecked. Call it only when no frame list is being
// walked, because its sweeps erase entries from them.
void World::CarryOutSceneLoad(int index) {
  const auto& definition = buildList_[static_cast<std::size_t>(index)];
  // Build the new scene first: one that fails to build leaves the current scene in place.
  std::vector<std::shared_ptr<GameObject>> newRoots;
  std::size_t keptBefore = keptRoots_.size();  // roots kept by the build itself are new objects too
  // From here on, objects without a parent are collected in newRoots, and the lifecycle callbacks
  // are held back until populating_ is cleared.
  populateTarget_ = &newRoots;
  populating_ = true;
  ShapeChanged();
  bool built = Guard(nullptr, "LoadScene " + definition.name, [&] {
    if (definition.populate) definition.populate(*this);
  });
  populating_ = false;
  populateTarget_ = nullptr;
  ShapeChanged();
  if (!built) {
    // Undoes what the failed build kept: with two kept roots before and three now, the one at
    // index 2 joins the roots to be destroyed and the list shrinks back to two.
    for (std::size_t i = keptBefore; i < keptRoots_.size(); ++i) newRoots.push_back(keptRoots_[i]);
    keptRoots_.resize(keptBefore);
    ShapeChanged();
    for (auto& root : newRoots) DestroyNow(*root);
    SweepDestroyed();
    return;
  }

  auto oldRoots = std::move(sceneRoots_);
  sceneRoots_.clear();
  ShapeChanged();
  for (auto& root : oldRoots) DestroyNow(*root);
  // oldRoots must outlive this sweep, which still reads the old components through the frame lists
  // while purging them.
  SweepDestroyed();
  oldRoots.clear();

  activeScene_ = index;
  timeHeld_ = false;  // a pause belongs to the scene it was taken in
  sceneRoots_ = newRoots;
  ShapeChanged();
  // Roots the build kept are not in sceneRoots_ but are just as new, so they join the list that
  // gets the hooks and the activation.
  newRoots.insert(newRoots.end(), keptRoots_.begin() + static_cast<long>(keptBefore), keptRoots_.end());
  // Every new component, on an active object or not, is created now: with the scene's values
  // set and the new scene in place (hooks may resolve paths in it), before any Awake.
  if (!creationHooks_.empty()) {
    std::function<void(GameObject&)> create = [&](GameObject& o) {
      // Copies of both lists, since a hook may add components or children.
      for (auto& c : std::vector(o.components_)) RunCreationHooks(*c);
      for (auto& child : std::vector(o.children_)) create(*child);
    };
    for (auto& root : newRoots) create(*root);
  }
  ActivateNewObjects(newRoots);
}

// ---- callbacks at frame boundaries --------------------------------------------------------------

void World::Post(std::string label, std::function<void()> fn) {
  // Lets other threads hand work to the world: the callback runs in a later RunPosted, on the
  // thread that calls Tick.
  std::lock_guard lock(postedMutex_);
  posted_.emplace_back(std::move(label), std::move(fn));
}

void World::PostAfterRealtime(double seconds, std::string label, std::function<void()> fn) {
  // Takes no lock, unlike Post, so call it on the thread that runs the world.
  timers_.push_back({unscaledTime_ + seconds, ++timerCounter_, std::move(label), std::move(fn)});
  std::push_heap(timers_.begin(), timers_.end(), std::greater<>{});
}

// ---- physics contacts ----------------------------------------------------------------------------

namespace {
template <class Deliver>
void DeliverToObject(World& world, GameObject& object, Collider& other, std::string_view callback, Deliver deliver) {
  if (!IsAlive(&object) || !object.activeInHierarchy()) return;
  // A copy, because a callback can add or remove components on this object.
  auto components = object.components();
  for (auto& c : components) {
    // Disabling a component stops its frame calls, not what the physics reports to its object.
    if (!c->awoken() || c->destroyed()) continue;
    world.Guard(c.get(), callback, [&] { deliver(*c, other); });
  }
}

// The object of the rigid body a collider is part of: its own object or the nearest parent
// with one: a machine's parts (a bucket, a boom) report their contacts to the machine.
Ref<GameObject> BodyObject(Collider& collider) {
  for (auto o = Ref<GameObject>(&collider.gameObject()); o; o = o->parent())
    if (o->GetComponent<Rigidbody>()) return o;
  return {};
}

// Tells each collider's object, and its body's object if that is a different one. For a bucket
// under a machine's body touching a crate with its own body, the bucket hears first, then the
// machine, then the crate, once.
template <class Deliver>
void DeliverContact(World& world, Collider& a, Collider& b, std::string_view callback, Deliver deliver) {
  // Checked before each later delivery, since an earlier callback may have destroyed either
  // collider.
  Ref<Collider> ra(&a), rb(&b);
  Ref<GameObject> bodyA = BodyObject(a), bodyB = BodyObject(b);
  DeliverToObject(world, a.gameObject(), b, callback, deliver);
  if (bodyA && bodyA.get() != &a.gameObject() && ra && rb) DeliverToObject(world, *bodyA, b, callback, deliver);
  if (ra && rb) DeliverToObject(world, b.gameObject(), a, callback, deliver);
  if (bodyB && bodyB.get() != &b.gameObject() && ra && rb) DeliverToObject(world, *bodyB, a, callback, deliver);
}
}  // namespace

void World::DeliverTriggerEnter(Collider& a, Collider& b) {
  DeliverContact(*this, a, b, "OnTriggerEnter", [](Component& c, Collider& o) { c.OnTriggerEnter(o); });
}

void World::DeliverTriggerExit(Collider& a, Collider& b) {
  DeliverContact(*this, a, b, "OnTriggerExit", [](Component& c, Collider& o) { c.OnTriggerExit(o); });
}

// ---- errors --------------------------------------------------------------------------------------

void World::ReportError(const Component* component, std::string_view callback, const std::exception& e) noexcept {
  // The function is noexcept, so an exception from formatting or logging would end the program; it
  // is swallowed and the report is lost.
  try {
    if (component)
      Log::Error(fmt::format("{} ({}.{} on '{}')", DescribeError(e), component->typeName(), callback,
                             component->gameObject().name()));
    else
      Log::Error(fmt::format("{} ({})", DescribeError(e), callback));
  } catch (...) {}
}

// For thrown values that do not derive from std::exception and so carry no message to describe.
void World::ReportUnknownError(const Component* component, std::string_view callback) noexcept {
  try {
    if (component)
      Log::Error(fmt::format("Unknown error ({}.{} on '{}')", component->typeName(), callback,
                             component->gameObject().name()));
    else
      Log::Error(fmt::format("Unknown error ({})", callback));
  } catch (...) {}
}

}  // namespace engine
