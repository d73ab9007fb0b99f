// The analytics stand-in in the scenario language: the command `analytics deps` and the values
// `analytics count` and `analytics last`. Each run starts with a fresh stand-in whose outbox is in
// the run's data folder.
#include "app/runner/args.h"
#include "app/runner/extensions.h"
#include "app/runner/reading.h"
#include "app/runner/run.h"
#include "platform/analytics_sdk/analytics.h"

namespace runner {

void RegisterAnalyticsExtensions(Extensions& x) {
  // analytics deps available|unavailable [KIND] [after S]
  x.AddCommand("analytics", {.parse = [](ArgReader& args) -> Action {
                 args.OneOf("analytics setting", {"deps"});
                 std::string answer = args.OneOf("dependency answer", {"available", "unavailable"});
                 analytics::DependencyBehaviour behaviour;
                 behaviour.status = analytics::DependencyStatus::Available;
                 if (answer == "unavailable") {
                   behaviour.status = analytics::DependencyStatus::UnavailableOther;
                   if (!args.AtEnd() && !args.Peek().quoted && args.Peek().text != "after") {
                     auto kind = analytics::ParseStatusWord(args.Peek().text);
                     if (!kind || *kind == analytics::DependencyStatus::Available)
                       args.Fail("unknown unavailable kind '" + args.Peek().text +
                                 "' (disabled, invalid, missing, permission, updating, update-required, other)");
                     behaviour.status = *kind;
                     args.Next("unavailable kind");
                   }
                 }
                 if (args.TakeWord("after")) behaviour.delaySeconds = args.Seconds("delay after 'after'");
                 args.End();
                 return [behaviour](Run&) { analytics::ConfigureDependencies(behaviour); };
               }});

  // analytics count | analytics last
  x.AddValue("analytics", [](ArgReader& args) -> Evaluator {
    std::string what = args.OneOf("analytics value", {"count", "last"});
    args.End();
    if (what == "count")
      return [](Run&) { return Reading::Int(static_cast<long long>(analytics::Records().events.size())); };
    return [](Run&) {
      const auto& events = analytics::Records().events;
      return Reading::Text(events.empty() ? std::string("none") : analytics::Describe(events.back()));
    };
  });

  x.AddRunSetup([](Run& run) {
    analytics::Reset();
    analytics::SetDataFolder(run.dataDir());
  });
}

}  // namespace runner
