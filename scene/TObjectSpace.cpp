#include "scene/TObjectSpace.h"

#include "scene/SceneServices.h"

TGameSpace* ObjectSpaceParent(TGameSpace* space) {
  (void)space;
  return nullptr;
}

std::string ObjectSpaceName(TGameSpace* space) {
  (void)space;
  return std::string();
}

void ObjectSpacePlaySound(TGameSpace* space, const std::string& name) {
  (void)space;
  ScenePlaySound(name);
}

int ObjectSpaceKind(TGameSpace* space) {
  (void)space;
  return 0;
}

float ObjectSpaceOffsetX(TGameSpace* space) {
  (void)space;
  return 0.0f;
}

float ObjectSpaceOffsetY(TGameSpace* space) {
  (void)space;
  return 0.0f;
}

TExecuterRoom* ObjectSpaceAsExecuterRoom(TGameSpace* space) {
  (void)space;
  return nullptr;
}
