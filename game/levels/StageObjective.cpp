/*
 * Puts a stage's text in the shared label on enable, and on disable empties and hides the label
 * only if that text is still there.
 */
#include "game/levels/StageObjective.h"

namespace game {

void StageObjective::OnEnable() {
  if (!objective) return;
  objective->text = text;
  objective->gameObject().SetActive(true);
}

void StageObjective::OnDisable() {
  // If stage B writes its line before stage A is disabled, the texts differ and B's line stays.
  if (!objective || objective->text != text) return;
  objective->text.clear();
  objective->gameObject().SetActive(false);
}

void RegisterStageObjective(engine::reflect::Registry& registry) {
  registry.Component<StageObjective>("StageObjective")
      .Field("objective", &StageObjective::objective)
      .Field("text", &StageObjective::text);
}

}  // namespace game
