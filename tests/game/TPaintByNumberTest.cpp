#include "game/TPaintByNumber.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/FrameSignature.h"
#include "game/TPaintByNumberItem.h"
#include "support/FuzzVariants.h"
#include "support/GraphicsTest.h"
#include "support/PalettedPng.h"

#include <SDL_image.h>
#include "tests/game/GameTestData.h"

namespace {

const PngColor kRed = {255, 0, 0};
const PngColor kGreen = {0, 255, 0};
const PngColor kBlue = {0, 0, 255};
const PngColor kWhite = {255, 255, 255};
const int kCell = 26;

TMouseEvent Event(int x, int y, int buttons) {
  TMouseEvent event;
  event.x = event.screenX = x;
  event.y = event.screenY = y;
  event.buttons = buttons;
  return event;
}

class Recorder : public TPaintByNumberListener {
 public:
  void OnMistakes(TPaintByNumberItem* cell, int count) override {
    mLog += "M" + std::to_string(count) + (cell ? "@" + Where(cell) : std::string("@none")) + " ";
  }
  void OnStrokeDone() override { mLog += "done "; }
  void OnCellPainted(TPaintByNumberItem* cell) override { mLog += "P@" + Where(cell) + " "; }
  void OnAreaFilled() override { mLog += "fill "; }
  static std::string Where(TPaintByNumberItem* cell) {
    return std::to_string(cell->mRow) + "," + std::to_string(cell->mColumn);
  }
  std::string mLog;
};

class PictureTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    std::filesystem::create_directories(mWork / "assets/textures/pics");
    std::filesystem::create_directories(UserFolder() + "/1");
  }
  void TearDown() override {
    mPicture.reset();
    GraphicsTest::TearDown();
  }
  // Writes "textures/pics/<name>.png" and builds the picture from it for user 1, in a view
  // that fits it exactly at zoom 1.
  void Build(const std::string& name, int width, int height, const std::vector<PngColor>& palette,
             const std::vector<uint8_t>& indices, int cell = kCell) {
    ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures/pics" / (name + ".png")).string(), width, height,
                                 palette, indices));
    mPicture.reset(new TPaintByNumber());
    mPicture->mViewRect = TPaintRect{0, 0, width * cell, height * cell};
    mPicture->mListener = &mRecorder;
    mPicture->Build(cell, "textures/pics/" + name + ".png", "1");
    mPicture->UpdateCompleteMarks();
  }
  TPaintByNumberItem* Cell(int row, int column) { return mPicture->GetCell(row, column); }
  // The centre of a cell on the screen at zoom 1 without pan.
  static int At(int index) { return index * kCell + kCell / 2; }
  void Click(int row, int column, int buttons = 1) {
    mPicture->OnMouseDown(Event(At(column), At(row), buttons));
    mPicture->OnMouseUp(Event(At(column), At(row), buttons));
  }
  std::string ProgressFile(const std::string& name) {
    return ReadFileBytes(UserFolder() + "/1/" + name + ".dat");
  }
  std::vector<int> Shown() {
    std::vector<int> shown;
    for (int r = 0; r < mPicture->GetRowCount(); ++r)
      for (int c = 0; c < mPicture->GetColumnCount(); ++c) shown.push_back(Cell(r, c)->mShownColour);
    return shown;
  }

  std::unique_ptr<TPaintByNumber> mPicture;
  Recorder mRecorder;
};

TEST_F(PictureTest, BuildMakesOneNumberedCellPerPoint) {
  Build("three", 3, 2, {kRed, kGreen, kBlue}, {0, 1, 2, 2, 1, 0});
  ASSERT_EQ(mPicture->GetRowCount(), 2);
  ASSERT_EQ(mPicture->GetColumnCount(), 3);
  EXPECT_EQ(mPicture->mColourCount, 3);
  EXPECT_EQ(Cell(1, 0)->mRightColour, 2);
  EXPECT_EQ(Cell(1, 0)->mShownColour, 255);
  EXPECT_FLOAT_EQ(Cell(1, 2)->mX, 2.0f * kCell);
  EXPECT_FLOAT_EQ(Cell(1, 2)->mY, 1.0f * kCell);
  EXPECT_EQ(Cell(1, 2)->GetWidth(), kCell);
  // Shades 60, 125 and 190 of 255 (q = 195 / 3).
  ASSERT_GE(mPicture->mShadePalette.size(), 3u);
  EXPECT_FLOAT_EQ(mPicture->mShadePalette[0].r, 60.0f / 255.0f);
  EXPECT_FLOAT_EQ(mPicture->mShadePalette[1].g, 125.0f / 255.0f);
  EXPECT_FLOAT_EQ(mPicture->mShadePalette[2].b, 190.0f / 255.0f);
  ASSERT_EQ(mPicture->mLightness.size(), 3u);
  EXPECT_FLOAT_EQ(mPicture->mLightness[0], 0.5f);
  EXPECT_EQ(mPicture->mSelectedColour, 0);
  EXPECT_EQ(Cell(0, 0)->mHighlighted, 1);
  EXPECT_EQ(Cell(0, 1)->mHighlighted, 0);
  EXPECT_FLOAT_EQ(mPicture->mZoom, 1.0f);
  EXPECT_FLOAT_EQ(mPicture->mMinZoom, 0.5f);
  EXPECT_FLOAT_EQ(mPicture->mMaxZoom, 3.0f);
  EXPECT_FALSE(mPicture->IsComplete());
  EXPECT_EQ(mPicture->CountCompleteColours(), 0);
  // At the smallest zoom of a picture that fits at 1.0 the numbers are a fifth in.
  mPicture->mZoom = mPicture->mMinZoom;
  EXPECT_FLOAT_EQ(mPicture->NumberFade(1.0f), 0.2f);
}

TEST_F(PictureTest, WhiteLeavesThePuzzleAndTheLastColourTakesItsNumber) {
  // Index 1 is white; 3 is the last colour in use.
  Build("white", 4, 1, {kRed, kWhite, kGreen, kBlue}, {0, 1, 2, 3});
  EXPECT_EQ(mPicture->mColourCount, 3);
  EXPECT_FALSE(Cell(0, 1)->IsVisible());
  EXPECT_TRUE(Cell(0, 3)->IsVisible());
  EXPECT_EQ(Cell(0, 1)->mRightColour, 1);
  EXPECT_EQ(Cell(0, 3)->mRightColour, 1);  // the blue cell now carries white's number
  EXPECT_FLOAT_EQ(mPicture->mPalette[1].b, 1.0f);
  EXPECT_FLOAT_EQ(mPicture->mPalette[1].r, 0.0f);
  // A click on the white cell paints nothing and counts a mistake unless number 1 is chosen.
  mPicture->SelectColour(0);
  Click(0, 1);
  EXPECT_EQ(Cell(0, 1)->mShownColour, 255);
  EXPECT_EQ(mPicture->mMistakes, 1);
  mPicture->SelectColour(1);
  Click(0, 1);
  EXPECT_EQ(mPicture->mMistakes, 1);
  // Painting the blue cell completes colour 1; the white cell never counts.
  Click(0, 3);
  EXPECT_TRUE(mPicture->mCompleteMarks[1]);
  EXPECT_EQ(mPicture->CountCompleteColours(), 1);
}

