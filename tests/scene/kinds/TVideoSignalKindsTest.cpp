// Timers, counters, dialogs, sound objects, the video object's keys and state, ghosts and
// infrared objects, text kinds and the hidden-object periphery, one kind at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/Random.h"
#include "scene/kinds/KindsTestSupport.h"
#include "scene/kinds/TGhostObjects.h"
#include "scene/kinds/TPeripheryObjects.h"
#include "scene/kinds/TSignalObjects.h"
#include "scene/kinds/TTextObjects.h"
#include "scene/kinds/TVideoObject.h"
#include "scene/TTool.h"

namespace {

using kindtest::Load;
using kindtest::NoteListener;
using kindtest::Restore;
using kindtest::Saved;
using kindtest::SoundRecorder;
using kindtest::Step;

// Two timers are checked. A time of 0 fires on the first update after activation. A timer with a
// limit of one click is activated again after it has fired and run for a further second, yet the
// listener holds a single note.
TEST(TimerKind, FiresOnceAfterItsTimeAndStaysActiveForGoodAtItsClickLimit) {
  NoteListener listener;
  auto zero = Load<TTimerObject>(R"(<object time="0" uac="a"/>)");
  zero->SetListener(&listener);
  zero->Activate(0, 0, 0);
  // One step of kindtest::kStep is enough for a time of 0; no further stepping is needed for the
  // note to arrive.
  zero->Update(kindtest::kStep);
  EXPECT_EQ(listener.notes, std::vector<std::string>{"unlock a"});

  NoteListener limited;
  auto once = Load<TTimerObject>(R"(<object time="0.5" maxclicks="1" uac="b"/>)");
  once->SetListener(&limited);
  once->Activate(0, 0, 0);
  // 0.6 s passes the 0.5 s time, so the one allowed click is used here; the activation and second
  // that follow must add nothing.
  Step(*once, 0.6f);
  once->Activate(0, 0, 0);
  Step(*once, 1.0f);
  EXPECT_EQ(limited.notes, std::vector<std::string>{"unlock b"});
  EXPECT_TRUE(once->IsActive());  // at its limit: active, silent
}

// Each starting count gets five activations, and the counter is inactive after all of them
// whatever the count.
TEST(CounterKind, FiresOnTheActivationThatReachesZeroOnly) {
  for (int count : {3, 0, -2}) {
    NoteListener listener;
    auto counter = Load<TActivateCounter>("<object count=\"" + std::to_string(count) + "\" uae=\"g\"/>");
    counter->SetListener(&listener);
    for (int i = 1; i <= 5; ++i) {
      counter->Activate(0, 0, 0);
      // Worked through for count 3: activations 1 and 2 leave no note, activation 3 brings one,
      // and activations 4 and 5 keep it at one. Counts of 0 and -2 never give a note within five
      // activations.
      EXPECT_EQ(listener.notes.size(), count == 3 && i >= 3 ? 1u : 0u) << count << " " << i;
    }
    EXPECT_FALSE(counter->IsActive());
  }
  // A counter built without a description starts at a count of 1.
  TActivateCounter fresh;
  EXPECT_EQ(fresh.mCount, 1);
}

// The description starts hidden and carries three unlock entries; only showings after an
// activation replay the click.
TEST(DialogKind, ReplaysAClickOnEveryShowingOnceActivatedAndStaysHidden) {
  NoteListener listener;
  auto dialog = Load<TDialogObject>(R"(<object x="5" y="6" w="10" h="10" cob="1" uac="d;d;d" visible="0"/>)");
  dialog->SetListener(&listener);
  // Shown before any activation: no note.
  dialog->OnShow();
  EXPECT_TRUE(listener.notes.empty());
  dialog->Activate(0, 0, 0);
  dialog->OnShow();
  Step(*dialog, 0.5f);
  dialog->OnShow();
  // Two showings after the activation give two notes, with a step between them, and the object is
  // still hidden after each.
  EXPECT_EQ(listener.notes, (std::vector<std::string>{"unlock d", "unlock d"}));
  EXPECT_FALSE(dialog->IsVisible());
  dialog->ExhaustClicks();  // at its click limit: no more replays
  dialog->OnShow();
  EXPECT_EQ(listener.notes.size(), 2u);
}

// A SoundRecorder collects the play and stop lines. The order below checks that Unlock while shown
// starts the sound, OnHide stops it, OnShow restarts it, and Lock stops it again.
TEST(SoundKind, PlaysItsIdWhileShownAndUnlocked) {
  SoundRecorder sounds;
  auto sound = Load<TSoundObject>(R"(<object id="rain" locked="1"/>)");
  sound->mLocked = true;
  // Shown while locked: nothing is played.
  sound->OnShow();
  EXPECT_TRUE(sounds.lines.empty());
  sound->Unlock();
  sound->OnHide();
  sound->OnShow();
  sound->Lock();

  EXPECT_EQ(sounds.lines, (std::vector<std::string>{"sound rain @0", "stopsound rain @0", "sound rain @0",
                                                    "stopsound rain @0"}));
}

TEST(VideoKind, KeysEveryCueWithItsIndexSavedAndTheAlphaTest) {
  std::vector<TimedName> cues;
  // Five pieces: "a,1.5", "b,4", "broken", "c,1,2" and the empty piece after the last ';'. The
  // last three do not parse as a name and one time, and each is kept as a cue with an empty name
  // and 0 seconds.
  ParseTimedNameList(cues, "a,1.5;b,4;broken;c,1,2;");
  ASSERT_EQ(cues.size(), 5u);
  EXPECT_EQ(cues[0].mName, "a");
  EXPECT_FLOAT_EQ(cues[0].mSeconds, 1.5f);
  EXPECT_FLOAT_EQ(cues[1].mSeconds, 4.0f);
  for (size_t i = 2; i < 5; ++i) EXPECT_TRUE(cues[i].mName.empty() && cues[i].mSeconds == 0.0f);
  // Every cue is kept; the saved 16-bit index (0 to the list's size) reads back exactly up to
  // 65,535 cues.
  struct Case {
    int written;  // "x,1;" pieces, and the empty piece after the last ';'
    size_t kept;
  } lists[] = {{1000, 1001}, {32766, 32767}, {40000, 40001}, {65534, 65535}};
  for (const Case& c : lists) {
    std::string many;
    // 1000 pieces give 1001 cues, and 65534 give 65535, the largest count the checks below
    // exercise.
    for (int i = 0; i < c.written; ++i) many += "x,1;";
    ParseTimedNameList(cues, many);
    EXPECT_EQ(cues.size(), c.kept) << c.written;
    // Every cue fired: the index past the last saves and reads back.
    const std::string xml = "<object sounds=\"" + many + "\"/>";
    auto video = Load<TVideoObject>(xml);
    video->mSoundIndex = static_cast<int32_t>(c.kept);
    // The copy is loaded from the same description, so it holds the same cue list as the saved
    // object.
    auto copy = Load<TVideoObject>(xml);
    ASSERT_TRUE(Restore(*copy, Saved(*video))) << c.written;
    EXPECT_EQ(copy->mSoundIndex, static_cast<int32_t>(c.kept)) << c.written;
  }

  // With only hideinterf set, the defaults are an activation limit of -1, no coordinate check and
  // a zero alpha threshold.
  auto plain = Load<TVideoObject>(R"(<object hideinterf="1"/>)");
  EXPECT_EQ(plain->mMaxCountActive, -1);
  EXPECT_TRUE(plain->mShowFrame);  // follows hideinterf
  EXPECT_FALSE(plain->mCheckCoords);
  EXPECT_EQ(plain->mAlphaThreshold, 0);
  // A testalpha value turns the coordinate check on with a positive threshold.
  auto tested = Load<TVideoObject>(R"(<object testalpha="40"/>)");
  EXPECT_TRUE(tested->mCheckCoords);
  EXPECT_GT(tested->mAlphaThreshold, 0);
  // Without a movie the mask test answers no.
  EXPECT_FALSE(tested->ContainsPoint(0, 0));
  // The box spans x 10 to 30, and 30 itself is outside, so the right edge is exclusive.
  auto bounds = Load<TVideoObject>(R"(<object checkcoords="1" x="10" y="10" w="20" h="20"/>)");
  EXPECT_TRUE(bounds->ContainsPoint(15, 15));
  EXPECT_FALSE(bounds->ContainsPoint(30, 15));
}

TEST(VideoKind, StateRoundTripsAndBlocksCutShortAreRefused) {
  auto video = Load<TVideoObject>(R"(<object sounds="a,1;b,2"/>)");
  video->mStartCount = 3;
  video->mSoundIndex = 1;
  video->mElapsed = 1.25f;
  video->mPlayed = true;
  video->mRepeatTimer.Start(0.0f, 1.0f, 5.0f, true);
  // The state is filled with non-default values, including a started repeat timer, so the round
  // trip covers more than zeros.
  std::vector<uint8_t> bytes = Saved(*video);
  auto copy = Load<TVideoObject>(R"(<object sounds="a,1;b,2"/>)");
  ASSERT_TRUE(Restore(*copy, bytes));
  // Saving the restored copy must give the same bytes, not just the same fields checked below.
  EXPECT_EQ(Saved(*copy), bytes);
  EXPECT_EQ(copy->mSoundIndex, 1);
  EXPECT_TRUE(copy->mPlayed);
  // Cut short at every length: refused.
  for (size_t n = 0; n < bytes.size(); ++n) {
    // Each prefix, from 0 bytes up to one byte short of the whole block, goes to a fresh bare
    // object and must be refused.
    auto cut = Load<TVideoObject>(R"(<object/>)");
    EXPECT_FALSE(Restore(*cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n))))
        << n;
  }
  // A cue index reads back unsigned: 0xFFF0 is past the cues, never before them.
  const size_t soundIndexAt = bytes.size() - 24 - 12 - 2;
  std::vector<uint8_t> past = bytes;
  // Low byte first: F0 then FF reads as 65,520. A signed read would give -16.
  past[soundIndexAt] = 0xF0;
  past[soundIndexAt + 1] = 0xFF;
  auto kept = Load<TVideoObject>(R"(<object sounds="a,1;b,2"/>)");
  ASSERT_TRUE(Restore(*kept, past));
  EXPECT_EQ(kept->mSoundIndex, 0xFFF0);
  // Saving again writes the same bytes, so the out-of-range index is kept as read, not clamped.
  EXPECT_EQ(Saved(*kept), past);
}

