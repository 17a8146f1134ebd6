// The vocabulary of scene object kinds: every type string a room description may name, with
// the kind number (GetType) of the class it builds. Rows whose kind this library builds carry
// a creator and are registered with the object factory; the others are known but make no
// object yet (the factory answers null and logs the string, like any unknown one).
#pragma once

#include <cstdint>
#include <vector>

#include "scene/TObjectFactory.h"

struct TSceneKindRow {
  const char* mType;        // exact, case-sensitive
  int32_t mKind;            // what GetType answers
  const char* mClass;       // the class the string builds
  TObjectCreator mCreator;  // null: not built yet
};

// All rows, in the factory's order of tests.
const std::vector<TSceneKindRow>& GetSceneKindTable();
// The row of exactly this string, or null.
const TSceneKindRow* FindSceneKindRow(const char* type);

// Registers every row that has a creator with the current object factory (made when none
// exists). Calling it again registers nothing twice. Linking this library is enough: the global
// factory (GetObjectFactory) runs it on every factory it makes.
void RegisterSceneKinds();
void RegisterSceneKinds(TObjectFactory& factory);

// True once this library's registrar is handed to the object factory (at start-up). The build
// names this symbol to the linker so the registrar is linked into every program that links
// the kinds.
extern "C" bool VendiraSceneKindsLinked();