TEST_F(PictureTest, FitFollowsTheViewAndRaisesTheZoomLimits) {
  ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures/pics/wide.png").string(), 4, 2, {kRed},
                               std::vector<uint8_t>(8, 0)));
  TPaintByNumber picture;
  picture.mViewRect = TPaintRect{0, 0, 400, 400};
  picture.Build(10, "textures/pics/wide.png", "1");
  EXPECT_FLOAT_EQ(picture.mFitZoom, 10.0f);  // by width: 400 / (10 x 4)
  EXPECT_FLOAT_EQ(picture.mZoom, 10.0f);
  EXPECT_FLOAT_EQ(picture.mMaxZoom, 10.0f);
  EXPECT_FLOAT_EQ(picture.mMinZoom, 1.5f);
  picture.mZoom = 2.0f;
  picture.ResetView();
  EXPECT_FLOAT_EQ(picture.mZoom, 10.0f);
}

TEST_F(PictureTest, ClicksJudgePaintAndSaveProgress) {
  Build("click", 2, 2, {kRed, kGreen}, {0, 1, 1, 0});
  mPicture->SelectColour(1);
  Click(0, 0);  // wrong colour: painted with it all the same, one mistake
  EXPECT_EQ(Cell(0, 0)->mShownColour, 1);
  EXPECT_EQ(mPicture->mMistakes, 1);
  EXPECT_EQ(mRecorder.mLog, "M1@0,0 done ");
  Click(0, 1);  // right colour
  EXPECT_TRUE(Cell(0, 1)->IsCorrect());
  EXPECT_EQ(mPicture->mMistakes, 1);
  mPicture->SelectColour(0);
  Click(0, 1);  // already correct: not repainted, but the mistake counts
  EXPECT_EQ(Cell(0, 1)->mShownColour, 1);
  EXPECT_EQ(mPicture->mMistakes, 2);
  Click(0, 0);  // mends the wrong cell
  EXPECT_TRUE(Cell(0, 0)->IsCorrect());
  EXPECT_EQ(mRecorder.mLog, "M1@0,0 done done M1@0,1 done done ");
  Bytes expected;
  expected.I32(2).U8(0).U8(1).U8(255).U8(255);
  EXPECT_EQ(ProgressFile("click"), expected.Plain());
  EXPECT_TRUE(mPicture->mCompleteMarks[0] == false && mPicture->mCompleteMarks[1] == false);

  // Reopening the level restores the painted cells and the mistakes.
  Build("click", 2, 2, {kRed, kGreen}, {0, 1, 1, 0});
  EXPECT_EQ(mPicture->mMistakes, 2);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 255, 255}));
}

TEST_F(PictureTest, DragPaintsEveryCellAndCountsAMistakeEachTimeItEntersAWrongCell) {
  Build("drag", 3, 1, {kRed, kGreen}, {0, 0, 1});
  mPicture->SelectColour(0);
  mPicture->OnMouseDown(Event(At(0), At(0), 1));
  mPicture->OnMouseMove(Event(At(0), At(0), 1));
  mPicture->OnMouseMove(Event(At(1), At(0), 1));
  mPicture->OnMouseMove(Event(At(2), At(0), 1));      // wrong cell entered: painted and counted
  mPicture->OnMouseMove(Event(At(2) + 1, At(0), 1));  // still on it: repainted, not counted again
  mPicture->OnMouseMove(Event(At(1), At(0), 1));      // left and entered again: counted again
  mPicture->OnMouseMove(Event(At(2), At(0), 1));
  EXPECT_EQ(mPicture->mStrokeState, TPaintByNumber::kStrokePainting);
  EXPECT_EQ(mRecorder.mLog, "P@0,0 P@0,1 P@0,2 P@0,2 P@0,2 ");
  mPicture->OnMouseUp(Event(At(2) + 2, At(0), 1));  // the release on it counts nothing more
  EXPECT_EQ(mPicture->mMistakes, 2);
  EXPECT_EQ(mRecorder.mLog, "P@0,0 P@0,1 P@0,2 P@0,2 P@0,2 M2@0,2 done ");
  // The next stroke over the same wrong cell counts it once again.
  mRecorder.mLog.clear();
  mPicture->OnMouseDown(Event(At(2), At(0), 1));
  mPicture->OnMouseMove(Event(At(2), At(0), 1));
  mPicture->OnMouseUp(Event(At(2), At(0), 1));
  EXPECT_EQ(mPicture->mMistakes, 3);
  EXPECT_EQ(mRecorder.mLog, "P@0,2 M1@0,2 done ");
  mRecorder.mLog.clear();
  EXPECT_EQ(Shown(), (std::vector<int>{0, 0, 0}));
  EXPECT_TRUE(mPicture->mCompleteMarks[0]);
  EXPECT_FALSE(mPicture->mCompleteMarks[1]);
  // A move with no button or outside the view paints nothing.
  mPicture->SelectColour(1);
  mPicture->OnMouseMove(Event(At(2), At(0), 0));
  mPicture->OnMouseDown(Event(500, 500, 1));
  mPicture->OnMouseMove(Event(At(2), 500, 1));
  EXPECT_EQ(Cell(0, 2)->mShownColour, 0);
  // A release outside the view judges nothing but still saves and reports the stroke.
  mRecorder.mLog.clear();
  std::filesystem::remove(UserFolder() + "/1/drag.dat");
  mPicture->OnMouseUp(Event(500, 500, 1));
  EXPECT_EQ(mRecorder.mLog, "done ");
  EXPECT_EQ(ProgressFile("drag").size(), 7u);
}

