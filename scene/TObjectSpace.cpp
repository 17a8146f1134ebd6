/*
 * Forwards a scene object's questions to its owning game space, checking for null first. Without a
 * space each function returns null, an empty name, kind 0 or offset 0, or plays no sound. The room
 * lookup is a dynamic_cast, so it is null for any space that is not a TExecuterRoom.
 */
#include "scene/TObjectSpace.h"

#include "scene/TExecuter.h"
#include "scene/TGameSpace.h"

TGameSpace* ObjectSpaceParent(TGameSpace* space) { return space ? space->mParentSpace : nullptr; }

TGameSpace* ObjectSpaceOutermost(TGameSpace* space) { return space ? space->OutermostSpace() : nullptr; }

std::string ObjectSpaceName(TGameSpace* space) { return space ? space->mName : std::string(); }

void ObjectSpacePlaySound(TGameSpace* space, const std::string& name) {
  if (space) space->PlaySound(name);
}

int ObjectSpaceKind(TGameSpace* space) { return space ? space->GetSpaceKind() : 0; }

float ObjectSpaceOffsetX(TGameSpace* space) { return space ? space->GetObjectsOffsetX() : 0.0f; }

float ObjectSpaceOffsetY(TGameSpace* space) { return space ? space->GetObjectsOffsetY() : 0.0f; }

TExecuterRoom* ObjectSpaceAsExecuterRoom(TGameSpace* space) { return dynamic_cast<TExecuterRoom*>(space); }
