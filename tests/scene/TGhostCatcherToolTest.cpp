#include "scene/TGhostCatcherTool.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "graphics/TTrajectory.h"
#include "scene/RoomTestSupport.h"
#include "scene/SceneServices.h"
#include "scene/TGhostCatchEffects.h"

namespace {
// A catch movie that records what the tool asks of it.
struct FakeMovie : TCatcherMovie {
  explicit FakeMovie(std::vector<std::string>* log) : mLog(log) {}
  void SetFileName(const std::string& name) override { mLog->push_back("file " + name); }
  void LoadResources() override { mLog->push_back("load"); }
  void FreeResources() override { mLog->push_back("free"); }
  void ResetAsFinished() override { mLog->push_back("finished"); }
  void Start() override { mLog->push_back("start"); }
  void SetPos(float x, float y, bool centre) override {
    mLog->push_back("pos " + std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)) +
                    (centre ? " centre" : ""));
  }
  int32_t GetPictureWidth() override { return 200; }  // colour 100 + alpha 100
  int32_t GetPictureHeight() override { return 80; }
  void Update(float) override {}
  void DrawFrame() override { mLog->push_back("frame"); }
  std::vector<std::string>* mLog;
};

struct NamedEffect : TToolEffect {};

class GhostCatcherToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mInstalledMaker = GetCatcherMovieMaker();
    SetCatcherMovieMaker([this] { return std::make_unique<FakeMovie>(&mMovieLog); });
    SetSceneSoundHook(
        [this](const std::string& kind, const std::string& name) { mSounds.push_back(kind + " " + name); });
    ToolEffects()["sparkle"] = [] { return std::make_unique<NamedEffect>(); };
  }
  void TearDown() override {
    SetCatcherMovieMaker(mInstalledMaker);
    SetSceneSoundHook(nullptr);
    ToolEffects().erase("sparkle");
  }
  std::unique_ptr<TGhostCatcherTool> Make(const std::string& xml) {
    TiXmlDocument document;
    document.Parse(xml.c_str());
    auto tool = std::make_unique<TGhostCatcherTool>();
    tool->LoadFromXml(document.RootElement());
    return tool;
  }
  std::vector<std::string> mMovieLog;
  std::vector<std::string> mSounds;
  TCatcherMovieMaker mInstalledMaker;  // the video kinds' own, put back after each test
};

const char* const kCatcher =
    R"(<tool id="catcher" type="ghostcatcher" folder="catcher" shape="shape" target="cross"
    finger="finger" glow="glow" video="catch" fingerx="4" eyex="10" soundtake="take" effect="sparkle">
  <eye name="eye1" x="1"/><eye name="eye2" x="2"/><eye name="eye3" x="3"/></tool>)";
}  // namespace

TEST_F(GhostCatcherToolTest, NamesTakeTheToolsFolder) {
  auto tool = Make(kCatcher);
  EXPECT_EQ(tool->GetType(), 3);
  EXPECT_EQ(tool->mTarget, "textures/tools/catchercross");
  EXPECT_EQ(tool->mShape, "textures/tools/catchershape");
  ASSERT_EQ(tool->mEyes.size(), 3u);
  EXPECT_EQ(tool->mEyes[2].mName, "textures/tools/catchereye3");
  EXPECT_EQ(tool->mEyes[2].mDx, 3);
  EXPECT_EQ(mMovieLog, std::vector<std::string>{"file textures/tools/catchercatch"});
  auto bare = Make(R"(<tool target="cross" video="../../etc/passwd"/>)");
  EXPECT_EQ(bare->mTarget, "cross");
}