TEST_F(PictureTest, RightDragPansWithoutPainting) {
  Build("pan", 2, 2, {kRed, kGreen}, {0, 1, 1, 0});
  mPicture->mZoom = 2.0f;
  mPicture->OnMouseDown(Event(10, 10, 2));
  mPicture->OnMouseMove(Event(30, 16, 2));
  EXPECT_EQ(mPicture->mStrokeState, TPaintByNumber::kStrokePanning);
  EXPECT_EQ(mPicture->mDragX, 10);
  EXPECT_EQ(mPicture->mDragY, 3);
  mPicture->OnMouseMove(Event(30, 16, 1));  // a left move during a pan paints nothing
  mPicture->OnMouseUp(Event(31, 18, 2));
  EXPECT_EQ(mPicture->mPanX, 10);
  EXPECT_EQ(mPicture->mPanY, 3);
  EXPECT_EQ(mPicture->mStrokeState, TPaintByNumber::kStrokeIdle);
  EXPECT_EQ(mRecorder.mLog, "");
  EXPECT_EQ(Shown(), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_FALSE(std::filesystem::exists(UserFolder() + "/1/pan.dat"));
  // The pan moves the hit test: (0, 0) is now 10 picture units to the right.
  mPicture->mZoom = 1.0f;
  mPicture->UpdateOrigin();
  EXPECT_EQ(mPicture->CellAt(mPicture->mOriginX + 10, mPicture->mOriginY + 3), Cell(0, 0));
  EXPECT_EQ(mPicture->CellAt(mPicture->mOriginX + 9, mPicture->mOriginY + 3), nullptr);
  mPicture->SetPanFromNavigator(1.0f, 0.0f);
  EXPECT_EQ(mPicture->mPanX, kCell);
  EXPECT_EQ(mPicture->mPanY, -kCell);
}

// A pan is measured from the press that began it. A right drag whose press the picture never had
// (a tip or a button took it) reaches it as moves and a release only: it pans nothing, however
// the picture's last stroke ended, and paints nothing. A press made before the picture was built
// again (a replay, the next level) belongs to the picture that is gone. A press the picture has
// pans again.
TEST_F(PictureTest, ARightDragWhosePressThePictureNeverHadPansNothing) {
  ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures/pics/next.png").string(), 3, 2, {kRed, kBlue},
                               {0, 1, 0, 1, 0, 1}));
  Build("unseen", 2, 2, {kRed, kGreen}, {0, 1, 1, 0});
  const struct {
    const char* before;
    void (*stroke)(TPaintByNumber&);
  } cases[] = {
      {"no press yet", [](TPaintByNumber&) {}},
      {"a whole click",
       [](TPaintByNumber& p) {
         p.OnMouseDown(Event(10, 10, 1));
         p.OnMouseUp(Event(10, 10, 1));
       }},
      // A swatch takes the release of a click on it; the pointer then moves on with no button.
      {"a press whose release went elsewhere",
       [](TPaintByNumber& p) {
         p.OnMouseDown(Event(10, 10, 1));
         p.OnMouseMove(Event(12, 12, 0));
       }},
      // Fit puts the view back while the right button is still held.
      {"a pan fitted while held",
       [](TPaintByNumber& p) {
         p.OnMouseDown(Event(10, 10, 2));
         p.OnMouseMove(Event(30, 16, 2));
         p.ResetView();
       }},
      {"a right press before a replay",
       [](TPaintByNumber& p) {
         p.OnMouseDown(Event(10, 10, 2));
         p.Build(kCell, "textures/pics/unseen.png", "1");
       }},
      // Last: the picture is another from here on.
      {"a right press before the next level",
       [](TPaintByNumber& p) {
         p.OnMouseDown(Event(10, 10, 2));
         p.Build(kCell, "textures/pics/next.png", "1");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    mPicture->ResetView();
    mPicture->mZoom = 2.0f;
    c.stroke(*mPicture);
    const std::vector<int> shown = Shown();
    mRecorder.mLog.clear();
    mPicture->OnMouseMove(Event(400, 300, 2));
    mPicture->OnMouseMove(Event(350, 250, 2));
    EXPECT_EQ(mPicture->mDragX, 0);
    EXPECT_EQ(mPicture->mDragY, 0);
    mPicture->OnMouseUp(Event(350, 250, 2));
    EXPECT_EQ(mPicture->mPanX, 0);
    EXPECT_EQ(mPicture->mPanY, 0);
    EXPECT_EQ(mRecorder.mLog, "");
    EXPECT_EQ(Shown(), shown);
  }
  mPicture->mZoom = 2.0f;
  mPicture->OnMouseDown(Event(300, 200, 2));
  mPicture->OnMouseMove(Event(350, 250, 2));
  mPicture->OnMouseUp(Event(350, 250, 2));
  EXPECT_EQ(mPicture->mPanX, 25);
  EXPECT_EQ(mPicture->mPanY, 25);
}

TEST_F(PictureTest, DoubleClickFillsTheConnectedArea) {
  // 0 0 1
  // 1 0 1
  // 0 1 1
  Build("fill", 3, 3, {kRed, kGreen}, {0, 0, 1, 1, 0, 1, 0, 1, 1});
  mPicture->SelectColour(1);
  Click(0, 0);  // the first click of a double click has already painted its cell
  mRecorder.mLog.clear();
  int before = mPicture->mMistakes;
  mPicture->OnDoubleClick(Event(At(0), At(0), 1));
  // The region of number 0 around (0, 0) takes colour 1, the painted cell included; every cell
  // is a mistake.
  EXPECT_EQ(Shown(), (std::vector<int>{1, 1, 255, 255, 1, 255, 255, 255, 255}));
  EXPECT_EQ(mPicture->mMistakes - before, 3);
  EXPECT_EQ(mPicture->mStrokeMistakes, 3);
  EXPECT_EQ(mRecorder.mLog, "fill ");
  mPicture->SelectColour(0);
  mPicture->OnDoubleClick(Event(At(1), At(0), 1));
  EXPECT_EQ(Shown(), (std::vector<int>{0, 0, 255, 255, 0, 255, 255, 255, 255}));
  EXPECT_EQ(mPicture->mStrokeMistakes, 0);
  // A cell without a neighbour of its number fills nothing, but the progress is saved.
  std::filesystem::remove(UserFolder() + "/1/fill.dat");
  mRecorder.mLog.clear();
  mPicture->OnDoubleClick(Event(At(0), At(2), 1));
  EXPECT_EQ(Cell(2, 0)->mShownColour, 255);
  EXPECT_EQ(mRecorder.mLog, "");
  EXPECT_EQ(ProgressFile("fill").size(), 13u);
  // Only the left button fills.
  mPicture->OnDoubleClick(Event(At(2), At(0), 2));
  EXPECT_EQ(Cell(0, 2)->mShownColour, 255);
}

TEST_F(PictureTest, FillCrossesWhiteCellsOfTheSameNumber) {
  // Green (index 2, the last) takes white's number 1, so the fill runs through the white cell.
  Build("cross", 4, 1, {kRed, kWhite, kGreen}, {2, 1, 2, 0});
  mPicture->SelectColour(1);
  mPicture->OnDoubleClick(Event(At(0), At(0), 1));
  EXPECT_EQ(Shown(), (std::vector<int>{1, 1, 1, 255}));
  EXPECT_EQ(mPicture->mStrokeMistakes, 0);
  EXPECT_TRUE(mPicture->mCompleteMarks[1]);
  EXPECT_FALSE(mPicture->IsComplete());
}

TEST_F(PictureTest, LargeOneColourAreaFillsWithoutDeepRecursion) {
  const int side = 200;
  Build("big", side, side, {kRed, kGreen}, std::vector<uint8_t>(side * side, 0), 1);
  mPicture->SelectColour(1);
  mPicture->OnDoubleClick(Event(5, 5, 1));
  EXPECT_EQ(mPicture->mStrokeMistakes, side * side);
  for (int r = 0; r < side; r += 37)
    for (int c = 0; c < side; c += 41) EXPECT_EQ(Cell(r, c)->mShownColour, 1);
  EXPECT_EQ(ProgressFile("big").size(), 4u + side * side);
}

// A progress file that cannot be the picture's starts it afresh, and is kept aside before the
// first stroke saves over it; each damaged file goes to a name of its own.
TEST_F(PictureTest, DamagedProgressFileLoadsUnpaintedAndIsKeptAside) {
  namespace fs = std::filesystem;
  const std::string progress = UserFolder() + "/1/short.dat";
  const std::string truncated = Bytes().I32(5).U8(0).U8(1).U8(1).Plain();
  const std::string foreign = Bytes().I32(1).U8(0).U8(1).U8(2).U8(255).Plain();
  Build("short", 2, 2, {kRed, kGreen}, {0, 1, 1, 0});
  WriteFileBytes(progress, truncated);
  Build("short", 2, 2, {kRed, kGreen}, {0, 1, 1, 0});
  EXPECT_EQ(mPicture->mMistakes, 0);
  EXPECT_EQ(Shown(), (std::vector<int>{255, 255, 255, 255}));
  mPicture->SelectColour(0);
  Click(0, 0);
  EXPECT_EQ(ProgressFile("short"), Bytes().I32(0).U8(0).U8(255).U8(255).U8(255).Plain());
  EXPECT_EQ(ReadFileBytes(progress + ".damaged"), truncated);
  // A colour the picture lacks: the next free name, the first copy left as it was.
  WriteFileBytes(progress, foreign);
  Build("short", 2, 2, {kRed, kGreen}, {0, 1, 1, 0});
  EXPECT_EQ(Shown(), (std::vector<int>{255, 255, 255, 255}));
  Click(0, 0);
  EXPECT_EQ(ReadFileBytes(progress + ".damaged"), truncated);
  EXPECT_EQ(ReadFileBytes(progress + ".damaged2"), foreign);
  EXPECT_NE(ReadFileBytes(UserFolder() + "/log.txt")
                .find("user:1/short.dat is damaged; kept as user:1/short.dat.damaged2"),
            std::string::npos);
  // A longer file is read and its surplus ignored, and stays where it is.
  WriteFileBytes(progress, Bytes().I32(5).U8(0).U8(1).U8(1).U8(255).U8(9).Plain());
  Build("short", 2, 2, {kRed, kGreen}, {0, 1, 1, 0});
  EXPECT_EQ(mPicture->mMistakes, 5);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 1, 255}));
  EXPECT_FALSE(fs::exists(progress + ".damaged3"));
}

