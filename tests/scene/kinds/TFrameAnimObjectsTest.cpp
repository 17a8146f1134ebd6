// Frame animation kinds: pass and frame timing stepped at 1/60 s, their end actions, and their
// saved blocks.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/TCadrImage.h"
#include "scene/kinds/KindsTestSupport.h"
#include "scene/kinds/TFrameAnimObjects.h"

namespace {

using kindtest::Load;
using kindtest::NoteListener;
using kindtest::Step;

void AddChildren(TObject& parent, int count) {
  for (int i = 0; i < count; ++i) {
    TObject* child = new TObject();
    child->SetName("c" + std::to_string(i));
    parent.mChildren.push_back(child);
    child->SetParentObject(&parent);
  }
}

int Shown(TObject& parent) {
  int shown = -1;
  for (size_t i = 0; i < parent.mChildren.size(); ++i)
    if (parent.mChildren[i]->IsVisible()) shown = shown == -1 ? static_cast<int>(i) : -2;
  return shown;
}

TEST(CadrItems, ShowsEachChildForItsTimeForThePassesThenStopsOnTheLast) {
  NoteListener listener;
  auto items = Load<TCadrItemsObject>(R"(<object id="items" speed="0.5" count="2" uae="door"/>)");
  AddChildren(*items, 3);
  items->SetListener(&listener);
  items->Activate(0, 0, 0);
  std::vector<int> seen;
  for (int frame = 0; frame < 5 * 60; ++frame) {
    if (frame % 30 == 15) seen.push_back(Shown(*items));
    items->Update(kindtest::kStep);
  }
  std::vector<int> expected = {0, 1, 2, 0, 1, 2, 2, 2, 2, 2};
  EXPECT_EQ(seen, expected);
  EXPECT_FALSE(items->IsActive());
  EXPECT_EQ(listener.notes, std::vector<std::string>{"unlock door"});
}

TEST(CadrItems, CountZeroAndMinusOneNeverStop) {
  for (const char* count : {"0", "-1"}) {
    auto items = Load<TCadrItemsObject>(std::string(R"(<object speed="0.1" count=")") + count + "\"/>");
    AddChildren(*items, 2);
    items->Activate(0, 0, 0);
    Step(*items, 5.0f);
    EXPECT_TRUE(items->IsActive()) << count;
  }
}

// An index outside the children is kept: none shows, the steps count on from it, and a step
// past the children starts the next pass at the first, the largest index included.
TEST(CadrItems, SavedIndexRoundTripsAndAnIndexOutsideTheChildrenShowsNoneUntilItWraps) {
  auto items = Load<TCadrItemsObject>(R"(<object id="items" speed="0.5" count="-1"/>)");
  AddChildren(*items, 3);
  items->Activate(0, 0, 0);
  Step(*items, 0.6f);
  const std::vector<uint8_t> bytes = kindtest::Saved(*items);
  auto copy = Load<TCadrItemsObject>(R"(<object id="items" speed="0.5" count="-1"/>)");
  AddChildren(*copy, 3);
  ASSERT_TRUE(kindtest::Restore(*copy, bytes));
  EXPECT_EQ(copy->mIndex, 1);
  EXPECT_EQ(kindtest::Saved(*copy), bytes);
  const struct {
    int32_t index;
    int afterOneStep;  // the child shown after the first step (-1: none)
  } rows[] = {{7, 0}, {3, 0}, {-3, -1}, {-1, 0}, {2147483647, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.index);
    std::vector<uint8_t> edited = bytes;
    // The last four bytes are the index.
    for (int i = 0; i < 4; ++i)
      edited[edited.size() - 4 + static_cast<size_t>(i)] =
          static_cast<uint8_t>(static_cast<uint32_t>(row.index) >> (8 * i));
    auto kept = Load<TCadrItemsObject>(R"(<object id="items" speed="0.5" count="-1"/>)");
    AddChildren(*kept, 3);
    kept->Activate(0, 0, 0);
    ASSERT_TRUE(kindtest::Restore(*kept, edited));
    EXPECT_EQ(kept->mIndex, row.index);
    const std::vector<uint8_t> back = kindtest::Saved(*kept);
    EXPECT_TRUE(std::equal(back.end() - 4, back.end(), edited.end() - 4));
    EXPECT_EQ(Shown(*kept), -1);
    Step(*kept, 0.55f);
    EXPECT_EQ(Shown(*kept), row.afterOneStep);
  }
}

TEST(ShowSequence, CountZeroPlaysOnePassThenHidesEverything) {
  auto seq = Load<TShowSequenceObject>(R"(<object showtime="0.5" delaytime="0.25" count="0"/>)");
  AddChildren(*seq, 2);
  seq->ActivateDefault();
  EXPECT_EQ(Shown(*seq), 0);
  Step(*seq, 0.6f);
  EXPECT_EQ(Shown(*seq), -1);  // the pause after child 0
  Step(*seq, 0.25f);
  EXPECT_EQ(Shown(*seq), 1);
  Step(*seq, 2.0f);
  EXPECT_EQ(Shown(*seq), -1);
  EXPECT_EQ(seq->mPhase, 0);
}

TEST(ShowSequence, ActiveKeyStartsUnlessLocked) {
  auto seq = Load<TShowSequenceObject>(R"(<object active="1"/>)");
  EXPECT_EQ(seq->mPhase, 1);
  auto locked = Load<TShowSequenceObject>(R"(<object active="1" locked="1"/>)");
  EXPECT_EQ(locked->mPhase, 0);
}

TEST(CadrObject, LoopTwoStopsOnTheFirstFrameOrWithStayOnLastOnTheLast) {
  auto anim = Load<TCadrObject>(
      R"(<object w="16" h="16" anim="sheet.png" frames="4" tw="64" speed="0.25" loop="2"/>)");
  anim->Activate(0, 0, 0);
  Step(*anim, 1.0f);
  EXPECT_TRUE(anim->mAnim.IsPlaying());
  Step(*anim, 1.5f);
  EXPECT_FALSE(anim->mAnim.IsPlaying());
  EXPECT_EQ(anim->mAnim.GetCurrentFrame(), 0);
  EXPECT_TRUE(anim->IsActive());  // its end runs nothing and leaves it active

  auto last = Load<TCadrObject>(
      R"(<object w="16" h="16" anim="sheet.png" frames="4" tw="64" speed="0.25" loop="2" stayonlastcadr="1"/>)");
  last->Activate(0, 0, 0);
  Step(*last, 2.5f);
  EXPECT_FALSE(last->mAnim.IsPlaying());
  EXPECT_EQ(last->mAnim.GetCurrentFrame(), 3);
}

// A sheet's frame count stands as written: past ten thousand frames the animation goes on to
// the next frame, and its image shows that frame's part of the sheet.
TEST(CadrObject, PlaysOnPastTenThousandFrames) {
  auto anim = Load<TCadrObject>(
      R"(<object w="1" h="1" anim="sheet.png" frames="12000" tw="100" speed="0" loop="-1"/>)");
  EXPECT_EQ(anim->mAnim.GetFrameCount(), 12000);
  anim->Activate(0, 0, 0);
  for (int i = 0; i < 10500; ++i) anim->Update(kindtest::kStep);
  EXPECT_EQ(anim->mAnim.GetCurrentFrame(), 10500);
  const TRenderParams& shown = anim->mAnim.GetCadrImage()->mImage.mRenderParams;
  EXPECT_EQ(shown.mSourceX, 0.0f);
  EXPECT_EQ(shown.mSourceY, 105.0f);
  for (int i = 0; i < 1500; ++i) anim->Update(kindtest::kStep);
  EXPECT_EQ(anim->mAnim.GetCurrentFrame(), 0);  // after frame 11,999, round again
}

TEST(CadrObject, FolderRuleOfTheSheetName) {
  auto withFolder = Load<TCadrObject>(R"(<object anim="a.png"/>)", "rooms/hall/");
  EXPECT_EQ(withFolder->mAnim.GetFileName(), "rooms/hall/a.png");
  auto plain = Load<TCadrObject>(R"(<object anim="a.png" udf="0"/>)", "rooms/hall/");
  EXPECT_EQ(plain->mAnim.GetFileName(), "a.png");
  auto escaping = Load<TCadrObject>(R"(<object anim="../../etc/passwd"/>)", "rooms/hall/");
  EXPECT_EQ(escaping->mAnim.GetFileName(), "");
}

TEST(CadrObject, StateRoundTripsByteForByteAndResumes) {
  const std::string xml = R"(<object id="c" w="16" h="16" anim="s.png" frames="4" tw="64" speed="0.25"/>)";
  auto anim = Load<TCadrObject>(xml);
  anim->Activate(0, 0, 0);
  Step(*anim, 0.6f);
  std::vector<uint8_t> bytes = kindtest::Saved(*anim);
  ASSERT_EQ(bytes.size(), 21u + 17u);
  auto copy = Load<TCadrObject>(xml);
  ASSERT_TRUE(kindtest::Restore(*copy, bytes));
  EXPECT_EQ(copy->mAnim.GetCurrentFrame(), 2);
  EXPECT_TRUE(copy->mAnim.IsPlaying());
  EXPECT_EQ(kindtest::Saved(*copy), bytes);
  // A playing frame the sheet does not have is kept (a frame is checked as it is shown): the
  // play counts on from it to the end of the frames and round again. A record cut short is
  // damage.
  std::vector<uint8_t> far = bytes;
  far[21 + 5] = 9;
  auto beyond = Load<TCadrObject>(xml);
  ASSERT_TRUE(kindtest::Restore(*beyond, far));
  EXPECT_EQ(beyond->mAnim.GetCurrentFrame(), 9);
  EXPECT_EQ(kindtest::Saved(*beyond), far);
  Step(*beyond, 0.3f);
  EXPECT_EQ(beyond->mAnim.GetCurrentFrame(), 0);
  std::vector<uint8_t> bad = bytes;
  bad.resize(bytes.size() - 3);
  EXPECT_FALSE(kindtest::Restore(*Load<TCadrObject>(xml), bad));
}

// A playing timed sheet read back shows its saved frame for that frame's whole time, whatever
// time entry was saved with it; a frame past the times lasts one update.
TEST(CadrObject, RestoredTimedFrameLastsItsOwnWholeTime) {
  const std::string times = R"(<object id="c" w="16" h="16" anim="s.png" frames="3" tw="48" timed="1"
                                  loop="-1" ctime="0.2,0.5,0.1"/>)";
  const std::string oneTime = R"(<object id="c" w="16" h="16" anim="s.png" frames="3" tw="48" timed="1"
                                    loop="-1" ctime="0.2"/>)";
  struct Row {
    const std::string* xml;
    int32_t frame, entry;
    float seconds;
    int32_t shown;  // the frame shown (and saved) after the seconds
  } rows[] = {
      {&times, 0, 7, 0.15f, 0}, {&times, 0, 7, 0.3f, 1},    {&times, 1, 0, 0.4f, 1},
      {&times, 1, 0, 0.55f, 2}, {&times, 2, -1, 0.05f, 2},  {&times, 2, -1, 0.15f, 0},
      {&times, 2, 2, 0.05f, 2}, {&oneTime, 0, 0, 0.15f, 0}, {&oneTime, 2, 0, kindtest::kStep, 0},
  };
  // The timed record ends with the frame counter, loops left, the playing byte and the entry.
  auto put = [](std::vector<uint8_t>& b, size_t back, int32_t v) {
    for (size_t i = 0; i < 4; ++i)
      b[b.size() - back + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.frame) + " at entry " + std::to_string(row.entry) + " after " +
                 std::to_string(row.seconds) + (row.xml == &oneTime ? " of one time" : ""));
    auto anim = Load<TCadrObject>(*row.xml);
    anim->Activate(0, 0, 0);
    std::vector<uint8_t> bytes = kindtest::Saved(*anim);
    ASSERT_EQ(bytes[bytes.size() - 5], 1);  // playing
    put(bytes, 13, row.frame);
    put(bytes, 4, row.entry);
    auto read = Load<TCadrObject>(*row.xml);
    ASSERT_TRUE(kindtest::Restore(*read, bytes));
    Step(*read, row.seconds);
    const std::vector<uint8_t> after = kindtest::Saved(*read);
    int32_t saved = 0;
    for (size_t i = 0; i < 4; ++i) saved |= static_cast<int32_t>(after[after.size() - 13 + i]) << (8 * i);
    EXPECT_EQ(saved, row.shown);
    EXPECT_EQ(read->mAnim.GetCadrImage()->mImage.mRenderParams.mSourceX,
              16.0f * static_cast<float>(row.shown));
  }
}

