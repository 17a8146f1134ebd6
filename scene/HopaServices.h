// The services of a surrounding hidden-object game: a typed view of the player profile with its
// play-time counters, the text of the time played, name lookups in the player's collections and
// the room lookup of a rooms manager. This game never has a hidden-object profile, a collections
// service or a rooms manager: GetHopaUserInfo answers null, and the lookups are only reached by
// a host that supplies what they read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/TStopwatch.h"

class TGameSpace;

// The parts of a hidden-object player profile the scene reads.
class THopaBaseUserInfo {
 public:
  virtual ~THopaBaseUserInfo() = default;
  int32_t mModeFlags = 0;  // bit 0 selects the second play-time counter
  bool mTipsEnabled = true;  // the tip panel shows tips
  TStopwatch mPlayTime;
  TStopwatch mPlayTimeSecond;
};

struct THopaCollectionItem {
  std::string mName;
};

struct THopaCollection {
  std::string mName;
  std::vector<THopaCollectionItem*> mItems;  // not owned
};

// The rooms of a hidden-object game and its current room.
class TRoomsManager {
 public:
  virtual ~TRoomsManager() = default;
  // An empty name gives the current room; otherwise the first room whose name is `name`.
  TGameSpace* FindRoom(const std::string& name) const;

  std::vector<TGameSpace*> mRooms;  // not owned
  TGameSpace* mCurrentRoom = nullptr;
};

// The current profile as a hidden-object profile: null unless a hidden-object shell installs
// one (the game's profile never is one).
THopaBaseUserInfo* GetHopaUserInfo();
// Installs the shell's profile (not owned; null removes it).
void SetHopaUserInfo(THopaBaseUserInfo* profile);
// The time played: the first counter when bit 0 of the mode flags is clear, else the second.
std::wstring GetPlayTimeText(const THopaBaseUserInfo& profile);
// "H hours, M minutes, S secundes" with the words from the term table ("hours", "minutes",
// "secundes"); the counter is truncated to whole seconds and the hours are not wrapped. With
// `japanese` the groups are joined by blanks instead of ", ". Values no int32 holds count as 0.
void FormatDuration(std::wstring& out, const TStopwatch& counter, bool japanese = false);
const THopaCollection* FindCollection(const std::vector<THopaCollection*>& collections,
                                      const std::string& name);
const THopaCollectionItem* FindCollectionItem(const std::vector<THopaCollection*>& collections,
                                              const std::string& name);
