/*
 * Tests how AnimObject2 reads an INI description. Each test writes lines under a section, loads
 * them, and checks the per-frame lists, flags, colours and play state that result. Delays, scales
 * and angles are sized from Frames, and angles are stored in radians but compared in degrees. A
 * file without a Main section leaves the object as it was, and Assign is checked for which fields
 * it copies and which the target keeps.
 */
#include "graphics/AnimObject2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/TestFolders.h"

namespace {

class AnimObject2Test : public TestFolders {
 protected:
  // Joins the lines with CRLF and rewrites the same assets/anim.ini on every call, so one test can
  // load several descriptions in turn; LoadFromIni takes the name relative to the assets folder.
  void Load(AnimObject2& a, std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) text += std::string(line) + "\r\n";
    WriteText("assets/anim.ini", text);
    a.LoadFromIni("anim.ini");
  }
};

std::vector<float> Degrees(const std::vector<float>& radians) {
  std::vector<float> out;
  for (float r : radians) out.push_back(r * 180.0f / 3.1415927f);
  return out;
}

// Requires equal sizes first, then compares element by element within 1e-3 and tags each failure
// with its index.
void ExpectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3) << i;
}

}  // namespace

TEST_F(AnimObject2Test, FramesAloneGiveTheDefaults) {
  AnimObject2 a;
  EXPECT_TRUE(a.IsFinished());
  EXPECT_FALSE(a.IsPlaying());
  Load(a, {"[Main]", "Frames=0,1,2,3"});
  EXPECT_EQ(a.mFrames, (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(a.mFrameCount, 4);
  // Lists that no key gives are filled per frame with delay 0, scale 1 and angle 0, four entries
  // each for four frames.
  EXPECT_EQ(a.mFrameDelays, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_EQ(a.mScales, (std::vector<float>{1, 1, 1, 1}));
  EXPECT_EQ(a.mAngles, (std::vector<float>{0, 0, 0, 0}));
  EXPECT_TRUE(a.mNeverEnding);
  EXPECT_FALSE(a.mStayOnLast);
  EXPECT_EQ(a.mStartFrame, 0);
  EXPECT_TRUE(a.mColors.empty());
  a.Restart();
  EXPECT_TRUE(a.IsPlaying());
  a.Stop();
  EXPECT_FALSE(a.IsPlaying());
  EXPECT_TRUE(a.IsDone());
}

TEST_F(AnimObject2Test, PerFrameListsAndSingleValues) {
  AnimObject2 a;
  Load(a, {"[Main]", "Frames=4,5,6", "FrameDelays=5,6", "Scales=0.5", "Angles=90,180,270,45", "StartFrame=2",
           "X=3.5", "Y=-2", "StayOnLast=1", "NeverEnding=0", "DrawAdditive=1"});
  // Shorter lists are padded to the frame count with the defaults: two delays for three frames
  // gain a trailing 0, and one scale gains two 1s.
  EXPECT_EQ(a.mFrameDelays, (std::vector<int32_t>{5, 6, 0}));
  EXPECT_EQ(a.mScales, (std::vector<float>{0.5f, 1, 1}));
  ExpectNear(Degrees(a.mAngles), {90, 180, 270, 45});  // more values than frames: all kept
  EXPECT_EQ(a.mStartFrame, 2);
  EXPECT_FLOAT_EQ(a.mPosX, 3.5f);
  EXPECT_FLOAT_EQ(a.mPosY, -2.0f);
  EXPECT_TRUE(a.mStayOnLast);
  EXPECT_FALSE(a.mNeverEnding);
  EXPECT_TRUE(a.mAdditive);
  a.Restart();
  EXPECT_EQ(a.mCurrentFrame, 2);

  AnimObject2 b;
  Load(b, {"[Main]", "Frames=0,1,2", "FrameDelay=7", "Scale=2", "Angle=30"});
  // The singular keys FrameDelay, Scale and Angle copy one value into every frame.
  EXPECT_EQ(b.mFrameDelays, (std::vector<int32_t>{7, 7, 7}));
  EXPECT_EQ(b.mScales, (std::vector<float>{2, 2, 2}));
  ExpectNear(Degrees(b.mAngles), {30, 30, 30});
}

// Floats are read as atof reads them: "nan" is not-a-number, "inf" and numbers past the float
// range infinities.
TEST_F(AnimObject2Test, FloatsReadAsAtofReadsThem) {
  const float inf = std::numeric_limits<float>::infinity();
  AnimObject2 a;
  Load(a, {"[Main]", "Frames=0,1,2", "Scales=nan,1e39,-inf", "Angle=inf", "X=-1e39", "Y=nan"});
  ASSERT_EQ(a.mScales.size(), 3u);
  EXPECT_TRUE(std::isnan(a.mScales[0]));
  EXPECT_EQ(a.mScales[1], inf);
  EXPECT_EQ(a.mScales[2], -inf);
  EXPECT_EQ(a.mAngles, (std::vector<float>{inf, inf, inf}));
  EXPECT_EQ(a.mPosX, -inf);
  EXPECT_TRUE(std::isnan(a.mPosY));
}

TEST_F(AnimObject2Test, DeltaAnglesTurnOnceRoundInTheDeltasDirection) {
  AnimObject2 down;
  Load(down, {"[Main]", "Frames=0,1,2,3", "UseDeltaAngle=-3", "Angle=90"});
  // With four frames each step is a quarter turn (360 / 4 = 90 degrees) in the sign of
  // UseDeltaAngle, so -3 and 1 both step by 90. Downward the angles run 90, 0, -90, -180; upward,
  // 390, 480 and 570 come out as 30, 120 and 210.
  ExpectNear(Degrees(down.mAngles), {90, 0, -90, -180});
  AnimObject2 up;
  Load(up, {"[Main]", "Frames=0,1,2,3", "UseDeltaAngle=1", "Angle=300"});
  ExpectNear(Degrees(up.mAngles), {300, 30, 120, 210});
}

TEST_F(AnimObject2Test, DeltaAngleOfZeroOrWithoutFramesIsSafe) {
  AnimObject2 zero;
  Load(zero, {"[Main]", "Frames=0,1,2", "UseDeltaAngle=0", "Angle=45"});
  // A zero delta leaves the single Angle on every frame, and without Frames there is no list to
  // fill.
  ExpectNear(Degrees(zero.mAngles), {45, 45, 45});
  AnimObject2 none;
  Load(none, {"[Main]", "UseDeltaAngle=1", "Angle=45"});
  EXPECT_TRUE(none.mAngles.empty());
}

TEST_F(AnimObject2Test, Colours) {
  AnimObject2 ramp;
  Load(ramp, {"[Main]", "Frames=0,1", "StartColor=FFFFD040", "EndColor=00ffffff", "ColorDelay=480"});
  // StartColor and EndColor give three entries (start, end, start again), read as hex in either
  // letter case.
  EXPECT_EQ(ramp.mColors, (std::vector<uint32_t>{0xFFFFD040u, 0x00FFFFFFu, 0xFFFFD040u}));
  EXPECT_EQ(ramp.mColorDelay, 480);
  AnimObject2 single;
  Load(single, {"[Main]", "Frames=0,1", "Color=80FF0000"});
  EXPECT_EQ(single.mColors, (std::vector<uint32_t>{0x80FF0000u, 0x80FF0000u}));
  AnimObject2 listed;
  Load(listed, {"[Main]", "Frames=0,1,2", "Colors=FF0000,00FF00", "Color=FFFFFFFF"});
  EXPECT_EQ(listed.mColors, (std::vector<uint32_t>{0, 0, 0}));
}

TEST_F(AnimObject2Test, FileWithoutSectionsOrWithoutMainChangesNothing) {
  for (auto lines : {std::initializer_list<const char*>{"Frames=0,1"},
                     std::initializer_list<const char*>{"[Other]", "Frames=0,1"}}) {
    AnimObject2 a;
    // A preset frame list shows that the load changed nothing, both for a file with no section and
    // for one with only another section.
    a.mFrames = {9};
    Load(a, lines);
    EXPECT_EQ(a.mFrames, (std::vector<int32_t>{9}));
  }
}

TEST_F(AnimObject2Test, SampleDescriptionLoads) {
  // Copies a shipped description from the source tree named by the environment variable into the
  // test's assets, then checks a few loaded values.
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  WriteText("assets/textures/anim/starburst.ini",
            ReadFileBytes(std::string(source) + "/assets/textures/anim/starburst.ini"));
  AnimObject2 a;
  a.LoadFromIni("textures/anim/starburst.ini");
  EXPECT_EQ(a.mFrameCount, 8);
  EXPECT_EQ(a.mFrameDelays[7], 60);
  EXPECT_TRUE(a.mAdditive);
  EXPECT_EQ(a.mColors.size(), 3u);
}

TEST_F(AnimObject2Test, AssignKeepsTheTargetsOwnAngleScaleAndDelta) {
  AnimObject2 a;
  Load(a, {"[Main]", "Frames=1,2", "UseDeltaAngle=1", "DrawAdditive=1"});
  a.Restart();
  a.SetAngle(1.0f);
  a.SetScale(3.0f);
  AnimObject2 b;
  b.SetAngle(2.0f);
  // Assign copies frames, blending and the playing state from a, but b keeps its own angle of 2, a
  // scale of 1 rather than a's 3, and a delta of 0 rather than a's 1.
  b.Assign(a);
  EXPECT_EQ(b.mFrames, a.mFrames);
  EXPECT_TRUE(b.mAdditive);
  EXPECT_TRUE(b.IsPlaying());
  EXPECT_FLOAT_EQ(b.GetAngle(), 2.0f);
  EXPECT_FLOAT_EQ(b.mAnimScale, 1.0f);
  EXPECT_EQ(b.mDeltaAngle, 0);
}