TEST_F(GhostCatcherToolTest, ApplyPlaysTheMovieHidesTheFingerAndShowsTheLastEye) {
  auto tool = Make(kCatcher);
  tool->LoadResources();
  mMovieLog.clear();
  tool->OnApply(300, 200, 0);
  // Reset as a finished movie, freed, started and centred on the point (colour half 100 x 80).
  EXPECT_EQ(mMovieLog, (std::vector<std::string>{"finished", "free", "start", "pos 250,160 centre"}));
  EXPECT_FALSE(tool->mFingerImage.mVisible);
  EXPECT_EQ(tool->mCatching, 1);
  EXPECT_EQ(tool->mEyeIndex, 3);
  EXPECT_EQ(tool->mTargetAlpha, 0.0f);
  EXPECT_EQ(tool->mCatchEffect, nullptr);  // runeffect off

  // A second apply within half a second restarts the fade: the finger is back 0.5 s after it.
  for (int i = 0; i < 18; ++i) tool->Update(1.0f / 60);
  tool->OnApply(300, 200, 0);
  for (int i = 0; i < 27; ++i) tool->Update(1.0f / 60);
  EXPECT_FALSE(tool->mFingerImage.mVisible);
  for (int i = 0; i < 5; ++i) tool->Update(1.0f / 60);
  EXPECT_TRUE(tool->mFingerImage.mVisible);
  EXPECT_EQ(tool->mCatching, 0);

  // The eye frame stays after taking and resetting; nothing else of the apply does.
  mSounds.clear();
  tool->OnTake(0, 0);
  EXPECT_TRUE(mSounds.empty());           // no take sound
  EXPECT_EQ(tool->mTakeEffect, nullptr);  // and no take effect
  EXPECT_EQ(tool->mEyeIndex, 3);
  tool->Reset();
  EXPECT_EQ(tool->mEyeIndex, 3);
  EXPECT_EQ(tool->mTargetAlpha, 0.0f);
}

TEST_F(GhostCatcherToolTest, GlowFlashesOnceAndTheSparkleBurstIsReplaced) {
  auto tool = Make(R"(<tool runeffect="1"/>)");
  tool->OnApply(100, 100, 0);
  ASSERT_NE(tool->mCatchEffect, nullptr);
  ASSERT_EQ(tool->mCatchEffect->mTrails.size(), 6u);
  const TTrajectoryPoint firstStart = tool->mCatchEffect->mTrails[0]->GetTrajectory()->mPoints.front();
  float brightest = 0.0f;
  for (int i = 0; i < 18; ++i) {
    tool->Update(1.0f / 60);
    brightest = std::max(brightest, tool->mGlowImage.mAlpha);
  }
  EXPECT_GT(brightest, 0.9f);
  // A second apply elsewhere: a whole new burst from the new point takes the first one's place.
  tool->OnApply(400, 300, 0);
  ASSERT_NE(tool->mCatchEffect.get(), nullptr);
  ASSERT_EQ(tool->mCatchEffect->mTrails.size(), 6u);
  const TTrajectoryPoint secondStart = tool->mCatchEffect->mTrails[0]->GetTrajectory()->mPoints.front();
  EXPECT_NEAR(secondStart.x - firstStart.x, 300.0f, 0.5f);
  EXPECT_NEAR(secondStart.y - firstStart.y, 200.0f, 0.5f);
  for (const TEffectCatchGhost* trail : tool->mCatchEffect->mTrails) EXPECT_FALSE(trail->mArrived);
  for (int i = 0; i < 40; ++i) tool->Update(1.0f / 60);  // the flash lasts 0.6 s
  EXPECT_LT(tool->mGlowImage.mAlpha, 0.05f);
  // Without eye frames nothing is drawn for the eye.
  EXPECT_EQ(tool->mEyeIndex, 0);
  for (int i = 0; i < 600 && tool->mCatchEffect; ++i) tool->Update(1.0f / 60);
  EXPECT_EQ(tool->mCatchEffect, nullptr);  // deleted once finished
}

TEST_F(GhostCatcherToolTest, WithoutAMovieMakerTheToolWorksWithoutAMovie) {
  SetCatcherMovieMaker(nullptr);
  auto tool = Make(kCatcher);
  EXPECT_EQ(tool->mMovie, nullptr);
  tool->LoadResources();
  tool->OnApply(10, 10, 0);
  tool->Update(0.1f);
  tool->DrawAtCursor(10, 10, 0, 0);
  tool->OnTake(0, 0);
  tool->FreeResources();
  EXPECT_TRUE(tool->mFingerImage.mVisible);
}

