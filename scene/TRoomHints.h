// The room's hint: the object that needs the player next (a hint target) gets a hint effect, the
// object that holds the tool it needs gets another, and a room with nothing left to do shows
// the pulsing back arrow instead (when its "canshowbackhint" allows). The hint effects are the
// space's transient effects: target hint mEffectA, holder hint mEffectB; they end by
// themselves and the space deletes them.
//
// The highlight drawn on objects is the game's (it needs the board effects); the game installs
// its maker with SetHintEffectMaker. Without one no highlight is made, and the rest (sounds,
// the back arrow, the answers) is unchanged.
#pragma once

#include <cstdint>
#include <functional>

class DrawObject;
class TGameSpace;
class TObject;
class TRoom;

using THintEffectMaker = std::function<DrawObject*(int32_t x, int32_t y, TObject* target)>;
void SetHintEffectMaker(THintEffectMaker maker);

// The object's centre plus its hint offset ("hpx", "hpy").
void GetHintPosition(TObject* object, int32_t& x, int32_t& y);
// The object that holds the tool of the target's first tools entry: the first object of the
// draw list that has tool rules and accepts the tool; failing that, the last descendant found
// that accepts it (a later object finding none keeps it). Null without tools entries.
TObject* FindHintHolder(TGameSpace& room, TObject* target);
// Shows a hint in the room (in its open pocket when one is open). Answers whether there is
// work left here (false when the target leads to a room that has hint targets of its own).
bool ShowRoomHint(TRoom& room);
// The back arrow at ("back_hint_x", "back_hint_y") for 6 s, with the sound "hint".
void ShowRoomBackHint(TRoom& room);
