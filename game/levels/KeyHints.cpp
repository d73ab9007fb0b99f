/*
 * Switches its own object off if no keyboard is present.
 */
#include "game/levels/KeyHints.h"

namespace game {

// Checked only on enabling: a keyboard attached later changes nothing by itself.
void KeyHints::OnEnable() {
  if (!engine::Input::keyboardPresent()) gameObject().SetActive(false);
}

void RegisterKeyHints(engine::reflect::Registry& registry) { registry.Component<KeyHints>("KeyHints"); }

}  // namespace game
