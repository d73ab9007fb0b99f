// Registers every game component type with the reflection registry, subsystem by subsystem.
//
// The registered names, field names and operation names (`Mainmanu`, `Victroypnl`,
// `ExcivtorControllar`, `LevelFnction`, ...) are the game designers' own spelling, and the scene
// files and scenarios name components, fields and bindings by them: they are not typos to
// correct. Renaming one breaks every scene that uses it.
//
// File naming in game code (game/, ui/, ads/, services/): a component lives in a header and a
// source named exactly as its class (`ExcivtorControllar.h`, `wheelLoader.cpp`); a folder's own
// plumbing is in lower case (`register.cpp`, `staging.h`).
#pragma once

#include "platform/engine/reflect.h"

namespace game {

void RegisterAll(engine::reflect::Registry& registry);

// One per subsystem, each in its folder's register.cpp.
void RegisterShell(engine::reflect::Registry& registry);
void RegisterLevels(engine::reflect::Registry& registry);
void RegisterVehicles(engine::reflect::Registry& registry);

}  // namespace game