// Each limit is parsed from the description and the movie end is posted twice. Per the table, a
// limit of 0 or below leaves the counter at -1, and the largest int limit ends at the same count
// as a limit of 3.
TEST(VideoKind, AMovieEndCountsAClickOnlyBelowItsLimitWhateverTheLimitWritten) {
  struct Case {
    const char* limit;
    int32_t clicks;  // the click counter (-1 before any) after the movie ends twice
  } cases[] = {{"-2147483648", -1}, {"0", -1}, {"1", 1}, {"3", 3}, {"2147483647", 3}};
  for (const Case& c : cases) {
    auto video = Load<TVideoObject>(std::string("<object maxclicks=\"") + c.limit + "\"/>");
    video->PostEndEvents();
    video->PostEndEvents();
    EXPECT_EQ(video->mClickCounter, c.clicks) << c.limit;
  }
}

TEST(SignalKinds, StatesRoundTripByteForByte) {
  // The type names given to the factory's Create below are registered first.
  RegisterSceneKinds();
  auto timer = Load<TTimerObject>(R"(<object time="3"/>)");
  timer->Activate(0, 0, 0);
  Step(*timer, 1.0f);
  auto counter = Load<TActivateCounter>(R"(<object count="4"/>)");
  counter->Activate(0, 0, 0);
  auto dialog = Load<TDialogObject>(R"(<object/>)");
  dialog->Activate(0, 0, 0);
  auto wrapper = Load<TFinishVideoWrapperObject>(R"(<object/>)");
  wrapper->Activate(0, 0, 0);
  auto switcher = Load<TTextInfoSwitchImageObject>(R"(<object><image_switcher flag="1"/></object>)");
  auto infrared = Load<TInfraredObject>(R"(<object/>)");
  infrared->mCaught = true;
  std::vector<std::pair<TObject*, std::function<TObject*()>>> kinds;
  std::vector<std::unique_ptr<TObject>> fresh;
  TObject* objects[] = {timer.get(),   counter.get(),  dialog.get(),
                        wrapper.get(), switcher.get(), infrared.get()};
  for (TObject* object : objects) {
    std::vector<uint8_t> bytes = Saved(*object);
    // The name chosen for each object is the type string its factory copy is created from.
    std::unique_ptr<TObject> copy(GetObjectFactory()->Create(object == timer.get()     ? "timer"
                                                             : object == counter.get() ? "counter"
                                                             : object == dialog.get()  ? "dialog_obj"
                                                             : object == wrapper.get()
                                                                 ? "finish_video_wrapper"
                                                             : object == switcher.get() ? "textinfoswitch"
                                                                                        : "infrared"));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(Restore(*copy, bytes));
    EXPECT_EQ(Saved(*copy), bytes);
    // Even an object that has just restored a full state must refuse every shorter prefix of it.
    for (size_t n = 0; n < bytes.size(); ++n)
      EXPECT_FALSE(Restore(*copy, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n))));
  }
  auto copyTimer = std::unique_ptr<TObject>(GetObjectFactory()->Create("timer"));
  ASSERT_TRUE(Restore(*copyTimer, Saved(*timer)));
  // The timer's elapsed second survives a round trip through a factory-made timer.
  EXPECT_NEAR(static_cast<TTimerObject*>(copyTimer.get())->mElapsed, 1.0f, 0.01f);
}