TEST(CountdownClock, ActiveUntilItsTimeRunsOutAndKeepsTheTickingGoing) {
  kindtest::SoundRecorder sounds;
  auto clock =
      Load<TDoubleHOCadrObject>(R"(<object w="16" h="16" frames="2" tw="32" speed="0.5" time="2"/>)");
  EXPECT_FALSE(clock->IsActive());
  clock->Activate(0, 0, 0);
  EXPECT_TRUE(clock->IsActive());
  Step(*clock, 1.9f);
  EXPECT_TRUE(clock->IsActive());
  Step(*clock, 0.2f);
  EXPECT_FALSE(clock->IsActive());
  ASSERT_FALSE(sounds.lines.empty());
  EXPECT_EQ(sounds.lines.front().substr(0, 18), "sound clockticking");
  // Time left is saved and read back.
  clock->Activate(0, 0, 0);
  Step(*clock, 0.5f);
  std::vector<uint8_t> bytes = kindtest::Saved(*clock);
  auto copy = Load<TDoubleHOCadrObject>(R"(<object w="16" h="16" frames="2" tw="32" speed="0.5" time="2"/>)");
  ASSERT_TRUE(kindtest::Restore(*copy, bytes));
  EXPECT_NEAR(copy->mRemaining, 1.5f, 0.02f);
  EXPECT_EQ(kindtest::Saved(*copy), bytes);
}

}  // namespace
