#include "scene/TGhostCatcherTool.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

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
  tool->DrawInPanel(10, 10, 0, 0);
  tool->DrawAtCursor(10, 10, 0, 0);
}

TEST_F(GhostCatcherToolTest, GlowFlashesOnceAndTheSparkleBurstIsReplaced) {
  auto tool = Make(R"(<tool runeffect="1"/>)");
  tool->OnApply(100, 100, 0);
  ASSERT_NE(tool->mCatchEffect, nullptr);
  TEffectCatchGhostFull* first = tool->mCatchEffect.get();
  EXPECT_EQ(first->mTrails.size(), 6u);
  float brightest = 0.0f;
  for (int i = 0; i < 18; ++i) {
    tool->Update(1.0f / 60);
    brightest = std::max(brightest, tool->mGlowImage.mAlpha);
  }
  EXPECT_GT(brightest, 0.9f);
  tool->OnApply(100, 100, 0);
  EXPECT_NE(tool->mCatchEffect.get(), nullptr);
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
