/*
 * Tests for TEffector, the keyed animator that moves a target object over time. Each test builds
 * an effector from an XML description with LoadEffector, or from a type name through the factory.
 * It then attaches a target, and sometimes a RecordingEffectorListener, and drives the effector
 * with Update steps. SignalObject records the position, alpha, scale and angle it is given and the
 * numbered signals it receives. The listener counts starts and hears the end of the effector's
 * run. Further tests cover the factory, cloning, saving and loading state, damaged state bytes,
 * hostile numbers and the log lines for unknown ids.
 */
#include "scene/TEffector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>

#include "app/TBaseBuffer.h"
#include "scene/SceneServices.h"
#include "scene/TCadrEffector.h"
#include "scene/TParentSignalEffector.h"
#include "scene/TRandomEffector.h"
#include "scene/TRepeater.h"
#include "scene/TShakeEffector.h"
#include "scene/TShowPocketEffector.h"
#include "scene/TTrajectoryEffector.h"
#include "support/FuzzVariants.h"
#include "tests/scene/TEffectorTestSupport.h"

namespace {

// An x track that rises from 0 to 100 over one second and falls back to 0 at two seconds, so one
// run lasts two seconds; the %d takes the loop count through Format.
const char* kRiseAndFall =
    "<effector name='e' loop='%d'>"
    "<key id='x' time='0' value='0'/><key id='x' time='1' value='100'/><key id='x' time='2' value='0'/>"
    "</effector>";

// Fills one integer into a printf format; output longer than 511 characters is truncated by
// snprintf.
std::string Format(const char* format, int value) {
  char text[512];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Runs the effector for the seconds in steps of dt.
void RunFor(TEffector& effector, float seconds, float dt = 0.25f) {
  // The 1e-4 margin keeps float sums from adding a step past the end: RunFor(1.0f) updates at t =
  // 0, 0.25, 0.5 and 0.75, which is four steps, and RunFor(0.75f) is three.
  for (float t = 0.0f; t < seconds - 1e-4f; t += dt) effector.Update(dt);
}

}  // namespace

// The loop counts 1, 3 and 0 each end with one signal within eight seconds, while -1 keeps
// repeating and never signals.
TEST(TEffectorTest, LoopCountGivesRunsAndOneSignalAtTheEnd) {
  struct Case {
    int loop;
    int expectedSignalsAfter8s;
  };
  for (const Case& c : {Case{1, 1}, Case{3, 1}, Case{-1, 0}, Case{0, 1}}) {
    SCOPED_TRACE(c.loop);
    SignalObject object;
    RecordingEffectorListener listener;
    std::unique_ptr<TEffector> effector(LoadEffector(Format(kRiseAndFall, c.loop)));
    ASSERT_NE(effector, nullptr);
    effector->SetListener(&listener);
    effector->SetTarget(&object);
    // x shows the value it had before each step: after the update that ends second 1 the
    // object stands where the track stood at 0.75 s; one more update shows 100.
    RunFor(*effector, 1.0f);
    // The fifth update brings the total to 1.25 s.
    RunFor(*effector, 0.25f);
    EXPECT_FLOAT_EQ(object.mX, 100.0f);
    // The running total reaches 8 s, enough for three runs of two seconds to finish.
    RunFor(*effector, 6.75f);
    EXPECT_EQ(static_cast<int>(listener.mSignals.size()), c.expectedSignalsAfter8s);
    // The target receives as many signals as the listener does.
    EXPECT_EQ(object.mSignals.size(), listener.mSignals.size());
    if (c.loop == 3) {
      // Three runs of two seconds: the signal comes at the end of the third, not before.
      SignalObject again;
      RecordingEffectorListener heard;
      std::unique_ptr<TEffector> e(LoadEffector(Format(kRiseAndFall, 3)));
      e->SetListener(&heard);
      e->SetTarget(&again);
      // 23 updates reach 5.75 s, one step before the third run ends at 6 s.
      RunFor(*e, 5.75f);
      EXPECT_TRUE(heard.mSignals.empty());
      // Two more steps reach 6.25 s, passing the end of the third run.
      RunFor(*e, 0.5f);
      EXPECT_EQ(heard.mSignals.size(), 1u);
    }
  }
}

TEST(TEffectorTest, XAppliesBeforeAdvancingTheOthersAfter) {
  SignalObject object;
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector loop='1'>"
                   "<key id='x' time='0' value='0'/><key id='x' time='1' value='100'/>"
                   "<key id='y' time='0' value='0'/><key id='y' time='1' value='100'/>"
                   "<key id='o' time='0' value='0'/><key id='o' time='1' value='1'/>"
                   "<key id='s' time='0' value='1'/><key id='s' time='1' value='2'/>"
                   "<key id='a' time='0' value='0'/><key id='a' time='1' value='3'/>"
                   "</effector>",
                   &object));
  // After half a second x still shows the value from before the step (0), while y already shows
  // the value after it (50).
  effector->Update(0.5f);
  EXPECT_FLOAT_EQ(object.mX, 0.0f);
  EXPECT_FLOAT_EQ(object.mY, 50.0f);
  effector->Update(0.5f);  // every track reaches its last key in this update
  // x showed the value it had before the step; it ends there, one step short of its key.
  EXPECT_FLOAT_EQ(object.mX, 50.0f);
  EXPECT_FLOAT_EQ(object.mY, 100.0f);
  EXPECT_FLOAT_EQ(object.mAlpha, 1.0f);
  EXPECT_FLOAT_EQ(object.mScaleX, 2.0f);
  EXPECT_FLOAT_EQ(object.mScaleY, 2.0f);
  EXPECT_FLOAT_EQ(object.mAngle, 3.0f);
  // Each of the five tracks sends its own numbered signal as it finishes in this update.
  EXPECT_EQ(object.mSignals, (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // Once every track has finished, further updates change nothing and send no more signals.
  effector->Update(0.5f);
  EXPECT_FLOAT_EQ(object.mX, 50.0f);
  EXPECT_EQ(object.mSignals.size(), 5u);
}

// Two keys with equal values still take their full time by default, so no signal comes early;
// setting mFinishWhenEqual makes the track end at its first update.
TEST(TEffectorTest, EqualKeysHoldUnlessFinishAtOnceIsSet) {
  const char* xml =
      "<effector loop='1'><key id='y' time='0' value='5'/><key id='y' time='2' value='5'/></effector>";
  SignalObject object;
  std::unique_ptr<TEffector> holds(LoadEffector(xml, &object));
  holds->Update(0.25f);
  EXPECT_TRUE(object.mSignals.empty());

  SignalObject other;
  // An empty type name gives a plain TEffector, built here by hand so the animator flag can be set
  // before keys are added.
  std::unique_ptr<TEffector> atOnce(CreateEffector(""));
  atOnce->mTracks[kEffTrackY].mTrack.mAnimator.mFinishWhenEqual = true;
  atOnce->AddKey(kEffTrackY, 0.0f, 5.0f);
  atOnce->AddKey(kEffTrackY, 2.0f, 5.0f);
  atOnce->mLoop = 1;
  atOnce->SetTarget(&other);
  atOnce->Start();
  atOnce->Update(0.25f);
  // The y track finishes at the first quarter second, sending its signal and resting on the shared
  // value 5.
  EXPECT_EQ(other.mSignals, (std::vector<int32_t>{1}));
  EXPECT_FLOAT_EQ(other.mY, 5.0f);
}

// DrawObject takes the animated values but keeps no signals, so only the listener records the end.
TEST(TEffectorTest, PlainDrawableIsAnimatedAndOnlyTheListenerHearsTheEnd) {
  DrawObject drawable;
  RecordingEffectorListener listener;
  std::unique_ptr<TEffector> effector(LoadEffector(
      "<effector loop='1'><key id='y' time='0' value='10'/><key id='y' time='1' value='20'/></effector>"));
  effector->SetListener(&listener);
  effector->SetTarget(&drawable);
  // After four updates y, which is applied after advancing, reaches its last key at 1 s.
  RunFor(*effector, 1.0f);
  EXPECT_FLOAT_EQ(drawable.mY, 20.0f);
  EXPECT_EQ(listener.mSignals, (std::vector<int>{1}));
}

TEST(TEffectorTest, NotPlayingDoesNothingUntilStarted) {
  SignalObject object;
  object.mX = 7.0f;
  RecordingEffectorListener listener;
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector play='0' loop='1'><key id='x' time='0' value='0'/><key id='x' time='1' "
                   "value='100'/></effector>"));
  effector->SetListener(&listener);
  effector->SetTarget(&object);
  RunFor(*effector, 2.0f);
  EXPECT_FLOAT_EQ(object.mX, 7.0f);
  EXPECT_EQ(listener.mStarts, 0);
  effector->Start();
  // The listener hears a start from the Start call.
  EXPECT_EQ(listener.mStarts, 1);
  // Three steps advance the track to 0.75 s, and x shows the 0.5 s value it had before the last
  // step: 50.
  RunFor(*effector, 0.75f);
  EXPECT_FLOAT_EQ(object.mX, 50.0f);
}

