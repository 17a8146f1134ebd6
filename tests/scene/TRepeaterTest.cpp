#include "scene/TRepeater.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "tests/scene/TEffectorTestSupport.h"

namespace {

// Counts the starts of an effector with the given repeater, at the update times
// they happen.
std::vector<float> StartTimes(const std::string& repeater, float seconds, float dt) {
  SignalObject object;
  RecordingEffectorListener listener;
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector><key id='y' time='0' value='0'/><key id='y' "
                   "time='1' value='10'/>" +
                   repeater + "</effector>"));
  effector->SetListener(&listener);
  effector->SetTarget(&object);
  std::vector<float> times;
  int starts = 0;
  const int steps = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 1; i <= steps; ++i) {
    effector->Update(dt);
    if (listener.mStarts != starts) {
      starts = listener.mStarts;
      times.push_back(static_cast<float>(i) * dt);
    }
  }
  return times;
}

}  // namespace

TEST(TRepeaterTest, PausesBetweenRunsLieWithinTimeAndOffset) {
  SeedRand(1);
  const float dt = 1.0f / 64.0f;
  std::vector<float> starts = StartTimes("<repeater time='5' offset='1'/>", 120.0f, dt);
  // No first pause: the first run starts at the first update.
  ASSERT_FALSE(starts.empty());
  EXPECT_FLOAT_EQ(starts[0], dt);
  ASSERT_GE(starts.size(), 20u);
  float shortest = 100.0f, longest = 0.0f;
  for (size_t i = 1; i < starts.size(); ++i) {
    const float pause = starts[i] - starts[i - 1];
    EXPECT_GE(pause, 4.0f - dt);
    EXPECT_LE(pause, 6.0f + dt);
    shortest = std::min(shortest, pause);
    longest = std::max(longest, pause);
  }
  EXPECT_GT(longest - shortest, 0.5f);  // the pauses are drawn, not fixed
}

TEST(TRepeaterTest, FirstPauseComesFromStimeAndSoffset) {
  SeedRand(1);
  std::vector<float> starts = StartTimes("<repeater time='5' stime='2' soffset='0.5'/>", 8.0f, 0.125f);
  ASSERT_GE(starts.size(), 2u);
  EXPECT_GE(starts[0], 1.5f);
  EXPECT_LE(starts[0], 2.5f + 0.125f);
  EXPECT_FLOAT_EQ(starts[1] - starts[0], 5.0f);
}

TEST(TRepeaterTest, PausesAtOrBelowZeroRestartOnTheNextUpdate) {
  SeedRand(1);
  const float dt = 0.125f;
  // Pauses are drawn from [-2, 4): about a third restart the effector on the
  // next update.
  std::vector<float> starts = StartTimes("<repeater time='1' offset='3'/>", 60.0f, dt);
  int immediate = 0;
  for (size_t i = 1; i < starts.size(); ++i) {
    if (starts[i] - starts[i - 1] == dt) ++immediate;
  }
  EXPECT_GT(immediate, 3);
  // With no pause at all every update starts the effector again.
  std::vector<float> every = StartTimes("<repeater/>", 1.0f, dt);
  EXPECT_EQ(every.size(), 8u);
}

TEST(TRepeaterTest, OnlyVartimeMakesARepeater) {
  TiXmlDocument document;
  TEffector owner;
  for (const char* xml : {"<repeater/>", "<repeater type='vartime'/>"}) {
    std::unique_ptr<TRepeater> repeater(CreateRepeater(ParseXml(document, xml), &owner));
    EXPECT_NE(dynamic_cast<TVariousTimeRepeater*>(repeater.get()), nullptr) << xml;
  }
  for (const char* xml : {"<repeater type='Vartime'/>", "<repeater type='random'/>", "<repeater type=''/>"}) {
    EXPECT_EQ(CreateRepeater(ParseXml(document, xml), &owner), nullptr) << xml;
  }
  EXPECT_EQ(CreateRepeater(nullptr, &owner), nullptr);
  // An effector whose repeater element gives none has no repeater, and plays at
  // once.
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector><key id='y' time='0' value='0'/><key id='y' "
                   "time='1' value='10'/><repeater type='x'/></effector>"));
  EXPECT_EQ(effector->GetRepeater(), nullptr);
  EXPECT_TRUE(effector->mTracks[kEffTrackY].mActive);
}

TEST(TRepeaterTest, SavedPauseKeepsLengthAndRunningButNotElapsed) {
  TiXmlDocument document;
  TEffector owner;
  TVariousTimeRepeater a(ParseXml(document, "<repeater time='5' stime='3'/>"), &owner);
  a.Update(1.0f);
  TBaseBuffer saved;
  a.SaveState(saved);
  EXPECT_EQ(saved.Data(), (std::vector<uint8_t>{0xB8, 0x0B, 0x00, 0x00, 0x01}));

  RecordingEffectorListener listener;
  owner.SetListener(&listener);
  TVariousTimeRepeater b(ParseXml(document, "<repeater time='5' stime='10'/>"), &owner);
  b.Update(0.5f);
  b.LoadState(saved);
  EXPECT_FLOAT_EQ(b.mTimer.mDuration, 3.0f);
  EXPECT_TRUE(b.mTimer.mRunning);
  EXPECT_FLOAT_EQ(b.mTimer.mElapsed, 0.5f);
  b.Update(2.25f);
  EXPECT_EQ(listener.mStarts, 0);
  b.Update(0.25f);
  EXPECT_EQ(listener.mStarts, 1);

  // A record cut short changes nothing.
  TBaseBuffer cut;
  cut.WriteByte(0x10);
  cut.WriteByte(0x27);
  const float duration = b.mTimer.mDuration;
  b.LoadState(cut);
  EXPECT_FLOAT_EQ(b.mTimer.mDuration, duration);
}

// Clones share the repeater of the effector they were made from; when that
// effector goes first, the repeater must not restart it any more.
TEST(TRepeaterTest, SharedRepeaterOutlivesItsOwnerSafely) {
  SignalObject object;
  std::unique_ptr<TEffector> original(
      LoadEffector("<effector><key id='y' time='0' value='0'/><key id='y' "
                   "time='1' value='10'/><repeater/></effector>",
                   &object));
  std::unique_ptr<TEffector> clone(original->Clone());
  TRepeater* shared = clone->GetRepeater();
  ASSERT_EQ(shared, original->GetRepeater());
  original.reset();
  EXPECT_EQ(SharedPtr<TRepeater>::GetCount(shared), 1);
  EXPECT_EQ(static_cast<TVariousTimeRepeater*>(shared)->mOwner, nullptr);
  for (int i = 0; i < 10; ++i) clone->Update(0.25f);
}