// A link to a progress file (kept in a synced folder) is the player's own: its progress is read
// and each stroke is saved into the file it leads to, the link staying a link. A pipe or a link
// to a folder in the progress file's place holds no progress: opening the picture moves it aside
// (the link itself, never what it points to, which stays unread and untouched), and the first
// stroke is saved.
TEST_F(PictureTest, ALinkToAProgressFileIsPlayedThroughAndAnythingElseInItsPlaceGoesAside) {
  namespace fs = std::filesystem;
  const std::string outside = mWork.string() + "/outside.dat";
  const std::string folder = mWork.string() + "/outside";
  const std::string progress = UserFolder() + "/1/pipe.dat";
  // Progress that paints both cells, were it read.
  const std::string both = Bytes().I32(3).U8(0).U8(1).Plain();
  for (const char* what : {"link to a file", "link to a folder", "pipe"}) {
    SCOPED_TRACE(what);
    for (const char* name : {"pipe.dat", "pipe.dat.damaged"}) fs::remove(UserFolder() + "/1/" + name);
    fs::remove_all(folder);
    fs::create_directory(folder);
    WriteFileBytes(outside, both);
    const std::string kind = what;
    if (kind == "link to a file")
      fs::create_symlink(outside, progress);
    else if (kind == "link to a folder")
      fs::create_symlink(folder, progress);
    else
      ASSERT_EQ(mkfifo(progress.c_str(), 0644), 0);
    Build("pipe", 2, 1, {kRed, kGreen}, {0, 1});
    if (kind == "link to a file") {
      EXPECT_EQ(mPicture->mMistakes, 3);
      EXPECT_EQ(Shown(), (std::vector<int>{0, 1}));
      mPicture->SelectColour(1);
      Click(0, 0);  // a mistake on a painted cell, saved through the link
      EXPECT_TRUE(fs::is_symlink(progress));
      EXPECT_EQ(ReadFileBytes(outside), Bytes().I32(4).U8(0).U8(1).Plain());
      EXPECT_FALSE(fs::exists(fs::symlink_status(progress + ".damaged")));
      continue;
    }
    EXPECT_EQ(mPicture->mMistakes, 0);
    EXPECT_EQ(Shown(), (std::vector<int>{255, 255}));
    EXPECT_NE(ReadFileBytes(UserFolder() + "/log.txt")
                  .find("user:1/pipe.dat is not a regular file; moved aside as user:1/pipe.dat.damaged"),
              std::string::npos);
    mPicture->SelectColour(0);
    Click(0, 0);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(progress)));
    EXPECT_EQ(ProgressFile("pipe"), Bytes().I32(0).U8(0).U8(255).Plain());
    const fs::file_status aside = fs::symlink_status(progress + ".damaged");
    EXPECT_TRUE(kind == "pipe" ? fs::is_fifo(aside) : fs::is_symlink(aside));
    EXPECT_EQ(ReadFileBytes(outside), both);
    EXPECT_TRUE(fs::is_empty(folder));
  }
}

TEST_F(PictureTest, ProgressNamingAColourThePictureLacksIsIgnored) {
  Build("bad", 2, 1, {kRed, kGreen}, {0, 1});
  WriteFileBytes(UserFolder() + "/1/bad.dat", Bytes().I32(1).U8(0).U8(2).Plain());
  Build("bad", 2, 1, {kRed, kGreen}, {0, 1});
  EXPECT_EQ(mPicture->mMistakes, 0);
  EXPECT_EQ(Shown(), (std::vector<int>{255, 255}));
}

