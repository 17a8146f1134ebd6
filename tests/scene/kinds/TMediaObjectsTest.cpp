// Morphing, the blending flash and the delay-loop sound: alpha over time, pauses, end
// actions and the sounds' times.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "scene/kinds/KindsTestSupport.h"
#include "scene/kinds/TBlendingObject.h"
#include "scene/kinds/TDelayLoopsSoundObject.h"
#include "scene/kinds/TMorphObjects.h"

namespace {

using kindtest::Load;
using kindtest::NoteListener;
using kindtest::Step;

TEST(Morphing, FadesUpPausesFadesDownPausesWhileActive) {
  auto morph = Load<TMorphingObject>(R"(<object time="1" pause="1" mname="b.png"/>)");
  EXPECT_FLOAT_EQ(morph->mPauses->mPause2, 1.0f);  // "pause2" defaults to "pause"
  EXPECT_FLOAT_EQ(morph->mMorph.mAlpha, 0.0f);
  // The idle image counts as a finished fade: the first pause starts, then the fade up.
  Step(*morph, 1.5f);
  EXPECT_NEAR(morph->mMorph.mAlpha, 0.5f, 0.05f);
  Step(*morph, 1.0f);  // 2.5 s: in the pause at the top
  EXPECT_FLOAT_EQ(morph->mMorph.mAlpha, 1.0f);
  Step(*morph, 1.0f);  // 3.5 s: fading down
  EXPECT_NEAR(morph->mMorph.mAlpha, 0.5f, 0.1f);
  morph->Deactivate(0, 0, 0);
  float frozen = morph->mMorph.mAlpha;
  Step(*morph, 1.0f);
  EXPECT_FLOAT_EQ(morph->mMorph.mAlpha, frozen);
}

TEST(Morphing, DoubleKindCrossFadesItsOwnImage) {
  auto morph = Load<TDoubleMorphingObject>(R"(<object time="1" min_alpha="0.2" max_alpha="0.8"/>)");
  Step(*morph, 0.5f);
  EXPECT_NEAR(morph->mMorph.mAlpha + morph->mCounterFade.GetValue(), 1.0f, 0.05f);
}

TEST(Morphing, SecondKindWithoutPauseFadesOutOnceAndStops) {
  auto morph = Load<TMorphingObject2>(R"(<object time="1" pause="0"/>)");
  Step(*morph, 1.1f);
  EXPECT_FLOAT_EQ(morph->mImage1.mAlpha, 0.0f);
  EXPECT_FLOAT_EQ(morph->mImage2.mAlpha, 0.0f);
  Step(*morph, 3.0f);
  EXPECT_FLOAT_EQ(morph->mImage1.mAlpha, 0.0f);
  EXPECT_FLOAT_EQ(morph->mImage2.mAlpha, 0.0f);

  auto cycle = Load<TMorphingObject2>(R"(<object time="1" pause="0.5"/>)");
  // The pause runs with the fade out: at 0.5 s the second picture starts fading in, at 1.5 s
  // it starts fading out, at 2 s the first fades in again.
  Step(*cycle, 1.0f);
  EXPECT_NEAR(cycle->mImage1.mAlpha, 0.0f, 0.001f);
  EXPECT_NEAR(cycle->mImage2.mAlpha, 0.5f, 0.05f);
  Step(*cycle, 1.5f);
  EXPECT_NEAR(cycle->mImage1.mAlpha, 0.5f, 0.05f);
  auto waiting = Load<TMorphingObject2>(R"(<object active="0"/>)");
  Step(*waiting, 3.0f);
  EXPECT_FLOAT_EQ(waiting->mImage1.mAlpha, 1.0f);
}

TEST(Blending, FlashesInFourStepsThenRunsItsActionsOnce) {
  NoteListener listener;
  auto flash = Load<TBlendingObject>(R"(<object time="0.5" uae="door"/>)");
  flash->SetListener(&listener);
  EXPECT_FLOAT_EQ(flash->mAlpha, 0.0f);
  flash->Activate(0, 0, 0);
  Step(*flash, 0.5f);
  EXPECT_NEAR(flash->mAlpha, 0.5f, 0.02f);
  Step(*flash, 0.5f);
  EXPECT_NEAR(flash->mAlpha, 1.0f, 0.02f);
  Step(*flash, 0.5f);
  EXPECT_NEAR(flash->mAlpha, 0.5f, 0.02f);
  EXPECT_TRUE(listener.notes.empty());
  Step(*flash, 0.6f);
  EXPECT_FLOAT_EQ(flash->mAlpha, 0.0f);
  EXPECT_EQ(listener.notes, std::vector<std::string>{"unlock door"});
  Step(*flash, 1.0f);
  EXPECT_EQ(listener.notes.size(), 1u);
}

TEST(Blending, OnShowFlashesOnEachShowingAndHidingClearsIt) {
  auto flash = Load<TBlendingObject>(R"(<object time="0.5" onshow="1"/>)");
  flash->OnShow();
  Step(*flash, 1.0f);
  EXPECT_NEAR(flash->mAlpha, 1.0f, 0.02f);
  flash->OnHide();
  EXPECT_FLOAT_EQ(flash->mAlpha, 0.0f);
}

// The frames (1/60 s) at which "bell" played.
std::vector<int> BellFrames(const std::string& xml, float seconds, NoteListener* listener = nullptr) {
  kindtest::SoundRecorder sounds;
  auto object = Load<TDelayLoopsSoundObject>(xml);
  if (listener) object->SetListener(listener);
  object->Activate(0, 0, 0);
  std::vector<int> frames;
  int total = static_cast<int>(seconds * 60.0f + 0.5f);
  for (int f = 1; f <= total; ++f) {
    size_t before = sounds.lines.size();
    object->Update(kindtest::kStep);
    for (size_t i = before; i < sounds.lines.size(); ++i)
      if (sounds.lines[i].compare(0, 10, "sound bell") == 0) frames.push_back(f);
  }
  return frames;
}

TEST(DelayLoopsSound, PlaysAfterEachDelayThenRunsItsActionsOrStartsOver) {
  NoteListener listener;
  std::vector<int> once = BellFrames(R"(<object sound="bell" delays="1,2.5" uae="door"/>)", 10.0f, &listener);
  ASSERT_EQ(once.size(), 2u);
  EXPECT_NEAR(once[0], 60, 1);
  EXPECT_NEAR(once[1], 210, 2);
  EXPECT_EQ(listener.notes, std::vector<std::string>{"unlock door"});

  std::vector<int> endless = BellFrames(R"(<object sound="bell" delays="1,2.5" loop="-1"/>)", 7.1f);
  ASSERT_EQ(endless.size(), 4u);
  EXPECT_NEAR(endless[2], 270, 3);
  EXPECT_NEAR(endless[3], 420, 4);
  EXPECT_EQ(BellFrames(R"(<object sound="bell" delays="1,2.5" loop="5"/>)", 10.0f).size(), 2u);
}

TEST(DelayLoopsSound, DamagedDelayListsEndTheChainAndNeverCrash) {
  struct Case {
    const char* delays;
    size_t plays;
  } cases[] = {{"1,0,1", 1}, {"", 0},      {"0,1", 0},  {"-1,1", 0},
               {"abc,1", 0}, {"1,abc", 1}, {",,1,", 1}, {"1e30,1", 0}};
  for (const Case& c : cases) {
    NoteListener listener;
    std::string xml = std::string(R"(<object sound="bell" uae="door" delays=")") + c.delays + "\"/>";
    EXPECT_EQ(BellFrames(xml, 5.0f, &listener).size(), c.plays) << c.delays;
    EXPECT_TRUE(listener.notes.empty() || c.plays > 0) << c.delays;
  }
}

// Each delay is read as atof reads it, narrowed to float: no number stays no number, and a
// number past the float range is an infinity of its sign.
TEST(DelayLoopsSound, DelaysReadAsAtofReadsThemNarrowedToFloat) {
  const float inf = std::numeric_limits<float>::infinity();
  auto object = Load<TDelayLoopsSoundObject>(R"(<object delays="1e39,-1e39,inf,2.5,nan"/>)");
  ASSERT_EQ(object->mDelays.size(), 5u);
  EXPECT_EQ(object->mDelays[0], inf);
  EXPECT_EQ(object->mDelays[1], -inf);
  EXPECT_EQ(object->mDelays[2], inf);
  EXPECT_EQ(object->mDelays[3], 2.5f);
  EXPECT_TRUE(std::isnan(object->mDelays[4]));
  EXPECT_TRUE(BellFrames(R"(<object sound="bell" delays="inf,1" loop="-1"/>)", 5.0f).empty());
}

}  // namespace

namespace {

// Picture names read from a description stay inside the data folder: one that leaves it is
// dropped (logged), and the object shows what it can.
TEST(PictureNames, NamesThatLeaveTheDataFolderAreDropped) {
  auto morph = Load<TMorphingObject>(R"(<object mname="../../secret"/>)", "textures/");
  EXPECT_EQ(morph->mMorph.mTextureName, "");
  auto fine = Load<TMorphingObject>(R"(<object mname="b"/>)", "textures/");
  EXPECT_EQ(fine->mMorph.mTextureName, "textures/b");
  auto two = Load<TMorphingObject2>(R"(<object mname1="a/../../b" mname2="c"/>)", "textures/");
  EXPECT_EQ(two->mImage1.mTextureName, "");
  EXPECT_EQ(two->mImage2.mTextureName, "textures/c");
}

}  // namespace