// The ids 'q' and 'X' are not recognised, so ids are case-sensitive. The key 'sx', which has no
// time or value, gets 0 for both. The test expects the time '1+1' to come out as 2.
TEST(TEffectorTest, DescriptionSkipsUnknownIdsAndReadsMissingNumbersAsZero) {
  std::unique_ptr<TEffector> effector(
      LoadEffector("<effector name='drift' loop='2'><key id='q' time='1' value='1'/><key id='X' value='3'/>"
                   "<key id='sx'/><key id='sy' time='1+1' value='0.5'/></effector>"));
  ASSERT_NE(effector, nullptr);
  EXPECT_EQ(effector->GetName(), "drift");
  EXPECT_EQ(effector->mLoop, 2);
  // With no play attribute the effector is playing as soon as it is loaded.
  EXPECT_TRUE(effector->IsPlaying());
  for (int i = 0; i < kEffTrackCount; ++i) {
    SCOPED_TRACE(i);
    // Only the sx and sy tracks received keys; every other track stays unkeyed.
    EXPECT_EQ(effector->mTracks[i].mKeyed, i == kEffTrackScaleX || i == kEffTrackScaleY);
  }
  EXPECT_EQ(effector->mTracks[kEffTrackScaleX].mTrack.mValues, std::vector<float>{0.0f});
  EXPECT_EQ(effector->mTracks[kEffTrackScaleX].mTrack.mTimes, std::vector<float>{0.0f});
  EXPECT_EQ(effector->mTracks[kEffTrackScaleY].mTrack.mTimes, std::vector<float>{2.0f});
}

