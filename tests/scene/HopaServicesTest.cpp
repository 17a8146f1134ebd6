/*
 * Checks duration text from a stopwatch, the play-time counter that a profile's mode flags select,
 * and name lookups that return the first match or null.
 */
#include "scene/HopaServices.h"

#include <gtest/gtest.h>

#include "app/TTermTable.h"
#include "scene/TRoom.h"

namespace {
// Formats a stopwatch holding only the given seconds, with the default separators.
std::wstring Duration(float seconds) {
  TStopwatch counter;
  counter.mSeconds = seconds;
  std::wstring text;
  FormatDuration(text, counter);
  return text;
}
}  // namespace

TEST(HopaServices, DurationsAreTruncatedAndHoursNotWrapped) {
  DeleteTermTable(false);
  const struct {
    float seconds;
    const wchar_t* text;
  } cases[] = {
      {3725.0f, L"1 hours, 2 minutes, 5 secundes"},   {59.9f, L"0 hours, 0 minutes, 59 secundes"},
      {86400.0f, L"24 hours, 0 minutes, 0 secundes"}, {0.0f, L"0 hours, 0 minutes, 0 secundes"},
      {1e30f, L"0 hours, 0 minutes, 0 secundes"},
  };
  // 3725 s splits as 3600 + 120 + 5; 59.9 s truncates to 59 rather than rounding; 86400 s stays 24
  // hours.
  for (const auto& c : cases) EXPECT_EQ(Duration(c.seconds), c.text) << c.seconds;
  TStopwatch counter;
  counter.mSeconds = 3725.0f;
  std::wstring text;
  FormatDuration(text, counter, true);
  EXPECT_EQ(text, L"1 hours 2 minutes 5 secundes");
}

TEST(HopaServices, PlayTimeTakesTheCounterTheModeSelects) {
  DeleteTermTable(false);
  THopaBaseUserInfo profile;
  profile.mPlayTime.mSeconds = 61.0f;
  profile.mPlayTimeSecond.mSeconds = 7200.0f;
  EXPECT_EQ(GetPlayTimeText(profile), L"0 hours, 1 minutes, 1 secundes");
  // Flags 3 switch the text to mPlayTimeSecond, so 7200 s is shown instead of the 61 s.
  profile.mModeFlags = 3;
  EXPECT_EQ(GetPlayTimeText(profile), L"2 hours, 0 minutes, 0 secundes");
  // The game's own profile is never a hidden-object one.
  EXPECT_EQ(GetHopaUserInfo(), nullptr);
}

TEST(HopaServices, LookupsTakeTheFirstMatch) {
  THopaCollectionItem key1{"key"}, key2{"key"}, coin{"coin"};
  // a comes before a2 in the vector, so it wins; "A" finds nothing because names compare
  // case-sensitively.
  THopaCollection a{"a", {&coin, &key1}}, b{"b", {&key2}}, a2{"a", {}};
  std::vector<THopaCollection*> collections{&a, &b, &a2};
  EXPECT_EQ(FindCollection(collections, "a"), &a);
  EXPECT_EQ(FindCollection(collections, "A"), nullptr);
  // Collections are searched in vector order, so key1 in a is found before key2 in b.
  EXPECT_EQ(FindCollectionItem(collections, "key"), &key1);
  EXPECT_EQ(FindCollectionItem(collections, "none"), nullptr);

  TRoom hall, attic;
  hall.mName = "hall";
  attic.mName = "attic";
  TRoomsManager rooms;
  rooms.mRooms = {&hall, &attic};
  rooms.mCurrentRoom = &attic;
  EXPECT_EQ(rooms.FindRoom("hall"), &hall);
  // An empty name gives the current room.
  EXPECT_EQ(rooms.FindRoom(""), &attic);
  EXPECT_EQ(rooms.FindRoom("cellar"), nullptr);
}
