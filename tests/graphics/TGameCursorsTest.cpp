#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/platform/TPlatform.h"
#include "graphics/ImageHeader.h"
#include "graphics/TGameCursor.h"
#include "graphics/TGameCursors.h"
#include "support/GraphicsTest.h"

namespace {

class TGameCursorsTest : public GraphicsTest {
 protected:
  void TearDown() override {
    DeleteGameCursors();
    GraphicsTest::TearDown();
  }

  TGameCursors* LoadCursors(const std::string& cursorElements) {
    WriteText("assets/cursors.xml", "<root><cursors>" + cursorElements + "</cursors></root>");
    TGameCursors* cursors = GetGameCursors();
    cursors->Load("cursors.xml");
    return cursors;
  }

  // A 64 x 64 sheet of four 32 x 32 frames, each a solid colour.
  void WriteSheet(const std::string& name) {
    SDL_Surface* s = MakeRgbaSurface(64, 64, TestRgba{0, 0, 0, 0});
    const TestRgba colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) PutRgba(s, x, y, colours[(y / 32) * 2 + x / 32]);
    WriteImage(name, s);
    SDL_FreeSurface(s);
  }

  static std::string SourceOf(TGameCursor* c) {
    const TRenderParams& p = c->mImage.mRenderParams;
    return std::to_string(static_cast<int>(p.mSourceX)) + "," + std::to_string(static_cast<int>(p.mSourceY)) +
           "," + std::to_string(static_cast<int>(p.mSourceW)) + "," +
           std::to_string(static_cast<int>(p.mSourceH));
  }
};

const char* kTwins =
    "<cursor name='hand' filename='c/sys' system='true'/>"
    "<cursor name='default' filename='c/arrow' rect='0,0,8,8'/>"
    "<cursor name='hand' filename='c/hand' rect='0,0,8,8' hotspot='2,0'/>"
    "<cursor name='drag' filename='c/drag' rect='0,0,8,8'/>"
    "<cursor name='default' filename='c/sys' system='true'/>"
    "<cursor name='drag' filename='c/sysdrag' system='true'/>";

TEST_F(TGameCursorsTest, NamesAnswerWithTheCursorOfTheCurrentMode) {
  TGameCursors* cursors = LoadCursors(kTwins);
  ASSERT_EQ(cursors->mCursors.size(), 6u);
  // The drawn "hand" wins although a system "hand" comes first in the file.
  ASSERT_NE(cursors->Find("hand"), nullptr);
  EXPECT_EQ(cursors->Find("hand")->mFileName, "c/hand");
  EXPECT_FALSE(cursors->Find("hand")->mSystem);
  EXPECT_EQ(cursors->Find("hand")->mHotSpotX, 2);
  EXPECT_EQ(cursors->Find("Hand"), nullptr);  // names are exact
  // Loading selected the drawn default.
  ASSERT_NE(cursors->GetCurrent(), nullptr);
  EXPECT_EQ(cursors->GetCurrent()->mFileName, "c/arrow");

  cursors->SelectCursor("drag");
  EXPECT_EQ(cursors->GetCurrent()->mFileName, "c/drag");
  cursors->SetCustomCursor(false);  // the system twin of the same name takes over
  EXPECT_EQ(cursors->GetCurrent()->mFileName, "c/sysdrag");
  EXPECT_TRUE(cursors->GetCurrent()->mSystem);
  cursors->SetCustomCursor(true);
  EXPECT_EQ(cursors->GetCurrent()->mFileName, "c/drag");

  cursors->SelectCursor("nosuchcursor");  // an unknown name keeps the current cursor
  EXPECT_EQ(cursors->GetCurrent()->mFileName, "c/drag");
  cursors->SelectDefault();
  EXPECT_EQ(cursors->GetCurrent()->mFileName, "c/arrow");
}

TEST_F(TGameCursorsTest, AnimatedCursorWalksItsGridRowByRowAndStartsOver) {
  WriteSheet("c/anim.png");
  TGameCursors* cursors =
      LoadCursors("<cursor name='default' filename='c/anim' rect='0,0,32,32' frames='4' speed='0.25'/>");
  TGameCursor* c = cursors->GetCurrent();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(SourceOf(c), "0,0,32,32");
  const std::vector<std::string> expected = {"32,0,32,32", "0,32,32,32", "32,32,32,32", "0,0,32,32",
                                             "32,0,32,32"};
  for (const std::string& frame : expected) {
    cursors->Update(0.125f);  // half a frame: no change yet
    cursors->Update(0.125f);
    EXPECT_EQ(SourceOf(c), frame);
  }
  // Selecting it again restarts the animation.
  cursors->SelectDefault();
  EXPECT_EQ(SourceOf(c), "0,0,32,32");
  EXPECT_EQ(c->mCurrentFrame, 0);

  // While the pointer is outside the window the animation stands still and nothing is drawn.
  cursors->mInside = false;
  cursors->Update(1.0f);
  EXPECT_EQ(SourceOf(c), "0,0,32,32");
  mTarget->Clear(0, 0, 0, 255);
  cursors->Draw();
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0);
  cursors->mInside = true;
  cursors->Draw();
  EXPECT_EQ(Pixel(0, 0), (TestRgba{255, 0, 0, 255}));
}