// The catcher drawn in its inventory slot and at the pointer, read back from the renderer: the
// finger, the glow and the eye frame each at the slot's corner moved by their own offsets.
class GhostCatcherDrawTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    mInstalledMaker = GetCatcherMovieMaker();
    SetCatcherMovieMaker([this] { return std::make_unique<FakeMovie>(&mMovieLog); });
    WriteSolidImage("textures/tools/catcherfinger.png", 10, 10, {255, 0, 0, 255});
    WriteSolidImage("textures/tools/catcherglow.png", 10, 10, {0, 255, 0, 255});
    WriteSolidImage("textures/tools/catchereye1.png", 10, 10, {0, 0, 255, 255});
    WriteSolidImage("textures/tools/catchereye2.png", 10, 10, {0, 0, 255, 255});
    WriteSolidImage("textures/tools/catchercross.png", 30, 30, {255, 255, 255, 255});
  }
  void TearDown() override {
    SetCatcherMovieMaker(mInstalledMaker);
    RoomTest::TearDown();
  }
  // Clears the frame, runs the drawing, shows it.
  template <typename F>
  void Frame(F draw) {
    SDL_Renderer* renderer = mRunner->GetRenderer();
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    draw();
    SDL_RenderPresent(renderer);
  }
  int Lit(int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (!(Pixel(x, y) == TestRgba{0, 0, 0, 255})) ++n;
    return n;
  }
  std::vector<std::string> mMovieLog;
  TCatcherMovieMaker mInstalledMaker;
};

TEST_F(GhostCatcherDrawTest, PanelAndCursorDrawingsStandAtTheirOffsets) {
  ASSERT_EQ(Load("<room><Common name=\"hall\"/><Objects/></room>"), 0);
  TiXmlDocument document;
  document.Parse(R"(<tool id="catcher" type="ghostcatcher" folder="catcher" target="cross" finger="finger"
      glow="glow" video="catch" fingerx="5" fingery="40" glowx="60" glowy="7" eyex="100" eyey="50">
    <eye name="eye1" x="1" y="1"/><eye name="eye2" x="3" y="4"/></tool>)");
  TGhostCatcherTool tool;
  tool.LoadFromXml(document.RootElement());
  tool.LoadResources();
  const TestRgba red{255, 0, 0, 255}, blue{0, 0, 255, 255};
  // Idle: the finger only (the glow rests at alpha 0, no eye frame yet).
  tool.Update(1.0f / 60);
  Frame([&] { tool.DrawInPanel(200, 200, 0, 0); });
  EXPECT_EQ(Pixel(205, 240), red);
  EXPECT_EQ(Pixel(214, 249), red);
  EXPECT_EQ(Lit(204, 239, 216, 251), 100);
  EXPECT_EQ(Lit(150, 150, 450, 350), 100);  // nothing else
  // Applied: the finger is hidden, the glow flashes at its place, the last eye frame shows.
  tool.OnApply(600, 400, 0);
  for (int i = 0; i < 18; ++i) tool.Update(1.0f / 60);
  ASSERT_GT(tool.mGlowImage.mAlpha, 0.9f);
  Frame([&] { tool.DrawInPanel(200, 200, 0, 0); });
  EXPECT_EQ(Lit(204, 239, 216, 251), 0);
  EXPECT_GT(Pixel(265, 212).g, 128);
  EXPECT_EQ(Pixel(265, 212).r, 0);
  EXPECT_EQ(Lit(259, 206, 271, 218), 100);
  EXPECT_EQ(Pixel(303, 254), blue);  // eye frame 2 at eyex + 3, eyey + 4
  EXPECT_EQ(Lit(302, 253, 314, 265), 100);
  EXPECT_EQ(Lit(150, 150, 450, 350), 200);
  // At the pointer: the catch movie's frame, and the target drawn transparent (alpha 0).
  mMovieLog.clear();
  Frame([&] { tool.DrawAtCursor(700, 500, 0, 0); });
  EXPECT_EQ(mMovieLog, std::vector<std::string>{"frame"});
  EXPECT_EQ(Lit(640, 440, 760, 560), 0);
  tool.FreeResources();
}