// Each registered type name must yield exactly its class, and so must a clone of it; near-miss
// names must yield null.
TEST(TEffectorTest, FactoryMakesEachKindAndRefusesOthers) {
  struct Case {
    const char* type;
    const std::type_info& kind;
  };
  const Case cases[] = {{"", typeid(TEffector)},
                        {"cadr", typeid(TCadrEffector)},
                        {"parent_signal", typeid(TParentSignalEffector)},
                        {"random", typeid(TRandomEffector)},
                        {"randomsv", typeid(TRandomEffectorOwnSV)},
                        {"trajectory", typeid(TTrajectoryEffector)},
                        {"showpocket", typeid(TShowPocketEffector)},
                        {"shake", typeid(TShakeEffector)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<TEffector> effector(GetEffectorsFactory()->Create(c.type));
    ASSERT_NE(effector, nullptr);
    const TEffector& made = *effector;
    // Comparing typeid of the object checks the exact dynamic type, not merely a subclass of
    // TEffector.
    EXPECT_TRUE(typeid(made) == c.kind);
    std::unique_ptr<TEffector> clone(effector->Clone());
    const TEffector& cloned = *clone;
    EXPECT_TRUE(typeid(cloned) == c.kind);
  }
  // Type names are matched exactly: a capital letter or a trailing space is enough to be refused.
  for (const char* type : {"Shake", "shake ", "unknown", "vartime"}) {
    SCOPED_TRACE(type);
    EXPECT_EQ(CreateEffector(type), nullptr);
  }
  // Tears down the global factory that the earlier GetEffectorsFactory calls used.
  DeleteEffectorsFactory();
}

// Stop freezes the tracks; the tracks that never had keys must stay out of play when the
// effector starts again, or they would write 0 into the target's alpha, angle and scales.
TEST(TEffectorTest, StopThenStartLeavesTracksWithoutKeysAlone) {
  SignalObject object;
  object.mAlpha = 0.7f;
  object.mScaleX = object.mScaleY = 1.5f;
  object.mAngle = 0.25f;
  object.mY = 40.0f;
  std::unique_ptr<TEffector> effector(LoadEffector(
      "<effector><key id='x' time='0' value='0'/><key id='x' time='1' value='100'/></effector>", &object));
  // Two updates move x before the Stop and the Start; the later updates must touch only x.
  RunFor(*effector, 0.5f);
  effector->Stop();
  effector->Start();
  RunFor(*effector, 0.5f);
  EXPECT_FLOAT_EQ(object.mAlpha, 0.7f);
  EXPECT_FLOAT_EQ(object.mScaleX, 1.5f);
  EXPECT_FLOAT_EQ(object.mScaleY, 1.5f);
  EXPECT_FLOAT_EQ(object.mAngle, 0.25f);
  EXPECT_FLOAT_EQ(object.mY, 40.0f);
}

// An x track on a centred object must not write the object's drawn y back as its stored y.
TEST(TEffectorTest, PositionTracksKeepTheOtherStoredCoordinate) {
  // Each draw type is tried with nonzero mTcx and mTcy, since drawn and stored coordinates can
  // differ for these settings.
  for (int drawType : {0, 1, 2, 4}) {
    SCOPED_TRACE(drawType);
    SignalObject object;
    object.mDrawType = drawType;
    object.SetWidth(40);
    object.SetHeight(20);
    object.SetPosition(100.0f, 50.0f, true);
    object.mTcx = 3;
    object.mTcy = 4;
    std::unique_ptr<TEffector> effector(LoadEffector(
        "<effector><key id='x' time='0' value='100'/><key id='x' time='1' value='200'/></effector>",
        &object));
    // Three seconds take the x track well past its last key; the stored y must still be the 50 set
    // above.
    RunFor(*effector, 3.0f);
    EXPECT_FLOAT_EQ(object.mY, 50.0f);
    // A second effector on the same object animates only y, and the stored x must survive it.
    std::unique_ptr<TEffector> vertical(LoadEffector(
        "<effector><key id='y' time='0' value='50'/><key id='y' time='1' value='80'/></effector>", &object));
    const float x = object.mX;
    RunFor(*vertical, 3.0f);
    EXPECT_FLOAT_EQ(object.mX, x);
  }
}

// A one-key track shows its key from the first update instead of flashing a stale 0.
TEST(TEffectorTest, OneKeyTrackShowsItsKeyAtOnce) {
  SignalObject object;
  object.mAlpha = 1.0f;
  object.mX = 30.0f;
  std::unique_ptr<TEffector> effector(LoadEffector(
      "<effector><key id='o' time='0' value='0.5'/><key id='x' time='0' value='60'/></effector>", &object));
  effector->Update(0.1f);
  EXPECT_FLOAT_EQ(object.mAlpha, 0.5f);
  EXPECT_FLOAT_EQ(object.mX, 60.0f);
  // One signal from each of the two one-key tracks, both of which finish at the first update.
  EXPECT_EQ(object.mSignals, (std::vector<int32_t>{0, 3}));
  // A one-key track keeps holding its value after it has finished.
  effector->Update(0.1f);
  EXPECT_FLOAT_EQ(object.mAlpha, 0.5f);
}

TEST(TEffectorTest, SavedStateRoundTripsAndContinuesTheSame) {
  const char* xml =
      "<effector loop='-1'><key id='x' time='0' value='0'/><key id='x' time='2' value='100'/>"
      "<key id='o' time='0' value='1'/><key id='o' time='1' value='0'/>"
      "<repeater time='5'/></effector>";
  SignalObject a, b;
  std::unique_ptr<TEffector> first(LoadEffector(xml, &a));
  // The effector is already playing; Start is called before running it here.
  first->Start();
  RunFor(*first, 1.25f);
  TBaseBuffer saved;
  first->SaveState(saved);
  TBaseBuffer again;
  first->SaveState(again);
  // Saving twice in a row gives identical bytes, so saving does not change the state.
  EXPECT_EQ(saved.Data(), again.Data());

  std::unique_ptr<TEffector> second(LoadEffector(xml, &b));
  ASSERT_TRUE(second->LoadState(saved));
  // Loading consumes the saved bytes exactly, with none left over.
  EXPECT_EQ(saved.Remaining(), 0u);
  TBaseBuffer resaved;
  second->SaveState(resaved);
  EXPECT_EQ(resaved.Data(), saved.Data());
  // Six more steps take both effectors from 1.25 s to 2.75 s, past the x key at 2 s, and the two
  // must stay in step throughout.
  for (int i = 0; i < 6; ++i) {
    first->Update(0.25f);
    second->Update(0.25f);
    EXPECT_FLOAT_EQ(a.mX, b.mX);
    EXPECT_FLOAT_EQ(a.mAlpha, b.mAlpha);
  }
}

// Loading any truncated copy of a saved state must fail and leave the effector unchanged.
TEST(TEffectorTest, StateCutShortLeavesTheEffectorAsItWas) {
  const char* xml =
      "<effector loop='-1'><key id='x' time='0' value='0'/><key id='x' time='2' value='100'/>"
      "<repeater time='5'/></effector>";
  SignalObject a, b;
  std::unique_ptr<TEffector> first(LoadEffector(xml, &a));
  first->Start();
  RunFor(*first, 1.25f);
  TBaseBuffer saved;
  first->SaveState(saved);

  std::unique_ptr<TEffector> second(LoadEffector(xml, &b));
  TBaseBuffer before;
  second->SaveState(before);
  // Tries every prefix, from empty up to one byte short of the whole.
  for (size_t cut = 0; cut < saved.Data().size(); ++cut) {
    SCOPED_TRACE(cut);
    TBaseBuffer damaged;
    for (size_t i = 0; i < cut; ++i) damaged.WriteByte(saved.Data()[i]);
    // Each refusal is checked by saving again and comparing with the save taken before any load.
    EXPECT_FALSE(second->LoadState(damaged));
    TBaseBuffer after;
    second->SaveState(after);
    ASSERT_EQ(after.Data(), before.Data());
  }
}

// The clone has its own copy of the track values and name, but holds the same repeater object,
// which is counted by SharedPtr.
TEST(TEffectorTest, CloneCopiesTheTracksAndSharesTheRepeater) {
  SignalObject object;
  std::unique_ptr<TEffector> original(
      LoadEffector("<effector name='wave'><key id='y' time='0' value='0'/><key id='y' time='1' value='10'/>"
                   "<repeater time='5'/></effector>",
                   &object));
  ASSERT_NE(original->GetRepeater(), nullptr);
  std::unique_ptr<TEffector> clone(original->Clone());
  EXPECT_EQ(clone->GetName(), "wave");
  EXPECT_EQ(clone->GetTarget(), &object);
  EXPECT_EQ(clone->GetRepeater(), original->GetRepeater());
  // Two holders, the original and the clone, share the repeater.
  EXPECT_EQ(SharedPtr<TRepeater>::GetCount(original->GetRepeater()), 2);
  EXPECT_EQ(clone->mTracks[kEffTrackY].mTrack.mValues, original->mTracks[kEffTrackY].mTrack.mValues);
  clone.reset();
  // Destroying the clone releases its reference, which brings the count back to one.
  EXPECT_EQ(SharedPtr<TRepeater>::GetCount(original->GetRepeater()), 1);
}

TEST(TEffectorTest, ClearKeysEmptiesEveryTrack) {
  SignalObject object;
  object.mX = 5.0f;
  std::unique_ptr<TEffector> effector(LoadEffector(
      "<effector><key id='x' time='0' value='0'/><key id='x' time='1' value='100'/></effector>", &object));
  // Three steps leave x partway along its track; after ClearKeys it must stay there.
  RunFor(*effector, 0.75f);
  const float x = object.mX;
  effector->ClearKeys();
  RunFor(*effector, 1.0f);
  EXPECT_FLOAT_EQ(object.mX, x);
  // ClearKeys leaves every track inactive, unkeyed and without values.
  for (const TEffectorTrack& t : effector->mTracks) {
    EXPECT_FALSE(t.mActive);
    EXPECT_FALSE(t.mKeyed);
    EXPECT_TRUE(t.mTrack.mValues.empty());
  }
}

// Hostile descriptions: numbers at the ends of the float range and huge counts do not hang the
// load, and the target takes whatever value the tracks give (x before its step, the others after).
TEST(TEffectorTest, HostileNumbersNeitherHangNorStopTheTracks) {
  SignalObject object;
  std::unique_ptr<TEffector> keys(
      LoadEffector("<effector><key id='x' time='0' value='3e38'/><key id='x' time='1' value='-3e38'/>"
                   "<key id='o' time='-3e38' value='1'/><key id='o' time='3e38' value='0'/>"
                   "<key id='s' time='0' value='1'/><key id='s' time='3e38' value='1'/><key id='s' "
                   "time='-3e38' value='2'/>"
                   "</effector>",
                   &object));
  for (int i = 0; i < 8; ++i) {
    // x is sampled before the update because the target shows x from before the step.
    const float x = keys->mTracks[kEffTrackX].mTrack.GetValue();
    keys->Update(0.25f);
    EXPECT_EQ(object.mX, x) << i;
    EXPECT_EQ(object.mAlpha, keys->mTracks[kEffTrackAlpha].mTrack.GetValue()) << i;
    // The key id 's' feeds kEffTrackScale, which the test expects in mScaleX.
    EXPECT_EQ(object.mScaleX, keys->mTracks[kEffTrackScale].mTrack.GetValue()) << i;
  }
  // From 3e38 to -3e38 in a second: past the float range at the first step.
  EXPECT_EQ(object.mX, -INFINITY);
  std::unique_ptr<TEffector> random(
      LoadEffector("<effector type='random' tracks='x,y' minmax='-3e38,3e38;0,1' changes='2000000000' "
                   "dt='3e38' tbc='3e38'/>",
                   &object));
  // The changes are cut to a sequence of a million keys and one more a byte of the description,
  // shared by its two tracks.
  const size_t made = random->mTracks[kEffTrackY].mTrack.mValues.size();
  EXPECT_GT(made, 499000u);
  EXPECT_LE(2 * made, 1000000u + 120u);
  for (int i = 0; i < 4; ++i) random->Update(0.25f);
  // The y range 0 to 1 must give a finite y even with the extreme dt and tbc.
  EXPECT_TRUE(std::isfinite(object.mY));
  SignalObject far;
  far.SetPosition(3e38f, -3e38f, true);
  // A shake effector on a position at the ends of the float range must run ten updates; no values
  // are checked.
  std::unique_ptr<TEffector> shake(LoadEffector("<effector type='shake'/>", &far));
  shake->Start();
  for (int i = 0; i < 10; ++i) shake->Update(0.1f);
}

// Damaged copies of a saved effector (cut, bits flipped, bytes overwritten) either load whole
// or are refused; a loaded one runs and saves again without reading outside its keys.
TEST(TEffectorTest, DamagedStateCopiesLoadWholeOrNotAtAll) {
  const char* xml =
      "<effector loop='-1'><key id='x' time='0' value='0'/><key id='x' time='2' value='100'/>"
      "<key id='y' time='0' value='5'/><key id='sx' time='0' value='1'/><key id='sx' time='1' value='2'/>"
      "<key id='sx' time='3' value='1'/><repeater time='2' offset='1'/></effector>";
  SignalObject a;
  std::unique_ptr<TEffector> source(LoadEffector(xml, &a));
  source->Start();
  RunFor(*source, 1.25f);
  TBaseBuffer saved;
  source->SaveState(saved);
  const std::string bytes(saved.Data().begin(), saved.Data().end());
  int refused = 0;
  // Each variant either fails to load or, once loaded, runs and saves again.
  for (const std::string& variant : FuzzVariants(bytes, 60)) {
    SignalObject b;
    std::unique_ptr<TEffector> effector(LoadEffector(xml, &b));
    TBaseBuffer damaged;
    for (char c : variant) damaged.WriteByte(static_cast<uint8_t>(c));
    if (!effector->LoadState(damaged)) {
      ++refused;
      continue;
    }
    // Accepted copies run twelve steps (3 s) and save again, which must finish without fault.
    effector->Start();
    for (int i = 0; i < 12; ++i) effector->Update(0.25f);
    TBaseBuffer again;
    effector->SaveState(again);
  }
  EXPECT_GE(refused, 60);  // at least the cut copies
}

TEST(TEffectorTest, UnknownKeyIdsTracksAndRepeatersAreLogged) {
  std::vector<std::string> log;
  // The hook collects log lines into the local vector; it is cleared before the vector goes out of
  // scope so that later logging cannot write into it.
  SetSceneLogHook([&log](const std::string& line) { log.push_back(line); });
  std::unique_ptr<TEffector> keys(
      LoadEffector("<effector name='e'><key id='zz' time='1' value='2'/><key id='x' time='0' value='1'/>"
                   "<repeater type='later'/></effector>"));
  std::unique_ptr<TEffector> random(
      LoadEffector("<effector type='random' name='r' tracks='x,q' minmax='0,1'/>"));
  SetSceneLogHook(nullptr);
  // The messages come in load order, key then repeater then random track, and each names the
  // effector and the rejected id.
  EXPECT_EQ(log, (std::vector<std::string>{"effector e: key id \"zz\" unknown, key skipped",
                                           "effector e: repeater type \"later\" unknown, no repeater",
                                           "effector r: track \"q\" unknown, skipped"}));
  EXPECT_EQ(keys->GetRepeater(), nullptr);
  // The random effector keeps only the recognised track x from 'x,q'.
  EXPECT_EQ(dynamic_cast<TRandomEffector*>(random.get())->mTracksList, std::vector<int>{kEffTrackX});
}
