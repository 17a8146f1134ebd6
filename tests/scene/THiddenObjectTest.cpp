#include "scene/THiddenObject.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/TBaseBuffer.h"
#include "TObjectTestSupport.h"

using scenetest::LoadObject;
using scenetest::RecordingListener;

namespace {

std::unique_ptr<THiddenObject> Hidden(const std::string& keys, RecordingListener* listener = nullptr) {
  auto o = LoadObject<THiddenObject>("<object type='hidden' id='h' " + keys + "/>");
  if (listener) o->SetListener(listener);
  return o;
}

void Advance(THiddenObject& o, float seconds, float step = 0.125f) {
  // Steps that binary fractions hold exactly, so animations end on a step.
  for (float t = 0; t < seconds - 1e-4f; t += step) o.Update(step);
}

TEST(THiddenObjectTest, KeysAndDefaults) {
  auto o = Hidden("");
  EXPECT_EQ(o->GetType(), 1);
  EXPECT_EQ(o->mAnimType, THiddenObject::kFade);
  EXPECT_EQ(o->mSpeed, 1.0f);
  EXPECT_EQ(o->mMinAlpha, 1.0f);
  EXPECT_EQ(o->mMaxAlpha, 1.0f);
  EXPECT_TRUE(o->mVisible);  // from the description, like every object
  EXPECT_EQ(Hidden("time='2'")->mSpeed, 2.0f);
  EXPECT_EQ(Hidden("speed='3' time='2'")->mSpeed, 3.0f);
  EXPECT_EQ(Hidden("animtype='flipflop'")->mAnimType, THiddenObject::kFlipFlop);
  EXPECT_EQ(Hidden("animtype='flash'")->mAnimType, THiddenObject::kFlash);
  EXPECT_EQ(Hidden("animtype='flashrepeat'")->mAnimType, THiddenObject::kFlashRepeat);
  EXPECT_EQ(Hidden("animtype='Flash'")->mAnimType, THiddenObject::kFade);
  THiddenObject fresh;
  EXPECT_FALSE(fresh.mVisible);
  EXPECT_FALSE(fresh.mTakesClicks);
}

TEST(THiddenObjectTest, FadeRunsOnceThenReportsEventZero) {
  RecordingListener l;
  auto o = Hidden("alpha='0' maxalpha='1' speed='1' uae='door' x='0' y='0' w='10' h='10' cob='1'", &l);
  // A counted click (an alpha of 0 hides the object from the pointer, so a kind or an
  // executer counts it).
  o->mClickCounter = 0;
  o->ApplyClick(scenetest::At(1, 1));
  EXPECT_EQ(l.Text(), "click h");
  l.Clear();
  Advance(*o, 0.5f);
  EXPECT_NEAR(o->mAlpha, 0.5f, 0.01f);
  Advance(*o, 0.6f);
  EXPECT_EQ(o->mAlpha, 1.0f);
  EXPECT_FALSE(o->mActive);
  EXPECT_EQ(l.Text(), "unlock door");
  // Started once: later clicks and activations do not start it again.
  l.Clear();
  o->ActivateDefault();
  o->OnClicked(2, 0, 0);
  Advance(*o, 2.0f);
  EXPECT_EQ(o->mAlpha, 1.0f);
  EXPECT_EQ(l.Text(), "");
}

TEST(THiddenObjectTest, FlashGoesThereAndBackWithItsStepSounds) {
  scenetest::SceneRecorder rec;
  RecordingListener l;
  auto o = Hidden("alpha='0' animtype='flash' speed='0.5' soundasteps='s1,s2' uae='x'", &l);
  o->mTakesClicks = true;
  o->ActivateDefault();
  Advance(*o, 0.5f);
  EXPECT_NEAR(o->mAlpha, 1.0f, 0.01f);
  Advance(*o, 0.6f);
  EXPECT_EQ(o->mAlpha, 0.0f);
  EXPECT_FALSE(o->mActive);
  EXPECT_EQ(l.Text(), "unlock x");
  // Without an owner space the step sounds have no player; the flash runs again on each start.
  l.Clear();
  o->ActivateDefault();
  Advance(*o, 1.1f);
  EXPECT_EQ(l.Text(), "unlock x");
}

TEST(THiddenObjectTest, FlipFlopSwingsWithPauses) {
  auto o = Hidden("alpha='1' animtype='flipflop' minalpha='0.2' maxalpha='1' speed='1' pause='0.5'");
  o->ActivateDefault();
  std::vector<float> seen;
  for (int i = 0; i < 40; ++i) {
    o->Update(0.125f);
    seen.push_back(o->mAlpha);
  }
  // 1.0 -> 0.2 over a second (8 steps), a rest of about half a second, back to 1.0, and on.
  EXPECT_NEAR(seen[3], 0.6f, 1e-4f);
  EXPECT_NEAR(seen[7], 0.2f, 1e-4f);
  int rest = 0;
  for (size_t i = 7; i < seen.size() && seen[i] == seen[7]; ++i) ++rest;
  EXPECT_GE(rest, 3);
  EXPECT_LE(rest, 5);
  float highest = 0.0f;
  for (size_t i = 8; i < 24; ++i) highest = std::max(highest, seen[i]);
  EXPECT_NEAR(highest, 1.0f, 1e-4f);
  EXPECT_LT(seen[39], 1.0f);  // swinging down again
  EXPECT_TRUE(o->mActive);
}

TEST(THiddenObjectTest, SpeedZeroNeverAnimates) {
  auto o = Hidden("alpha='0.3' speed='0'");
  o->ActivateDefault();
  o->OnClicked(1, 0, 0);
  Advance(*o, 1.0f);
  EXPECT_NEAR(o->mAlpha, 0.3f, 1e-6f);
}

TEST(THiddenObjectTest, SavedFadeContinuesTowardsItsTarget) {
  auto o = Hidden("alpha='0' speed='1'");
  o->ActivateDefault();
  Advance(*o, 0.5f);
  TBufferBin buffer;
  o->SaveState(buffer);
  // The object block (21 bytes), active, type, target, then the pulse and the 24-byte animator.
  ASSERT_GT(buffer.Data().size(), 21u + 6u + 24u);
  EXPECT_EQ(buffer.Data()[21], 1);  // active
  EXPECT_EQ(buffer.Data()[22], THiddenObject::kFade);

  auto copy = Hidden("alpha='0' speed='1'");
  ASSERT_TRUE(copy->RestoreState(buffer));
  EXPECT_TRUE(copy->mActive);
  EXPECT_EQ(copy->mTarget, 1.0f);
  EXPECT_NEAR(copy->mAlpha, 0.5f, 0.01f);
  Advance(*copy, 1.1f);
  EXPECT_EQ(copy->mAlpha, 1.0f);
}

// An animation type no description names loads as stored and saves back so; activated, it
// animates nothing (the alpha stays where it was). A block cut short is refused.
TEST(THiddenObjectTest, AnyAnimationTypeLoadsAsStoredAndACutBlockIsRefused) {
  const std::string keys = "alpha='0.25' minalpha='0' speed='1' animtype='flipflop'";
  auto o = Hidden(keys);
  TBufferBin good;
  o->SaveState(good);
  std::vector<uint8_t> bytes = good.Data();
  // The animation type byte follows the 21-byte object block and the active byte.
  ASSERT_EQ(bytes[22], THiddenObject::kFlipFlop);
  bytes[22] = 9;
  TBufferBin other;
  for (uint8_t b : bytes) other.WriteByte(b);
  auto copy = Hidden(keys);
  ASSERT_TRUE(copy->RestoreState(other));
  EXPECT_EQ(copy->mAnimType, 9);
  TBufferBin back;
  copy->SaveState(back);
  EXPECT_EQ(back.Data(), bytes);
  copy->ActivateDefault();
  Advance(*copy, 0.5f);
  EXPECT_FLOAT_EQ(copy->mAlpha, 0.25f);
  EXPECT_FALSE(copy->mAlphaAnimator.IsRunning());
  EXPECT_TRUE(copy->mPulse.mFinished);

  TBufferBin cut;
  for (size_t i = 0; i + 10 < good.Data().size(); ++i) cut.WriteByte(good.Data()[i]);
  EXPECT_FALSE(Hidden("")->RestoreState(cut));
}

// A restored active object starts its animation again from the restored alpha toward the
// saved target: a fade or a swing takes a whole "speed" again, a flash goes there and back
// again (back to the alpha it was restored at). An inactive one keeps its saved animators.
TEST(THiddenObjectTest, RestoreStartsTheAnimationAgainFromTheRestoredAlpha) {
  const char* kinds[] = {"animtype='fade' alpha='0'", "animtype='flash' alpha='0'",
                         "animtype='flipflop' minalpha='0.2' pause='0.5'",
                         "animtype='flashrepeat' alpha='0.1' maxalpha='0.9' pause='0.25'"};
  for (const char* keys : kinds) {
    SCOPED_TRACE(keys);
    auto o = Hidden(std::string(keys) + " speed='1'");
    o->ActivateDefault();
    const bool flash = o->mAnimType == THiddenObject::kFlash || o->mAnimType == THiddenObject::kFlashRepeat;
    const bool swings =
        o->mAnimType == THiddenObject::kFlipFlop || o->mAnimType == THiddenObject::kFlashRepeat;
    for (int step = 0; step < 24; ++step) {
      SCOPED_TRACE(step);
      o->Update(0.125f);
      TBufferBin first;
      o->SaveState(first);
      auto copy = Hidden(std::string(keys) + " speed='1'");
      ASSERT_TRUE(copy->RestoreState(first));
      EXPECT_EQ(copy->mActive, o->mActive);
      EXPECT_NEAR(copy->mTarget, o->mTarget, 1e-3f);
      EXPECT_NEAR(copy->mAlpha, o->mAlpha, 1e-3f);
      if (!o->mActive) {
        TBufferBin second;
        copy->SaveState(second);
        EXPECT_EQ(second.Data(), first.Data());
        continue;
      }
      if (flash) {
        // From the start of its way there: restored alpha, target, restored alpha.
        EXPECT_FALSE(copy->mPulse.mFinished);
        EXPECT_EQ(copy->mPulse.mPhaseIndex, 0);
        EXPECT_EQ(copy->mPulse.mA, copy->mAlpha);
        EXPECT_EQ(copy->mPulse.mB, copy->mTarget);
        EXPECT_EQ(copy->mPulse.mPhaseAnimator.mElapsed, 0.0f);
      } else if (copy->mAlpha != copy->mTarget) {
        ASSERT_TRUE(copy->mAlphaAnimator.IsRunning());
        EXPECT_EQ(copy->mAlphaAnimator.mFrom, copy->mAlpha);
        EXPECT_EQ(copy->mAlphaAnimator.mTo, copy->mTarget);
        EXPECT_EQ(copy->mAlphaAnimator.mElapsed, 0.0f);
        EXPECT_EQ(copy->mAlphaAnimator.mDuration, 1.0f);
      } else {
        // A swing caught between two swings: it waits a whole pause again.
        EXPECT_FALSE(copy->mAlphaAnimator.IsRunning());
        EXPECT_TRUE(copy->mPauseTimer.IsRunning());
      }
      if (step == 3) {
        // Half way there (0.5 s of 1 s): the restored object has a whole second to go.
        const float restored = copy->mAlpha;
        Advance(*copy, 0.875f);
        EXPECT_TRUE(copy->mActive);
        EXPECT_NE(copy->mAlpha, copy->mTarget);
        Advance(*copy, 0.125f);
        EXPECT_NEAR(copy->mAlpha, copy->mTarget, 1e-4f);
        if (flash) {
          Advance(*copy, 1.0f);
          EXPECT_NEAR(copy->mAlpha, restored, 1e-4f);
        }
        EXPECT_EQ(copy->mActive, swings);
      }
      if (step == 9 && swings) {
        // Caught in the pause between two swings (1.25 s): it swings again.
        const float before = copy->mAlpha;
        bool moved = false;
        for (int i = 0; i < 16; ++i) {
          copy->Update(0.125f);
          moved = moved || copy->mAlpha != before;
        }
        EXPECT_TRUE(moved);
        EXPECT_TRUE(copy->mActive);
      }
    }
  }
}

}  // namespace
