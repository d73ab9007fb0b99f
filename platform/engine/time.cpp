/*
 * Forwards time queries and changes to the current World, which holds the state, and measures real
 * frame times from the steady clock. The World is looked up on each call, so no value is kept
 * across a change of world.
 */
#include "time.h"

#include <chrono>

#include "world.h"

namespace engine {

double Time::time() { return World::Current().time(); }
double Time::unscaledTime() { return World::Current().unscaledTime(); }
float Time::unscaledDeltaTime() { return World::Current().unscaledDeltaTime(); }
float Time::fixedDeltaTime() { return World::Current().fixedDeltaTime(); }
float Time::timeScale() { return World::Current().timeScale(); }
void Time::SetTimeScale(float scale) { World::Current().SetTimeScale(scale); }
void Time::HoldStopped(bool held) { World::Current().HoldTimeStopped(held); }
bool Time::heldStopped() { return World::Current().timeHeldStopped(); }
long long Time::frameCount() { return World::Current().frameCount(); }
bool Time::inFixedStep() { return World::Current().inFixedStep(); }

namespace {
double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

RealClock::RealClock() : last_(NowSeconds()) {}

// The first call measures from construction, later ones from the call before; the steady clock
// keeps the result from going negative.
double RealClock::NextFrameDelta() {
  double now = NowSeconds();
  double delta = now - last_;
  last_ = now;
  return delta;
}

}  // namespace engine
