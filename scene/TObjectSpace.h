// What a scene object asks of the game space that owns it, in one place: the enclosing space,
// the space's name (the save key's prefix), its sound player, its kind and the offset by which
// it moves its objects.
#pragma once

#include <string>

class TExecuterRoom;
class TGameSpace;

TGameSpace* ObjectSpaceParent(TGameSpace* space);
// The outermost space above `space` (TGameSpace::OutermostSpace).
TGameSpace* ObjectSpaceOutermost(TGameSpace* space);
std::string ObjectSpaceName(TGameSpace* space);
void ObjectSpacePlaySound(TGameSpace* space, const std::string& name);
int ObjectSpaceKind(TGameSpace* space);
float ObjectSpaceOffsetX(TGameSpace* space);
float ObjectSpaceOffsetY(TGameSpace* space);
// The room part the item executers use, or null when the space is not such a room.
TExecuterRoom* ObjectSpaceAsExecuterRoom(TGameSpace* space);