// An eye frame's image is the folder followed by its "name", also when it has none: the folder
// alone names it. A catcher read from a room's tools draws it in its slot after an apply.
TEST_F(GhostCatcherDrawTest, AnEyeWithoutANameIsTheFoldersOwnImage) {
  WriteSolidImage("textures/tools/catcher.png", 10, 10, {0, 0, 255, 255});
  struct ToolsCleared {
    ToolsCleared() { ClearGlobalTools(); }
    ~ToolsCleared() { ClearGlobalTools(); }
  } cleared;
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects/><tools>
      <tool id="catcher" type="ghostcatcher" folder="catcher" eyex="100" eyey="50"><eye x="3" y="4"/></tool>
      <tool id="bare" type="ghostcatcher"><eye x="3" y="4"/></tool></tools></room>)"),
            0);
  auto* catcher = dynamic_cast<TGhostCatcherTool*>(FindToolByName(GlobalTools(), "catcher"));
  auto* bare = dynamic_cast<TGhostCatcherTool*>(FindToolByName(GlobalTools(), "bare"));
  ASSERT_TRUE(catcher && bare);
  ASSERT_EQ(catcher->mEyes.size(), 1u);
  EXPECT_EQ(catcher->mEyes[0].mName, "textures/tools/catcher");
  ASSERT_EQ(bare->mEyes.size(), 1u);
  EXPECT_EQ(bare->mEyes[0].mName, "");
  catcher->LoadResources();
  catcher->OnApply(600, 400, 0);
  Frame([&] { catcher->DrawInPanel(200, 200, 0, 0); });
  EXPECT_EQ(Pixel(303, 254), (TestRgba{0, 0, 255, 255}));
  EXPECT_EQ(Lit(302, 253, 314, 265), 100);
  catcher->FreeResources();
}

// A burst shows while a trail's point travels or any sparkle it dropped on the way still shows.
// The point drops a sparkle at every update that leaves it on its way, the last at the update
// that brings it exactly to the end of its one-second path (it has not passed the end yet); that
// sparkle shows through 33 more updates, and the next update ends the burst, which the catcher
// then lets go of.
TEST_F(GhostCatcherDrawTest, TheBurstShowsUntilTheSparkleDroppedAtTheEndOfThePathHasFaded) {
  WriteSolidImage("textures/effect/sparklegreen.png", 140, 10, {0, 255, 0, 255});
  ASSERT_EQ(Load("<room><Common name=\"hall\"/><Objects/></room>"), 0);
  struct Row {
    float step;
    int lastShown;  // the last update after which something of the burst is drawn
  } rows[] = {{1.0f, 34}, {0.5f, 35}, {0.25f, 37}};
  for (const Row& row : rows) {
    TiXmlDocument document;
    document.Parse(R"(<tool runeffect="1"/>)");
    TGhostCatcherTool tool;
    tool.LoadFromXml(document.RootElement());
    tool.OnApply(600, 200, 0);
    int lastShown = 0, released = 0;
    for (int update = 1; update <= row.lastShown + 3; ++update) {
      tool.Update(row.step);
      if (!tool.mCatchEffect && released == 0) released = update;
      Frame([&] { tool.DrawAtCursor(600, 200, 0, 0); });
      bool shown = false;
      for (int y = 180; y < 540 && !shown; y += 4)
        for (int x = 320; x < 880 && !shown; x += 4) shown = !(Pixel(x, y) == TestRgba{0, 0, 0, 255});
      if (shown) lastShown = update;
    }
    EXPECT_EQ(lastShown, row.lastShown) << row.step;
    EXPECT_EQ(released, row.lastShown + 1) << row.step;
  }
}