TEST_F(TGameCursorsTest, HotSpotLiesOnThePointer) {
  WriteSolidImage("c/dot.png", 4, 4, TestRgba{255, 255, 255, 255});
  TGameCursors* cursors = LoadCursors(
      "<cursor name='default' filename='c/dot'/>"
      "<cursor name='hot' filename='c/dot' hotspot='3,2'/>");
  struct Case {
    const char* name;
    int topLeftX, topLeftY;
  } cases[] = {{"default", 20, 30}, {"hot", 17, 28}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    cursors->SelectCursor(k.name);
    cursors->mPointerX = 20;
    cursors->mPointerY = 30;
    mTarget->Clear(0, 0, 0, 255);
    cursors->Draw();
    EXPECT_EQ(Pixel(k.topLeftX, k.topLeftY), (TestRgba{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(k.topLeftX + 3, k.topLeftY + 3), (TestRgba{255, 255, 255, 255}));
    EXPECT_EQ(Pixel(k.topLeftX - 1, k.topLeftY), (TestRgba{0, 0, 0, 255}));
    EXPECT_EQ(Pixel(k.topLeftX + 4, k.topLeftY + 4), (TestRgba{0, 0, 0, 255}));
    EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 16);
  }
}

TEST_F(TGameCursorsTest, AnimatedCursorWithUnusableRectShowsOneFrame) {
  WriteSheet("c/anim.png");
  // A rect of width 0 cannot form a grid (it would divide by zero), nor can one wider than the
  // texture (no whole column); frames below 1 count as 1.
  struct Case {
    const char* rect;
    const char* frames;
    const char* shown;
  } cases[] = {
      {"0,0,0,32", "4", "0,0,64,64"}, {"0,0,100,32", "4", "0,0,100,32"}, {"0,0,32,32", "-3", "0,0,32,32"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rect);
    TGameCursors* cursors = LoadCursors(std::string("<cursor name='default' filename='c/anim' rect='") +
                                        k.rect + "' frames='" + k.frames + "'/>");
    TGameCursor* c = cursors->GetCurrent();
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 3; ++i) {
      cursors->Update(0.1f);
      EXPECT_EQ(SourceOf(c), k.shown);
      EXPECT_EQ(c->mCurrentFrame, 0);
    }
  }
}

TEST_F(TGameCursorsTest, MissingFileOrImageShowsTheSystemArrow) {
  // No "cursors.xml": nothing to select, nothing drawn, and the system cursor stays visible.
  TGameCursors* cursors = GetGameCursors();
  cursors->Load("cursors.xml");
  EXPECT_TRUE(cursors->mCursors.empty());
  EXPECT_EQ(cursors->GetCurrent(), nullptr);
  cursors->SetCustomCursor(true);
  cursors->Update(0.1f);
  EXPECT_TRUE(cursors->ShowsSystemCursor());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
  mTarget->Clear(0, 0, 0, 255);
  cursors->Draw();
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0);

  // A drawn cursor whose image is missing: the arrow stands in for it.
  WriteSolidImage("c/dot.png", 4, 4, TestRgba{255, 255, 255, 255});
  cursors = LoadCursors("<cursor name='default' filename='c/dot'/><cursor name='hand' filename='c/gone'/>");
  cursors->Update(0.1f);
  EXPECT_FALSE(cursors->ShowsSystemCursor());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
  cursors->SelectCursor("hand");
  cursors->Update(0.1f);
  EXPECT_TRUE(cursors->ShowsSystemCursor());
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

  // Without a "default" of the current mode the current cursor stays.
  cursors->SetCustomCursor(false);
  EXPECT_EQ(cursors->GetCurrent()->mName, "hand");
  cursors->SelectDefault();
  EXPECT_EQ(cursors->GetCurrent()->mName, "hand");
  EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
}

// Stands in for SDL's cursor calls (the dummy video driver makes no cursors): each cursor made
// is a distinct fake pointer, and the calls are written down in order.
struct CursorLog {
  std::vector<std::string> calls;
  int made = 0;
  char cells[16] = {};
  SDL_Cursor* Make() { return reinterpret_cast<SDL_Cursor*>(&cells[made++ % 16]); }
  std::string Name(SDL_Cursor* c) const { return std::to_string(reinterpret_cast<const char*>(c) - cells); }
};
CursorLog* gCursorLog = nullptr;