TEST(GhostKinds, FleePointsStayNearHomeAndInsideTheScreen) {
  // The points come from the engine's generator: the same seed gives the same points.
  std::vector<std::pair<int32_t, int32_t>> runs[2];
  for (auto& points : runs) {
    // The same seed before each run makes both runs give the same 200 points.
    SeedRand(7);
    for (int i = 0; i < 200; ++i) {
      int32_t x = 0, y = 0;
      PickFleePoint(100, 100, 40, 40, x, y);
      // With home at 100 the points stay in 0 to 299: within 200 of home and not below 0.
      EXPECT_TRUE(x >= 0 && x < 300 && y >= 0 && y < 300) << x << "," << y;
      points.emplace_back(x, y);
    }
  }
  EXPECT_EQ(runs[0], runs[1]);
  // Larger than the screen allows, or home far outside: the low end, never outside the range.
  int32_t x = -1, y = -1;
  PickFleePoint(100, 100, 2000, 600, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // A home of 5000 gives 4800, which is 5000 - 200, the low end of the same 200-pixel reach.
  PickFleePoint(5000, 5000, 40, 40, x, y);
  EXPECT_EQ(x, 4800);
  EXPECT_EQ(y, 4800);
}

TEST(GhostKinds, InfraredFleesAtItsSpeedAndIsCaughtOnlyWhenItMayBe) {
  auto still = Load<TInfraredObject>(R"(<object x="100" y="100" w="40" h="40" tool="catcher" cob="1"/>)");
  TTool catcher;
  catcher.mId = "catcher";
  TObjectMouseEvent event;
  event.mX = 110;
  event.mY = 110;
  event.mButton = 1;
  event.mTool = &catcher;
  bool handled = false;
  // With speed 0 the pointer moving over the object starts no flight.
  still->OnMouseMove(event, handled);
  EXPECT_FALSE(still->mFlight->mRunning);  // speed 0: never moves

  auto quick = Load<TInfraredObject>(R"(<object x="100" y="100" w="40" h="40" tool="catcher" speed="2"
                                          canbecatched="0"/>)");
  // The point 110,110 lies inside the 100 to 140 box, so the move counts as over the object.
  quick->mCheckOnlyBounds = true;
  EXPECT_TRUE(quick->OnMouseMove(event, handled));
  ASSERT_TRUE(quick->mFlight->mRunning);
  const float distance = std::hypot(quick->mFlight->mEndX - 100.0f, quick->mFlight->mEndY - 100.0f);
  // The flight time is the distance times 0.002 divided by the speed. For example, 100 pixels at
  // speed 2 take 0.1 s.
  EXPECT_NEAR(quick->mFlight->mTime, distance * 0.002f / 2.0f, 1e-4f);
  EXPECT_FALSE(quick->OnClick(event));  // "canbecatched" 0
  EXPECT_FALSE(quick->IsCaught());
  // Loading appends "findinfrared" as the last tool task, sets holding the tool after use to 1 and
  // leaves the tool sound empty.
  EXPECT_EQ(quick->mToolTasks.back(), TNameGroup{"findinfrared"});
  EXPECT_EQ(quick->mHoldToolAfterUse, 1);
  EXPECT_TRUE(quick->mSoundTool.empty());
}

TEST(TextKinds, SwitcherPreviewNamesAndToggling) {
  auto bare = Load<TTextInfoSwitchImageObject>(R"(<object text="info" preview="p.png"/>)");
  EXPECT_EQ(bare->mText, "info");
  // Without a room folder a bare name gets "textures/" in front. With "rooms/hall/" the preview
  // and every switcher image get that folder instead.
  EXPECT_EQ(bare->mPreview.GetTextureName(), "textures/p.png");
  auto inRoom = Load<TTextInfoSwitchImageObject>(
      R"(<object preview="p.png"><image_switcher><image filename="a.png" x="3" y="4"/><image filename="b.png"/></image_switcher></object>)",
      "rooms/hall/");
  EXPECT_EQ(inRoom->mPreview.GetTextureName(), "rooms/hall/p.png");
  EXPECT_EQ(inRoom->mSwitcher.mImages[0].GetTextureName(), "rooms/hall/a.png");
  EXPECT_EQ(inRoom->mSwitcher.mImages[1].GetTextureName(), "rooms/hall/b.png");
  EXPECT_FALSE(inRoom->mSwitcher.mSwitched);
  // Apply returns true and flips mSwitched; the second Apply flips it back.
  EXPECT_TRUE(inRoom->mSwitcher.Apply());
  EXPECT_TRUE(inRoom->mSwitcher.mSwitched);
  inRoom->mSwitcher.Apply();
  EXPECT_FALSE(inRoom->mSwitcher.mSwitched);
}

// Hidden-object services for the tests: one room, one collection with two items.
class FakeHopa : public THopaServices {
 public:
  // Registering in the constructor and clearing in the destructor tie the services to this
  // object's lifetime. The records hold name, texture, points and found: conch is worth 15 and not
  // found, scallop is worth 5 and found.
  FakeHopa() {
    mCollection.mName = "shells";
    mCollection.mCaption = "Sea shells";
    mCollection.mItems = {{"conch", "items/conch", 15, false}, {"scallop", "items/scallop", 5, true}};
    SetHopaServices(this);
  }
  ~FakeHopa() override { SetHopaServices(nullptr); }
  // Only "beach" is known. It is copied from mBeach on each call, so the test's later edits to
  // mBeach show at the next lookup.
  bool FindRoomState(const std::string& name, TMapRoomState& state) override {
    if (name != "beach") return false;
    state = mBeach;
    return true;
  }
  bool ShowTaskMarks() override { return true; }
  // This returns a pointer into mItems, so a caught item's found flag lands in the test's own
  // record.
  TCollectionItemRecord* FindCollectionItem(const std::string& name) override {
    for (TCollectionItemRecord& item : mCollection.mItems)
      if (item.mName == name) return &item;
    return nullptr;
  }
  TCollectionInfo* FindCollection(const std::string& name) override {
    return name == mCollection.mName ? &mCollection : nullptr;
  }
  // Each effect becomes one space-separated line. std::to_string prints the scale with six
  // decimals, so 0.5 reads "0.500000".
  void StartCatchEffect(int32_t x, int32_t y, const std::string& texture, float scale,
                        const std::string& message, int32_t points, const std::string& item) override {
    effects.push_back(std::to_string(x) + "," + std::to_string(y) + " " + texture + " " +
                      std::to_string(scale) + " " + message + " " + std::to_string(points) + " " + item);
  }
  void OnItemCaught(const std::string& item) override { caught.push_back(item); }

  TMapRoomState mBeach;
  TCollectionInfo mCollection;
  std::vector<std::string> effects, caught;
};

TEST(PeripheryKinds, WithoutServicesNothingIsFoundAndNothingBreaks) {
  auto marker = Load<TMapObject>(R"(<object id="beach" x="0" y="0" w="20" h="20"/>)");
  marker->OnShow();
  // With no services the marker finds no room state and counts as unavailable; the click below
  // leaves its link as it was.
  EXPECT_TRUE(marker->mUnavailable);
  std::string link = marker->mRoomLink;
  TObjectMouseEvent click;
  click.mX = 5, click.mY = 5, click.mButton = 1;
  marker->OnClick(click);
  EXPECT_EQ(marker->mRoomLink, link);

  auto item = Load<TCollectionItemObject>(R"(<object iid="conch" x="0" y="0" w="20" h="20"/>)");
  item->OnClick(click);
  // Without services the click catches nothing and the item stays visible.
  EXPECT_TRUE(item->IsVisible());

  auto page = Load<TNoteCollectionObject>(R"(<object id="shells"/>)");
  page->SetAlpha(1.0f);
  // Without services the page's alpha is forced to 0 whatever is asked.
  EXPECT_FLOAT_EQ(page->mAlpha, 0.0f);

  auto note = Load<TNoteCollectionItemObject>(R"(<object id="conch"/>)");
  note->PlayMouseEnterSound(0, 0);  // no record: not collected, no label (and no crash)
  Step(*note, 0.5f);
  // Half a second after the mouse enters, the label fade is still 0.
  EXPECT_FLOAT_EQ(note->mLabelFade.GetValue(), 0.0f);
  note->SetAlpha(1.0f);
  EXPECT_FLOAT_EQ(note->mAlpha, 0.0f);
}

TEST(PeripheryKinds, WithServicesItemsAreCaughtAndPagesShowTheirState) {
  FakeHopa hopa;
  SoundRecorder sounds;
  auto item = Load<TCollectionItemObject>(
      R"(<object iid="conch" name="conch" x="10" y="20" w="30" h="40" cob="1"/>)");
  EXPECT_EQ(item->mCursorName, "active");
  TObjectMouseEvent click;
  click.mX = 15, click.mY = 25, click.mButton = 1;
  TTool tool;
  tool.mId = "knife";
  click.mTool = &tool;
  // The found flag is still false after the tool click.
  EXPECT_FALSE(item->OnClick(click));  // a tool catches nothing
  EXPECT_FALSE(hopa.mCollection.mItems[0].mFound);
  click.mTool = nullptr;
  EXPECT_TRUE(item->OnClick(click));
  EXPECT_TRUE(hopa.mCollection.mItems[0].mFound);
  EXPECT_FALSE(item->IsVisible());
  ASSERT_EQ(hopa.effects.size(), 1u);
  // 25,40 is the centre of the 10,20,30,40 box (10 + 30/2, 20 + 40/2). The message is
  // "CollectionEffectDone" followed by the item id, and 15 is the conch's points.
  EXPECT_EQ(hopa.effects[0], "25,40 " + item->mTextureName + " 0.500000 CollectionEffectDoneconch 15 conch");
  ASSERT_FALSE(sounds.lines.empty());
  EXPECT_NE(sounds.lines.back().find("collection_item_catch"), std::string::npos);
  // A done message for another item is ignored; only the message that matches reports the catch to
  // the services.
  item->OnMessage(SharedPtr<TMyMessage>(new TMyMessage("CollectionEffectDonescallop", 0.0f)));
  EXPECT_TRUE(hopa.caught.empty());
  item->OnMessage(SharedPtr<TMyMessage>(new TMyMessage("CollectionEffectDoneconch", 0.0f)));
  EXPECT_EQ(hopa.caught, std::vector<std::string>{"conch"});

  // Both items are marked not found before the page and item objects below are loaded.
  hopa.mCollection.mItems[0].mFound = false;
  hopa.mCollection.mItems[1].mFound = false;
  auto page = Load<TNoteCollectionObject>(R"(<object id="shells"/>)");
  // The page takes the collection's caption as its name.
  EXPECT_EQ(page->mObjectName, "Sea shells");
  page->SetAlpha(1.0f);
  // With nothing found, an alpha of 1 is held at 0.3, and below even 4 is.
  EXPECT_FLOAT_EQ(page->mAlpha, 0.3f);

  auto uncollected = Load<TNoteCollectionItemObject>(R"(<object id="conch"/>)");
  uncollected->SetAlpha(1.0f);
  EXPECT_FLOAT_EQ(uncollected->mAlpha, 0.3f);
  uncollected->SetAlpha(4.0f);
  EXPECT_FLOAT_EQ(uncollected->mAlpha, 0.3f);
  hopa.mCollection.mItems[0].mFound = true;
  auto collected = Load<TNoteCollectionItemObject>(R"(<object id="conch"/>)");
  // A found item takes its texture from the record.
  EXPECT_EQ(collected->mTextureName, "items/conch");
  collected->PlayMouseEnterSound(0, 0);
  Step(*collected, 0.1f);
  // 0.1 s after the mouse enters, the label is at about half, so a full fade-in takes about 0.2 s.
  EXPECT_NEAR(collected->mLabelFade.GetValue(), 0.5f, 0.05f);
  collected->PlayMouseLeaveSound(0, 0);  // back down over half the time
  Step(*collected, 0.05f);
  EXPECT_NEAR(collected->mLabelFade.GetValue(), 0.25f, 0.05f);
  Step(*collected, 0.1f);
  // After another 0.1 s the fade-out has reached exactly 0 and stops there.
  EXPECT_FLOAT_EQ(collected->mLabelFade.GetValue(), 0.0f);

  // An available room that is not the current one: the click links to it. Once it becomes current,
  // the next click clears the link to empty.
  hopa.mBeach.mUnavailable = false;
  hopa.mBeach.mCurrent = false;
  auto marker = Load<TMapObject>(R"(<object id="beach" x="0" y="0" w="20" h="20" cob="1"/>)");
  marker->OnShow();
  EXPECT_FALSE(marker->mUnavailable);
  click.mX = 5, click.mY = 5;
  marker->OnClick(click);
  EXPECT_EQ(marker->mRoomLink, "beach");
  hopa.mBeach.mCurrent = true;
  marker->OnShow();
  marker->OnClick(click);
  EXPECT_EQ(marker->mRoomLink, "");
}

}  // namespace