TEST_F(PictureTest, PaletteIndicesWithGapsBuildNoPicture) {
  // Indices 0 and 2 in use: two colours, but the tables would be read at 2.
  Build("gap", 2, 1, {kRed, kGreen, kBlue}, {0, 2});
  EXPECT_FALSE(mPicture->HasCells());
  EXPECT_EQ(mPicture->mColourCount, 0);
  EXPECT_TRUE(mPicture->mPalette.empty());
  EXPECT_FALSE(mPicture->IsComplete());  // nothing to paint is never a finished picture
}

TEST_F(PictureTest, PicturesTheGameCannotPlayBuildNoCellsAndSayWhy) {
  const std::string pics = (mWork / "assets/textures/pics/").string();
  // Index 2 in a picture of two palette entries.
  WriteFileBytes(pics + "past.png", PalettedPngBytes(3, 1, {kRed, kGreen}, {}, {0, 1, 2}));
  // A true-colour picture from another program.
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(rgb, nullptr);
  ASSERT_EQ(IMG_SavePNG(rgb, (pics + "photo.png").c_str()), 0);
  SDL_FreeSurface(rgb);
  // A valid paletted picture of 16384 x 16384: 268 million cells.
  WriteFileBytes(pics + "huge.png", BlankPalettedPngBytes(16384, 16384));
  // Two palette entries that the transparency chunk makes the same.
  WriteFileBytes(pics + "twins.png", PalettedPngBytes(2, 1, {kRed, kGreen, kGreen}, {255, 128, 128}, {0, 2}));
  const std::pair<const char*, const char*> cases[] = {
      {"past", "picture textures/pics/past.png uses palette index 2 beyond its palette of 2 entries"},
      {"photo", "picture assets/textures/pics/photo.png is not paletted"},
      {"huge", "cannot read image assets/textures/pics/huge.png: 16384 x 16384 is more than 1048576 cells"},
      {"twins", "picture assets/textures/pics/twins.png: palette entries 1 and 2 are the same"},
  };
  for (const auto& c : cases) {
    TPaintByNumber picture;
    picture.mViewRect = TPaintRect{0, 0, 100, 100};
    picture.Build(kCell, std::string("textures/pics/") + c.first + ".png", "1");
    picture.UpdateCompleteMarks();
    EXPECT_FALSE(picture.HasCells()) << c.first;
    EXPECT_EQ(picture.mColourCount, 0) << c.first;
    EXPECT_FALSE(picture.IsComplete()) << c.first;
    EXPECT_NE(ReadText(UserFolder() + "/log.txt").find(c.second), std::string::npos) << c.first;
  }
}

TEST_F(PictureTest, PalettedPngWithATransparencyChunkIsReadThroughItsPalette) {
  // What drawing programs write: a palette with several alpha entries, which the image library
  // expands to RGBA.
  WriteFileBytes((mWork / "assets/textures/pics/alpha.png").string(),
                 PalettedPngBytes(4, 1, {kRed, kGreen, kBlue}, {255, 128, 0}, {0, 1, 2, 1}));
  mPicture.reset(new TPaintByNumber());
  mPicture->mViewRect = TPaintRect{0, 0, 4 * kCell, kCell};
  mPicture->Build(kCell, "textures/pics/alpha.png", "1");
  ASSERT_TRUE(mPicture->HasCells());
  EXPECT_EQ(mPicture->mColourCount, 3);
  EXPECT_EQ(Cell(0, 0)->mRightColour, 0);
  EXPECT_EQ(Cell(0, 1)->mRightColour, 1);
  EXPECT_EQ(Cell(0, 2)->mRightColour, 2);
  EXPECT_EQ(Cell(0, 3)->mRightColour, 1);
  ASSERT_EQ(mPicture->mPalette.size(), 3u);
  EXPECT_FLOAT_EQ(mPicture->mPalette[1].g, 1.0f);
  EXPECT_FLOAT_EQ(mPicture->mPalette[1].a, 128.0f / 255.0f);
}

// The mistake count of a progress file is kept as stored, a negative one too, and counts on from
// there; the count stops at the largest the file's signed 32 bits hold rather than wrap. What is
// saved after the strokes is the count the player made of the stored one.
TEST_F(PictureTest, MistakeCountOfAProgressFileIsKeptAsStoredAndCountsOnUpToTheLargest) {
  const struct {
    int32_t stored;
    int wrongCells;  // clicked with the wrong colour, one stroke each
    int32_t saved;
  } cases[] = {
      {-5, 3, -2},
      {-5, 0, -5},
      {INT32_MIN, 1, INT32_MIN + 1},
      {0, 2, 2},
      {1000001, 1, 1000002},
      {INT32_MAX - 1, 3, INT32_MAX},
      {INT32_MAX, 1, INT32_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " stored, " + std::to_string(c.wrongCells) + " wrong cells");
    Build("many", 3, 1, {kRed, kGreen}, {0, 0, 0});
    WriteFileBytes(UserFolder() + "/1/many.dat", Bytes().I32(c.stored).U8(255).U8(255).U8(255).Plain());
    Build("many", 3, 1, {kRed, kGreen}, {0, 0, 0});
    EXPECT_EQ(mPicture->mMistakes, c.stored);
    mPicture->SelectColour(1);
    mRecorder.mLog.clear();
    for (int column = 0; column < c.wrongCells; ++column) Click(0, column);
    EXPECT_EQ(mPicture->mMistakes, c.saved);
    // Each stroke still tells its one mistake.
    std::string told;
    for (int column = 0; column < c.wrongCells; ++column) told += "M1@0," + std::to_string(column) + " done ";
    EXPECT_EQ(mRecorder.mLog, told);
    if (c.wrongCells > 0) {
      Bytes saved;
      saved.I32(c.saved);
      for (int column = 0; column < 3; ++column) saved.U8(column < c.wrongCells ? 1 : 255);
      EXPECT_EQ(ProgressFile("many"), saved.Plain());
    }
    // The area fill counts on the same way.
    mPicture->OnDoubleClick(Event(At(1), At(0), 1));
    const int64_t filled = static_cast<int64_t>(c.saved) + 3;
    EXPECT_EQ(mPicture->mMistakes, static_cast<int32_t>(std::min<int64_t>(filled, INT32_MAX)));
  }
  // The same file damaged in every way: each loads or is refused, and play goes on.
  Build("many", 2, 1, {kRed, kGreen}, {0, 1});
  const std::string sample = Bytes().I32(2147483647).U8(0).U8(255).Plain();
  for (const std::string& bytes : FuzzVariants(sample, 12)) {
    WriteFileBytes(UserFolder() + "/1/many.dat", bytes);
    Build("many", 2, 1, {kRed, kGreen}, {0, 1});
    mPicture->SelectColour(1);
    Click(0, 0);
    mPicture->OnDoubleClick(Event(At(1), At(0), 1));
  }
}