const TCursorCalls kRecordingCursorCalls = {
    [](SDL_Surface* image, int hx, int hy) {
      SDL_Cursor* c = gCursorLog->Make();
      gCursorLog->calls.push_back("color" + gCursorLog->Name(c) + ":" + std::to_string(image->w) + "x" +
                                  std::to_string(image->h) + "@" + std::to_string(hx) + "," +
                                  std::to_string(hy));
      return c;
    },
    [](SDL_Cursor* c) {
      gCursorLog->calls.push_back("set" + (c ? gCursorLog->Name(c) : std::string("none")));
    },
    [](SDL_Cursor* c) { gCursorLog->calls.push_back("free" + gCursorLog->Name(c)); },
};

class SystemCursorTest : public TGameCursorsTest {
 protected:
  void SetUp() override {
    TGameCursorsTest::SetUp();
    gCursorLog = &mLog;
    SetCursorCalls(&kRecordingCursorCalls);
  }
  void TearDown() override {
    DeletePlatform(false);  // frees the last cursor through the recording calls
    SetCursorCalls(nullptr);
    gCursorLog = nullptr;
    TGameCursorsTest::TearDown();
  }
  std::string Calls() const {
    std::string all;
    for (const std::string& c : mLog.calls) all += (all.empty() ? "" : " ") + c;
    return all;
  }
  CursorLog mLog;
};

// A cursor whose picture is missing makes no cursor: setting none keeps the one on screen, which
// therefore stays alive until a picture replaces it.
TEST_F(SystemCursorTest, EachCursorChangeFreesTheCursorMadeBeforeAndAMissingPictureLeavesIt) {
  WriteSolidImage("c/sys.png", 8, 6, TestRgba{255, 255, 255, 255});
  WriteSolidImage("c/drag.png", 5, 5, TestRgba{255, 255, 255, 255});
  TGameCursors* cursors = LoadCursors(
      "<cursor name='default' filename='c/sys' hotspot='3,2' system='true'/>"
      "<cursor name='drag' filename='c/drag' system='true'/>"
      "<cursor name='hand' filename='c/gone' system='true'/>");
  cursors->SetCustomCursor(false);
  cursors->SelectDefault();
  EXPECT_EQ(Calls(), "color0:8x6@3,2 set0");
  mLog.calls.clear();
  cursors->SelectCursor("drag");
  cursors->SelectCursor("hand");  // a missing picture: the drag cursor stays
  EXPECT_EQ(Calls(), "color1:5x5@0,0 set1 free0 setnone");
  mLog.calls.clear();
  cursors->SelectDefault();  // a picture again
  EXPECT_EQ(Calls(), "color2:8x6@3,2 set2 free1");
  mLog.calls.clear();
  DeletePlatform(false);
  EXPECT_EQ(Calls(), "free2");
}

TEST_F(SystemCursorTest, OversizedPictureIsNotDecodedAndLeavesTheCurrentCursor) {
  // A real picture, one pixel wider than the engine loads.
  SDL_Surface* wide = MakeRgbaSurface(kMaxImageSide + 1, 1, TestRgba{255, 255, 255, 255});
  WriteImage("c/wide.png", wide);
  SDL_FreeSurface(wide);
  TGameCursors* cursors = LoadCursors("<cursor name='default' filename='c/wide' system='true'/>");
  cursors->SetCustomCursor(false);
  cursors->SelectDefault();
  EXPECT_EQ(Calls(), "setnone");
  EXPECT_NE(ReadText(UserFolder() + "/log.txt").find("picture too large"), std::string::npos);
}

TEST_F(TGameCursorsTest, RefusesImageNamesOutsideTheAssets) {
  TGameCursors* cursors = LoadCursors(
      "<cursor name='default' filename='../secret'/><cursor name='hand' filename='/etc/x' system='true'/>");
  ASSERT_EQ(cursors->mCursors.size(), 2u);
  EXPECT_EQ(cursors->mCursors[0]->mFileName, "");
  EXPECT_EQ(cursors->mCursors[1]->mFileName, "");
}

TEST_F(TGameCursorsTest, ShippedCursorsHaveEveryNameInBothModes) {
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  const std::filesystem::path assets = std::filesystem::path(source) / "assets";
  std::filesystem::copy(assets / "cursors", mWork / "assets" / "cursors",
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy_file(assets / "cursors.xml", mWork / "assets" / "cursors.xml");
  TGameCursors* cursors = GetGameCursors();
  cursors->Load("cursors.xml");
  for (bool custom : {true, false}) {
    cursors->SetCustomCursor(custom);
    for (const char* name : {"default", "hand", "handspot", "drag", "text", "active"}) {
      SCOPED_TRACE(std::string(name) + (custom ? " drawn" : " system"));
      TGameCursor* c = cursors->Find(name);
      ASSERT_NE(c, nullptr);
      EXPECT_TRUE(c->HasImage());
      EXPECT_EQ(c->mSystem, !custom);
    }
  }
  // The animated one really has a grid to walk.
  cursors->SetCustomCursor(true);
  cursors->SelectCursor("active");
  cursors->Update(1.0f);
  EXPECT_EQ(cursors->GetCurrent()->mCurrentFrame, 1);
}

}  // namespace
