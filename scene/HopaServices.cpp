/*
 * Gives the hidden-object services their bodies: linear name lookups over rooms, collections and
 * collection items, the process-wide profile pointer, and the text of a play-time counter.
 */
#include "scene/HopaServices.h"

#include <cmath>

#include "app/TTermTable.h"
#include "scene/TGameSpace.h"

TGameSpace* TRoomsManager::FindRoom(const std::string& name) const {
  // The current room may itself be null.
  if (name.empty()) return mCurrentRoom;
  // Null rooms are skipped, and the first match in list order wins.
  for (TGameSpace* room : mRooms) {
    if (room && room->mName == name) return room;
  }
  return nullptr;
}

namespace {
THopaBaseUserInfo* gHopaUserInfo = nullptr;
}

THopaBaseUserInfo* GetHopaUserInfo() { return gHopaUserInfo; }
void SetHopaUserInfo(THopaBaseUserInfo* profile) { gHopaUserInfo = profile; }

std::wstring GetPlayTimeText(const THopaBaseUserInfo& profile) {
  std::wstring text;
  FormatDuration(text, (profile.mModeFlags & 1) ? profile.mPlayTimeSecond : profile.mPlayTime, false);
  return text;
}

void FormatDuration(std::wstring& out, const TStopwatch& counter, bool japanese) {
  const double seconds = counter.mSeconds;
  int64_t t = 0;
  // NaN fails both comparisons and counts as 0. For example, 3725.9 seconds truncates to 3725,
  // giving h=1, m=2, s=5 and "1 hours, 2 minutes, 5 secundes" with the table's words.
  if (seconds > -2147483648.0f && seconds < 2147483648.0f) t = static_cast<int64_t>(std::trunc(seconds));
  const int64_t h = t / 3600;
  const int64_t m = (t / 60) % 60;
  // Integer division truncates toward zero, so -75 seconds gives 0, -1 and -15.
  const int64_t s = t % 60;
  TTermTable* terms = GetTermTable();
  const std::wstring separator = japanese ? L" " : L", ";
  out = std::to_wstring(h) + L" " + terms->GetTerm("hours") + separator + std::to_wstring(m) + L" " +
        terms->GetTerm("minutes") + separator + std::to_wstring(s) + L" " + terms->GetTerm("secundes");
}

const THopaCollection* FindCollection(const std::vector<THopaCollection*>& collections,
                                      const std::string& name) {
  for (const THopaCollection* collection : collections) {
    if (collection && collection->mName == name) return collection;
  }
  return nullptr;
}

const THopaCollectionItem* FindCollectionItem(const std::vector<THopaCollection*>& collections,
                                              const std::string& name) {
  // Collections are searched in order, then each one's items in order. The first item with the
  // name wins, and null collections and items are skipped.
  for (const THopaCollection* collection : collections) {
    if (!collection) continue;
    for (const THopaCollectionItem* item : collection->mItems) {
      if (item && item->mName == name) return item;
    }
  }
  return nullptr;
}