// A release judges and paints its cell only at the end of a stroke pressed on the game screen:
// on the picture, or let go by the board. A release whose press went elsewhere (a tip's button, a
// panel button) changes no cell, counts no mistake, saves nothing and tells nothing, even after
// moves with the button held over the picture.
TEST_F(PictureTest, AReleaseJudgesItsCellOnlyInAStrokePressedOnTheScreen) {
  const struct {
    const char* before;
    void (*stroke)(TPaintByNumber&);
    bool judged;
  } cases[] = {
      {"no press yet", [](TPaintByNumber&) {}, false},
      {"a whole click before",
       [](TPaintByNumber& p) { p.OnMouseDown(Event(At(0), At(0), 1)), p.OnMouseUp(Event(At(0), At(0), 1)); },
       false},
      {"a press whose release went elsewhere, then a move with no button",
       [](TPaintByNumber& p) {
         p.OnMouseDown(Event(At(1), At(0), 1));
         p.OnMouseMove(Event(At(1), At(0), 0));
       },
       false},
      {"a press on the picture", [](TPaintByNumber& p) { p.OnMouseDown(Event(At(1), At(0), 1)); }, true},
      {"moves with the button held, their press not the picture's",
       [](TPaintByNumber& p) { p.OnMouseMove(Event(At(0), At(1), 1)); }, false},
      {"a press the board let go", [](TPaintByNumber& p) { p.OnPressLetGo(); }, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    std::filesystem::remove(UserFolder() + "/1/release.dat");
    Build("release", 2, 2, {kRed, kGreen}, {0, 0, 0, 0});
    mPicture->SelectColour(1);
    c.stroke(*mPicture);
    const std::vector<int> shown = Shown();
    const int mistakes = mPicture->mMistakes;
    const std::string file = ProgressFile("release");
    mRecorder.mLog.clear();
    mPicture->OnMouseUp(Event(At(1), At(1), 1));
    if (!c.judged) {
      EXPECT_EQ(Shown(), shown);
      EXPECT_EQ(mPicture->mMistakes, mistakes);
      EXPECT_EQ(ProgressFile("release"), file);
      EXPECT_EQ(mRecorder.mLog, "");
      continue;
    }
    EXPECT_EQ(Cell(1, 1)->mShownColour, 1);
    EXPECT_EQ(mPicture->mMistakes, mistakes + 1);
    EXPECT_EQ(ProgressFile("release").substr(0, 4), Bytes().I32(mPicture->mMistakes).Plain());
    EXPECT_NE(mRecorder.mLog.find("done"), std::string::npos);
  }
}

TEST_F(PictureTest, OnlyWhiteCellsLeaveNoColoursAndNothingToPaint) {
  Build("snow", 2, 1, {kWhite}, {0, 0});
  ASSERT_TRUE(mPicture->HasCells());
  EXPECT_EQ(mPicture->mColourCount, 0);
  EXPECT_FALSE(Cell(0, 0)->IsVisible());
  EXPECT_TRUE(mPicture->mCompleteMarks.empty());
  // Nothing is left to paint: the picture is complete as it stands.
  EXPECT_TRUE(mPicture->IsComplete());
  EXPECT_EQ(mPicture->CountCompleteColours(), 0);
  mPicture->Draw(1.0f);
}

TEST_F(PictureTest, PictureWithoutCellsTakesNoStroke) {
  TPaintByNumber picture;
  picture.mViewRect = TPaintRect{0, 0, 100, 100};
  picture.mListener = &mRecorder;
  picture.Build(kCell, "textures/pics/missing.png", "1");
  EXPECT_FALSE(picture.HasCells());
  EXPECT_FLOAT_EQ(picture.mZoom, 1.0f);
  picture.OnMouseDown(Event(5, 5, 1));
  picture.OnMouseMove(Event(5, 5, 1));
  picture.OnMouseUp(Event(5, 5, 1));
  picture.OnDoubleClick(Event(5, 5, 1));
  EXPECT_EQ(mRecorder.mLog, "");
  EXPECT_FALSE(std::filesystem::exists(UserFolder() + "/1/missing.dat"));
  picture.Draw(1.0f);
  StaticImage thumbnail;
  picture.RenderToTexture(thumbnail, 8, 8);
  EXPECT_EQ(thumbnail.GetWidth(), 8);
  picture.RenderToTexture(thumbnail, 0, 8);
  EXPECT_FALSE(thumbnail.GetTexture());
}

TEST_F(PictureTest, EmptyViewRectangleNeverLeavesAZeroZoom) {
  ASSERT_TRUE(WritePalettedPng((mWork / "assets/textures/pics/noview.png").string(), 2, 1, {kRed}, {0, 0}));
  TPaintByNumber picture;
  picture.Build(kCell, "textures/pics/noview.png", "1");
  EXPECT_FLOAT_EQ(picture.mZoom, picture.mMinZoom);
  EXPECT_GT(picture.mZoom, 0.0f);
  picture.OnMouseDown(Event(0, 0, 2));
  picture.OnMouseMove(Event(50, 50, 2));
  picture.OnMouseUp(Event(50, 50, 1));
  picture.Draw(1.0f);
}

class PictureDrawTest : public PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    WriteSolidImage("textures/scuare26.png", kCell, kCell, TestRgba{0, 0, 0, 255});
    WriteSolidImage("textures/scuare26white.png", kCell, kCell, TestRgba{255, 255, 255, 255});
    WriteSolidImage("textures/scuare1white.png", 1, 1, TestRgba{255, 255, 255, 255});
    WriteSolidImage("textures/tilesets/basenumbers20.png", 40, 60, TestRgba{255, 255, 255, 0});
  }
};

