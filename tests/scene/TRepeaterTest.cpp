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

// The running byte is true when not 0: a pause saved running with any byte but 0 counts down
// and starts the owner, and saves back as 1.
TEST(TRepeaterTest, RunningByteIsTrueWhenNotZero) {
  TiXmlDocument document;
  for (uint8_t running : {uint8_t{0}, uint8_t{1}, uint8_t{2}, uint8_t{255}}) {
    SCOPED_TRACE(static_cast<int>(running));
    TEffector owner;
    RecordingEffectorListener listener;
    owner.SetListener(&listener);
    TVariousTimeRepeater repeater(ParseXml(document, "<repeater time='5' stime='10'/>"), &owner);
    TBaseBuffer record;
    for (uint8_t b : {uint8_t{0xE8}, uint8_t{0x03}, uint8_t{0x00}, uint8_t{0x00}, running})
      record.WriteByte(b);
    ASSERT_TRUE(repeater.LoadState(record));
    EXPECT_EQ(repeater.mTimer.mRunning, running != 0);
    TBaseBuffer saved;
    repeater.SaveState(saved);
    EXPECT_EQ(saved.Data(),
              (std::vector<uint8_t>{0xE8, 0x03, 0x00, 0x00, static_cast<uint8_t>(running != 0)}));
    // A pause that runs ends after its second; one that does not run starts the owner at once.
    repeater.Update(0.5f);
    EXPECT_EQ(listener.mStarts, running != 0 ? 0 : 1);
    repeater.Update(0.5f);
    EXPECT_EQ(listener.mStarts, 1);
  }
}

// Copies share the repeater of the effector they were made from: it starts all of them together
// and counts its pause once per frame, however many share it; when one goes, the others go on.
TEST(TRepeaterTest, SharedRepeaterStartsEveryCopyOncePerPause) {
  SignalObject a, b, c;
  std::unique_ptr<TEffector> original(
      LoadEffector("<effector><key id='o' time='0' value='1'/><key id='o' time='0.5' value='0'/><repeater "
                   "time='1'/></effector>",
                   &a));
  std::unique_ptr<TEffector> first(original->Clone());
  std::unique_ptr<TEffector> second(original->Clone());
  first->SetTarget(&b);
  second->SetTarget(&c);
  RecordingEffectorListener la, lb, lc;
  original->SetListener(&la);
  first->SetListener(&lb);
  second->SetListener(&lc);
  TRepeater* shared = original->GetRepeater();
  ASSERT_EQ(shared, first->GetRepeater());
  EXPECT_EQ(SharedPtr<TRepeater>::GetCount(shared), 3);
  EXPECT_TRUE(original->DrivesRepeater());
  EXPECT_FALSE(first->DrivesRepeater());
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      second->Update(0.125f);  // the order of updates does not matter
      if (original) original->Update(0.125f);
      first->Update(0.125f);
    }
  };
  step(1);  // no first pause: all start at the first update
  EXPECT_EQ(la.mStarts, 1);
  EXPECT_EQ(lb.mStarts, 1);
  EXPECT_EQ(lc.mStarts, 1);
  step(2);
  for (SignalObject* o : {&a, &b, &c}) {
    EXPECT_LT(o->mAlpha, 0.9f);
    EXPECT_GT(o->mAlpha, 0.1f);
  }
  step(9);  // one second later: started again, once each
  EXPECT_EQ(la.mStarts, 2);
  EXPECT_EQ(lb.mStarts, 2);
  EXPECT_EQ(lc.mStarts, 2);

  original.reset();
  EXPECT_EQ(SharedPtr<TRepeater>::GetCount(shared), 2);
  EXPECT_EQ(static_cast<TVariousTimeRepeater*>(shared)->mOwners.size(), 2u);
  EXPECT_TRUE(first->DrivesRepeater());
  step(8);
  EXPECT_EQ(lb.mStarts, 3);
  EXPECT_EQ(lc.mStarts, 3);
  first->SetRepeater(nullptr);
  EXPECT_EQ(static_cast<TVariousTimeRepeater*>(shared)->GetDriver(), second.get());
  step(8);
  EXPECT_EQ(lb.mStarts, 3);
  EXPECT_EQ(lc.mStarts, 4);
}
