// The vehicle package in the scenario language: `drive VEHICLE to TARGET [within S]` hands the
// vehicle to its autopilot, which steers, throttles and brakes through the vehicle's own
// inputs, and runs frames until the vehicle is within 2 m of the target (on the ground plane)
// or the target is gone (a trigger zone consumed on contact).
#include <cmath>

#include <fmt/format.h>

#include "app/runner/args.h"
#include "app/runner/extensions.h"
#include "app/runner/run.h"
#include "app/runner/target.h"
#include "platform/engine/transform.h"
#include "platform/vehicle/vehicle_controller.h"

namespace runner {

namespace {

constexpr float kArrivalRadius = 2.0f;

Action Drive(ArgReader& args) {
  Target vehicle = args.ReadTarget("vehicle");
  if (!args.TakeWord("to")) args.Fail("expected \"to\" after the vehicle");
  Target target = args.ReadTarget("target");
  double within = 60;
  if (args.TakeWord("within")) within = args.Seconds("seconds after within");
  args.End();
  return [vehicle, target, within](Run& run) {
    std::string problem;
    engine::GameObject* carObject = vehicle.Resolve(run.world(), &problem);
    if (!carObject) return run.Fail(problem);
    auto car = carObject->GetComponent<engine::vehicle::VehicleController>();
    if (!car) return run.Fail(fmt::format("{}: no vehicle controller on it", vehicle.text()));
    engine::GameObject* goalObject = target.Resolve(run.world(), &problem);
    if (!goalObject) return run.Fail(problem);
    engine::Ref<engine::GameObject> goal(goalObject);
    car->DriveTo(goal, kArrivalRadius);

    long long deadline = run.FrameAfter(within);
    while (run.Frame()) {
      if (!car) return run.Fail(fmt::format("{}: the vehicle was destroyed", vehicle.text()));
      if (car->autopilotArrived()) return;
      if (run.frame() >= deadline) {
        car->StopAutopilot();
        std::string where = "gone";
        if (goal) {
          glm::vec3 off = goal->transform().position() - car->transform().position();
          where = fmt::format("{:.3f} m away", std::sqrt(off.x * off.x + off.z * off.z));
        }
        return run.Fail(
            fmt::format("drive {} to {}: not reached within {} s ({})", vehicle.text(), target.text(), within, where));
      }
    }
  };
}

}  // namespace

void RegisterVehicleExtensions(Extensions& x) { x.AddCommand("drive", {.parse = Drive, .advancesTime = true}); }

}  // namespace runner