TEST_F(PictureDrawTest, PaintedCellsShowTheirColourInsideTheView) {
  Build("draw", 2, 1, {kRed, {0, 128, 0}}, {0, 1});
  mPicture->SelectColour(1);
  Click(0, 1);
  mTarget->Clear(10, 20, 30, 255);
  mPicture->Draw(1.0f);
  EXPECT_EQ(Pixel(At(1), At(0)), (TestRgba{0, 128, 0, 255}));
  // The unpainted cell shows the grey shade of its number (60 of 255) over its frame, faded by
  // the zoom: t = 1 / 2.5.
  TestRgba grey = Pixel(At(0), At(0));
  EXPECT_NEAR(grey.r, 60 * 0.6, 2);
  EXPECT_EQ(grey.r, grey.g);
  // Nothing is drawn outside the view rectangle, even when panned there.
  mPicture->mViewRect = TPaintRect{0, 0, kCell, kCell};
  mPicture->mPanX = kCell;
  mTarget->Clear(10, 20, 30, 255);
  mPicture->Draw(1.0f);
  EXPECT_EQ(Pixel(At(1) + 5, At(0)), (TestRgba{10, 20, 30, 255}));
  EXPECT_EQ(GetDisplayState().mDrawOffsetX, 0);
}

// An unpainted cell's number fades in as the zoom grows, at t = zoom / (max zoom - min zoom),
// while the grey shade under it fades out at 1 - t; from t = 1 on the number is all there is.
// The fit here is 1, so the zoom runs from 0.5 to 3 and t = zoom / 2.5.
TEST_F(PictureDrawTest, NumbersFadeInWithTheZoom) {
  mTarget = std::make_unique<SoftwareRenderer>(240, 240);
  SetSdlRenderer(mTarget->Get());
  WriteSolidImage("textures/tilesets/basenumbers20.png", 40, 60, TestRgba{255, 255, 255, 255});
  Build("fade", 2, 1, {kRed, {0, 128, 0}}, {0, 1});
  ASSERT_FLOAT_EQ(mPicture->mMinZoom, 0.5f);
  ASSERT_FLOAT_EQ(mPicture->mMaxZoom, 3.0f);
  mPicture->mViewRect = TPaintRect{0, 0, 240, 240};
  mPicture->SelectColour(1);  // cell 0, 0 (colour 0) shows its own shade, not the highlight
  const struct {
    float zoom;
    float t;
  } cases[] = {{0.5f, 0.2f}, {1.0f, 0.4f}, {1.5f, 0.6f}, {2.5f, 1.0f}, {3.0f, 1.2f}};
  for (const auto& c : cases) {
    mPicture->mZoom = c.zoom;
    mTarget->Clear(10, 20, 30, 255);
    mPicture->Draw(1.0f);
    const int x = mPicture->mOriginX + static_cast<int>(13.0f * c.zoom);
    const int y = mPicture->mOriginY + static_cast<int>(13.0f * c.zoom);
    // The black frame, the shade of colour 0 (60 of 255) at 1 - t, the white number at t.
    const float shade = 60.0f * std::max(0.0f, 1.0f - c.t);
    const float expected = shade * (1.0f - std::min(c.t, 1.0f)) + 255.0f * std::min(c.t, 1.0f);
    const TestRgba pixel = Pixel(x, y);
    EXPECT_NEAR(pixel.r, expected, 3.0f) << "zoom " << c.zoom;
    EXPECT_EQ(pixel.r, pixel.g) << "zoom " << c.zoom;
    EXPECT_EQ(pixel.r, pixel.b) << "zoom " << c.zoom;
  }
}

// A number is tinted black when its colour's lightness is above one half and white otherwise
// (a lightness of exactly one half is dark), and its glyph is the strip's whole 40 x 20 row.
TEST_F(PictureDrawTest, NumbersAreBlackOnLightColoursAndWhiteOnDarkOnes) {
  mTarget = std::make_unique<SoftwareRenderer>(240, 240);
  SetSdlRenderer(mTarget->Get());
  WriteSolidImage("textures/tilesets/basenumbers20.png", 40, 60, TestRgba{255, 255, 255, 255});
  const struct {
    PngColor colour;
    const char* name;
    uint8_t number;
  } cases[] = {{{255, 255, 128}, "light yellow (lightness 0.75)", 0},
               {{0, 0, 128}, "navy (lightness 0.25)", 255},
               {{255, 0, 0}, "red (lightness 0.5)", 255}};
  Build("tint", 3, 1, {cases[0].colour, cases[1].colour, cases[2].colour}, {0, 1, 2});
  mPicture->mViewRect = TPaintRect{0, 0, 240, 240};
  mPicture->SelectColour(-1);  // no highlight: the numbers stand on the cleared screen
  mPicture->mZoom = 2.5f;      // t = 1: the numbers fully in, the shades gone
  mTarget->Clear(10, 20, 30, 255);
  mPicture->Draw(1.0f);
  const float zoom = mPicture->mZoom;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(cases[i].name);
    const int x = mPicture->mOriginX + static_cast<int>((static_cast<float>(i * kCell) + 13.0f) * zoom);
    // The glyph's row stands from 10 units above the cell's middle to 10 below it: its middle
    // and its last line both carry the number's tint.
    for (float below : {0.0f, 9.5f}) {
      const int y = mPicture->mOriginY + static_cast<int>((13.0f + below) * zoom);
      const uint8_t n = cases[i].number;
      EXPECT_EQ(Pixel(x, y), (TestRgba{n, n, n, 255})) << below << " below the middle";
    }
  }
}

TEST_F(PictureDrawTest, FittedPictureFillsTheViewWhereThePointerFindsItsCells) {
  // The game screen's view and a 10 x 8 picture: 736 / 208 screen points per picture unit, so
  // the origin (26, 16) falls inside a picture unit.
  mTarget = std::make_unique<SoftwareRenderer>(1000, 800);
  SetSdlRenderer(mTarget->Get());
  Build("fit", 10, 8, {kRed}, std::vector<uint8_t>(80, 0));
  mPicture->mViewRect = TPaintRect{16, 16, 940, 736};
  mPicture->Build(kCell, "textures/pics/fit.png", "1");
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 10; ++c) Cell(r, c)->mShownColour = Cell(r, c)->mRightColour;
  mTarget->Clear(10, 20, 30, 255);
  mPicture->Draw(1.0f);
  ASSERT_EQ(mPicture->mOriginX, 26);
  ASSERT_EQ(mPicture->mOriginY, 16);
  EXPECT_EQ(mPicture->CellAt(26, 16), Cell(0, 0));
  EXPECT_EQ(mPicture->CellAt(945, 751), Cell(7, 9));
  // Drawn over the rectangle that CellAt maps: the top row whole, the view's far edges not bare.
  const TestRgba red = {255, 0, 0, 255}, back = {10, 20, 30, 255};
  EXPECT_EQ(Pixel(25, 400), back);
  EXPECT_EQ(Pixel(26, 400), red);
  EXPECT_EQ(Pixel(945, 400), red);
  EXPECT_EQ(Pixel(946, 400), back);
  EXPECT_EQ(Pixel(500, 751), red);
}

TEST_F(PictureDrawTest, ThumbnailIsFlat) {
  Build("thumb", 2, 1, {kRed, kBlue}, {0, 1}, 1);
  mPicture->SelectColour(0);
  mPicture->OnMouseDown(Event(0, 0, 1));
  mPicture->OnMouseUp(Event(0, 0, 1));
  ASSERT_TRUE(Cell(0, 0)->IsCorrect());
  StaticImage thumbnail;
  SDL_SetRenderDrawColor(mTarget->Get(), 0, 0, 0, 255);
  mPicture->RenderToTexture(thumbnail, 20, 20);
  ASSERT_EQ(thumbnail.GetWidth(), 20);
  mTarget->Clear(0, 0, 0, 255);
  thumbnail.Draw(1.0f);
  // Scaled by 10; the vertical offset of half a picture unit is truncated to 0.
  EXPECT_EQ(Pixel(5, 2), (TestRgba{255, 0, 0, 255}));       // the painted cell
  EXPECT_EQ(Pixel(15, 8), (TestRgba{157, 157, 157, 255}));  // the unpainted one: the shade of number 1
  EXPECT_EQ(Pixel(10, 15), (TestRgba{0, 0, 0, 255}));       // below the picture: cleared
  EXPECT_EQ(GetDisplayState().mDrawOffsetX, 0);
  EXPECT_FLOAT_EQ(GetDisplayState().mScaleX, 1.0f);
  thumbnail.Unload();
}

// A thumbnail lets the background show where the picture has no cells (white cells, margins),
// and its cells meet without seams at any scale.
TEST_F(PictureDrawTest, ThumbnailIsTransparentOffTheCellsAndSeamless) {
  // Seven columns: red, red, white, red, red, red, red; one row, drawn 50 wide: 50 / 7 per cell.
  Build("seams", 7, 1, {kRed, kWhite}, {0, 0, 1, 0, 0, 0, 0}, 1);
  for (int c = 0; c < 7; ++c) Cell(0, c)->mShownColour = Cell(0, c)->mRightColour;
  StaticImage thumbnail;
  mPicture->RenderToTexture(thumbnail, 50, 20);
  ASSERT_EQ(thumbnail.GetWidth(), 50);
  mTarget->Clear(0, 0, 255, 255);
  thumbnail.Draw(1.0f);
  const TestRgba red = {255, 0, 0, 255}, blue = {0, 0, 255, 255};
  // The picture fills the top band (its offset is whole picture units: 0); the white cell and
  // the margin below show the blue behind.
  const int y = 3;
  EXPECT_EQ(Pixel(3, 15), blue);
  EXPECT_EQ(Pixel(17, y), blue);  // the white cell: 14.3 .. 21.4
  int seams = 0;
  for (int x = 0; x < 50; ++x) {
    if (x >= 14 && x <= 21) continue;
    if (!(Pixel(x, y) == red)) ++seams;
  }
  EXPECT_EQ(seams, 0);
  thumbnail.Unload();
}

// A thumbnail reading (non-premultiplied ARGB bytes, row by row) of a texture.
std::vector<uint32_t> TexturePixels(SDL_Texture* texture, int width, int height) {
  SDL_Renderer* renderer = GetSdlRenderer();
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  SetOffScreenRenderTarget(renderer, texture);
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
  SetScreenRenderTarget(renderer);
  return pixels;
}

// The thumbnail as every visible cell filling its own rectangle, one after the other, where
// RenderToTexture places the picture.
std::vector<uint32_t> ThumbnailCellByCell(TPaintByNumber& picture, int width, int height) {
  SDL_Renderer* renderer = GetSdlRenderer();
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  SetOffScreenRenderTarget(renderer, texture);
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  const float pictureWidth = static_cast<float>(picture.mCellSize * picture.GetColumnCount());
  const float pictureHeight = static_cast<float>(picture.mCellSize * picture.GetRowCount());
  const float s =
      std::min(static_cast<float>(width) / pictureWidth, static_cast<float>(height) / pictureHeight);
  TDisplayState& display = GetDisplayState();
  const TDisplayState kept = display;
  display.mDrawOffsetX =
      static_cast<int>(static_cast<float>(width / 2 - static_cast<int>(pictureWidth * s * 0.5f)) / s);
  display.mDrawOffsetY =
      static_cast<int>(static_cast<float>(height / 2 - static_cast<int>(pictureHeight * s * 0.5f)) / s);
  display.mScaleX = display.mScaleY = 1.0f;
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  for (auto& row : picture.mRows)
    for (TPaintByNumberItem* cell : row)
      if (cell->IsVisible()) cell->DrawFlat(s);
  SetScreenRenderTarget(renderer);
  display = kept;
  std::vector<uint32_t> pixels = TexturePixels(texture, width, height);
  SDL_DestroyTexture(texture);
  return pixels;
}

// A big picture's thumbnail, many cells to a pixel or many pixels to a cell, shows every pixel as
// its cells drawn one by one do: shades, right and wrong paint, white cells left clear.
TEST_F(PictureDrawTest, ABigPicturesThumbnailShowsWhatItsCellsDrawnOneByOneShow) {
  const int width = 301, height = 167;
  std::vector<uint8_t> indices;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) indices.push_back(static_cast<uint8_t>((x / 7 + y / 5 + x * y % 3) % 5));
  Build("bigthumb", width, height, {kRed, kGreen, kBlue, kWhite, {200, 100, 0}}, indices, 1);
  ASSERT_EQ(mPicture->GetRowCount(), height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      TPaintByNumberItem* cell = Cell(y, x);
      if ((x + 2 * y) % 3 == 0) cell->mShownColour = cell->mRightColour;
      if ((x * y) % 11 == 1) cell->mShownColour = (cell->mRightColour + 1) % mPicture->mColourCount;
    }
  const struct { int w, h; } sizes[] = {{200, 200}, {57, 31}, {123, 301}, {1000, 520}, {1400, 900}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h));
    StaticImage thumbnail;
    mPicture->RenderToTexture(thumbnail, size.w, size.h);
    ASSERT_TRUE(thumbnail.GetTexture());
    const std::vector<uint32_t> drawn =
        TexturePixels(thumbnail.GetTexture()->GetSdlTexture(), size.w, size.h);
    const std::vector<uint32_t> expected = ThumbnailCellByCell(*mPicture, size.w, size.h);
    size_t differing = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
      if (drawn[i] != expected[i]) ++differing;
    EXPECT_EQ(differing, 0u);
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), 0u), static_cast<long>(drawn.size()));
    thumbnail.Unload();
  }
  EXPECT_EQ(GetDisplayState().mDrawOffsetX, 0);
  EXPECT_FLOAT_EQ(GetDisplayState().mScaleX, 1.0f);
}

}  // namespace
