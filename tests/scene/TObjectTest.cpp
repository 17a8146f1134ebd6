#include "scene/TObject.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <functional>

#include "app/TBaseBuffer.h"
#include "graphics/StaticImage.h"
#include "scene/TEffector.h"
#include "scene/TExecuter.h"
#include "scene/TTool.h"
#include "support/GraphicsTest.h"
#include "TObjectTestSupport.h"

using scenetest::LoadObject;

namespace {

const TestRgba kRed{255, 0, 0, 255};
const TestRgba kGreen{0, 255, 0, 255};
const TestRgba kBlack{0, 0, 0, 255};
const TestRgba kClear{0, 0, 0, 0};

// ---------------------------------------------------------------------------------------------
// Placement

TEST(TObjectPlacementTest, DrawTypesAnchorTheStoredPosition) {
  struct Case {
    int drawType;
    float x, y;
  } cases[] = {
      {0, 100, 50}, {3, 100, 50}, {1, 80, 40}, {2, 100, 30}, {4, 80, 30}, {5, 100, 50},
  };
  for (const Case& c : cases) {
    TObject o;
    o.mX = 100;
    o.mY = 50;
    o.mWidth = 40;
    o.mHeight = 20;
    o.mDrawType = c.drawType;
    EXPECT_EQ(o.GetX(), c.x) << "draw type " << c.drawType;
    EXPECT_EQ(o.GetY(), c.y) << "draw type " << c.drawType;
  }
  // Draw type 2 anchors at the right edge: with scale 0.5 the 40-wide object starts at x + 20.
  TObject scaled;
  scaled.mX = 100;
  scaled.mWidth = 40;
  scaled.mScaleX = 0.5f;
  scaled.mDrawType = 2;
  EXPECT_EQ(scaled.GetX(), 120.0f);
  // The texture offset adds for every type but 5.
  TObject offset;
  offset.mX = 10;
  offset.mY = 10;
  offset.mTcx = 3;
  offset.mTcy = -2;
  EXPECT_EQ(offset.GetX(), 13.0f);
  EXPECT_EQ(offset.GetY(), 8.0f);
  offset.mDrawType = 5;
  EXPECT_EQ(offset.GetX(), 10.0f);
}

TEST(TObjectPlacementTest, ChildrenMoveFromTheirStoredPositions) {
  // A centred child: its draw position differs from its stored one by half its size.
  auto parent = LoadObject(
      "<object id='p' x='10' y='10' w='20' h='20'>"
      "<object/></object>");
  TObject* child = new TObject();
  child->mDrawType = 1;
  child->mX = 50;
  child->mY = 60;
  child->mWidth = 40;
  child->mHeight = 20;
  parent->AddChild(child);

  for (int frame = 0; frame < 3; ++frame) parent->SetPosition(parent->mX + 5, parent->mY + 1, true);
  EXPECT_EQ(parent->mX, 25.0f);
  EXPECT_EQ(child->mX, 65.0f);  // three steps of 5, no drift by the draw anchor
  EXPECT_EQ(child->mY, 63.0f);

  // MoveBy moves the object, its image and each child exactly once.
  parent->MoveBy(10, -4);
  EXPECT_EQ(parent->mX, 35.0f);
  EXPECT_EQ(parent->mY, 9.0f);
  EXPECT_EQ(child->mX, 75.0f);
  EXPECT_EQ(child->mY, 59.0f);
  EXPECT_EQ(parent->mLastWholeX, 35);
  EXPECT_EQ(child->mLastWholeX, 55);  // its draw position: 75 - 20
}

TEST(TObjectPlacementTest, CentreAndMakeCentred) {
  TObject o;
  o.mX = 10;
  o.mY = 20;
  o.mWidth = 31;
  o.mHeight = 10;
  EXPECT_EQ(o.GetCenterX(), 25);
  EXPECT_EQ(o.GetCenterY(), 25);
  o.MakeCentred();
  EXPECT_EQ(o.mDrawType, 1);
  EXPECT_EQ(o.mX, 25.5f);
  EXPECT_EQ(o.GetCenterX(), 25);
  EXPECT_EQ(o.GetX(), 10.0f);
}

// ---------------------------------------------------------------------------------------------
// Description

TEST(TObjectXmlTest, DefaultsOfABareElement) {
  auto o = LoadObject("<object/>");
  EXPECT_TRUE(o->mVisible);
  EXPECT_TRUE(o->mTakesClicks);
  EXPECT_FALSE(o->mLocked);
  EXPECT_EQ(o->mAlphaThreshold, 63);
  EXPECT_EQ(o->mMaxClicks, TObject::kNoLimit);
  EXPECT_EQ(o->mMaxClicksTool, TObject::kNoLimit);
  EXPECT_EQ(o->mFreezeToolClicks, 1);
  EXPECT_EQ(o->mBlendMode, 1);
  EXPECT_EQ(o->mSoundTool, "drop_tool");
  EXPECT_EQ(o->mSoundNeedTool, "need_tool");
  EXPECT_EQ(o->mToolPower, -1.0f);
  EXPECT_EQ(o->mExecuter, nullptr);
  EXPECT_EQ(o->mHintExecuter, FindExecuter("hint"));
  EXPECT_TRUE(o->mFrames.empty());
  EXPECT_EQ(o->mBlink, 0.0f);
  EXPECT_TRUE(o->mTextureName.empty());
  EXPECT_EQ(o->GetType(), 0);
  EXPECT_TRUE(o->IsPlain());
}

TEST(TObjectXmlTest, KeysAndTheirForms) {
  struct Case {
    const char* xml;
    std::function<bool(TObject&)> check;
    const char* what;
  } cases[] = {
      {"<object name='door.png'/>", [](TObject& o) { return o.mTextureName == "rooms/hall/door.png"; },
       "folder"},
      {"<object name='door.png' udf='0'/>", [](TObject& o) { return o.mTextureName == "textures/door.png"; },
       "udf off"},
      {"<object visible='false' v='1'/>", [](TObject& o) { return o.mVisible; }, "short form first"},
      {"<object locked='true' l='0'/>", [](TObject& o) { return o.mLocked; }, "long form first"},
      {"<object hideonclick='yes'/>", [](TObject& o) { return !o.mHideOnClick; }, "yes is false"},
      {"<object testalpha='50'/>", [](TObject& o) { return o.mAlphaThreshold == 127; }, "testalpha"},
      {"<object testalpha='100'/>", [](TObject& o) { return o.mAlphaThreshold == 255; }, "testalpha 100"},
      {"<object scale='2' scalex='1'/>", [](TObject& o) { return o.mScaleX == 2 && o.mScaleY == 2; },
       "scale"},
      {"<object scale='2' scalex='3'/>", [](TObject& o) { return o.mScaleX == 3 && o.mScaleY == 2; },
       "scalex"},
      {"<object tool='key'/>", [](TObject& o) { return o.mMaxClicksTool == 1; }, "tool limit"},
      {"<object tool='key' maxclickstool='5'/>", [](TObject& o) { return o.mMaxClicksTool == 5; },
       "tool limit 5"},
      {"<object tools='a;b;c'/>", [](TObject& o) { return o.mMaxClicks == 3; }, "tools limit"},
      {"<object tools='a' tool='k'/>",
       [](TObject& o) { return o.mExecuter == FindExecuter("toolaftertool"); }, "exe toolaftertool"},
      {"<object tools='a'/>", [](TObject& o) { return o.mExecuter == FindExecuter("tool"); }, "exe tool"},
      {"<object exe='XO'/>", [](TObject& o) { return o.mExecuter == nullptr; }, "exe case"},
      {"<object exe='xo'/>", [](TObject& o) { return o.mExecuter == FindExecuter("xo"); }, "exe xo"},
      {"<object hintexe=''/>", [](TObject& o) { return o.mHintExecuter == FindExecuter("hint"); }, "hintexe"},
      {"<object c='hand'/>", [](TObject& o) { return o.mBlink == 3.0f; }, "blink with cursor"},
      {"<object c='' cursor='glass'/>", [](TObject& o) { return o.mCursorName == "glass"; }, "cursor"},
      {"<object c='hand' blink='1.5'/>", [](TObject& o) { return o.mBlink == 1.5f; }, "blink kept"},
      {"<object blendmode='additive'/>", [](TObject& o) { return o.mBlendMode == 2; }, "additive"},
      {"<object blendmode='multiplicative'/>", [](TObject& o) { return o.mBlendMode == 3; },
       "multiplicative"},
      {"<object blendmode='other'/>", [](TObject& o) { return o.mBlendMode == 1; }, "other blend"},
      {"<object angle='90'/>", [](TObject& o) { return std::abs(o.mAngle - 1.5707963f) < 1e-6f; }, "angle"},
      {"<object x='10+5' y='20-4'/>", [](TObject& o) { return o.mX == 15 && o.mY == 16; }, "expressions"},
      {"<object hint_mod='show_hint'/>", [](TObject& o) { return o.mHintMode == 2; }, "hint mode"},
      {"<object hint_mod='odd'/>", [](TObject& o) { return o.mHintMode == 0; }, "hint mode other"},
      {"<object cliprect='1.2.3'/>",
       [](TObject& o) { return o.mClipRect[0] == 1 && o.mClipRect[2] == 3 && o.mClipRect[3] == 0; },
       "cliprect"},
      {"<object x='100' y='50' w='40' h='20' drawtype='1'/>",
       [](TObject& o) { return o.mLastWholeX == 80 && o.mLastWholeY == 40; }, "home position"},
      {"<object id='lamp' sounda='a,,b' effector='drift'/>",
       [](TObject& o) { return o.GetName() == "lamp" && o.mSoundsA.size() == 2 && o.IsDynamic(); }, "misc"},
  };
  for (const Case& c : cases) {
    auto o = LoadObject(c.xml, "rooms/hall/");
    EXPECT_TRUE(c.check(*o)) << c.what << ": " << c.xml;
  }
}

TEST(TObjectXmlTest, WrongToolHintsAndTexturePathsThatLeaveTheData) {
  auto o = LoadObject(
      "<object name='../../etc/passwd'><wrongtoolhint tool='key' hints='a,,b'/><wrongtoolhint/></object>");
  EXPECT_TRUE(o->mTextureName.empty());
  ASSERT_EQ(o->mWrongToolHints.size(), 2u);
  EXPECT_EQ(o->mWrongToolHints[0].mTool, "key");
  EXPECT_EQ(o->mWrongToolHints[0].mHints, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(o->mWrongToolHints[1].mHints.empty());
}

TEST(TObjectXmlTest, FrameTable) {
  auto o =
      LoadObject("<object texrects='0.0.64.32' frames='6' texw='128' animmode='noloop' startframe='2'/>");
  std::vector<TObjectFrameRect> want = {{0, 0, 64, 32},    {64, 0, 128, 32}, {0, 32, 64, 64},
                                        {64, 32, 128, 64}, {0, 64, 64, 96},  {64, 64, 128, 96}};
  ASSERT_EQ(o->mFrames.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(o->mFrames[i], want[i]) << i;
  EXPECT_EQ(o->mAnimMode, 2);
  EXPECT_EQ(o->mFrameIndex, 2);

  // Fewer than four numbers: no frame keys are read.
  auto two = LoadObject("<object texrects='0.0' frames='6' texw='128' animmode='loop' startframe='3'/>");
  EXPECT_TRUE(two->mFrames.empty());
  EXPECT_EQ(two->mAnimMode, 0);
  EXPECT_EQ(two->mFrameIndex, 0);
}

TEST(TObjectXmlTest, FramesWithoutColumnsGiveNoTableAndAnyOtherCountIsKept) {
  scenetest::SceneRecorder recorder;
  // A frame width of 0, or a texture narrower than one frame, has no columns to lay out: no
  // table. Any other layout keeps every frame it asks for, frames with an edge past the int32
  // range too (their top or their bottom, a row far down or, for a height below zero, far up):
  // those lie off every texture, and only they.
  struct Case {
    const char* xml;
    size_t frames;
  } cases[] = {
      {"<object texrects='0.0.0.32' frames='3' texw='128' animmode='loop'/>", 0},
      {"<object texrects='0.0.64.32' frames='3' texw='32' animmode='loop'/>", 0},
      {"<object texrects='0.0.64.32' frames='3' texw='-64' animmode='loop'/>", 0},
      {"<object texrects='0.0.64.2000000000' frames='3' texw='64' animmode='loop'/>", 3},
      {"<object texrects='0.0.64.-2000000000' frames='3' texw='64' animmode='loop'/>", 3},
      {"<object texrects='0.0.64.1073741824' frames='2' texw='64' animmode='loop'/>", 2},
      {"<object texrects='0.0.64.1073741823' frames='2' texw='64' animmode='loop'/>", 2},
      {"<object texrects='0.0.10.-1500000000' frames='2' texw='10' startframe='1' animmode='loop'/>", 2},
      {"<object texrects='0.0.64.-1073741825' frames='2' texw='64' animmode='loop'/>", 2},
      {"<object texrects='0.0.64.-1073741824' frames='2' texw='64' animmode='loop'/>", 2},
  };
  for (const Case& c : cases) {
    auto o = LoadObject(c.xml);
    EXPECT_EQ(o->mFrames.size(), c.frames) << c.xml;
    const int32_t start = o->mFrameIndex;
    o->Update(1.0f);  // an animated object without frames stays put
    if (c.frames == 0) {
      EXPECT_EQ(o->mFrameIndex, start) << c.xml;
    }
  }
  // Frame 1 of each: the bottom edge at 2 x 2^30 is past the range, at 2 x (2^30 - 1) within it;
  // below zero, frame 1 of -1.5e9 starts inside the range and ends 3e9 up, and -2^31 itself is
  // inside. Frame 0 always has its place.
  const struct {
    const char* texrects;
    bool placed;
  } edges[] = {{"0.0.64.1073741824", false},
               {"0.0.64.1073741823", true},
               {"0.0.64.-1073741825", false},
               {"0.0.64.-1073741824", true},
               {"0.0.64.2000000000", false}};
  for (const auto& e : edges) {
    auto o = LoadObject(std::string("<object texrects='") + e.texrects + "' frames='2' texw='64'/>");
    TObjectFrameRect rect;
    EXPECT_TRUE(o->mFrames.At(0, rect)) << e.texrects;
    EXPECT_EQ(o->mFrames.At(1, rect), e.placed) << e.texrects;
  }
  EXPECT_TRUE(recorder.Logged("frame width 0 does not fit texture width 128; no frames"));
  EXPECT_FALSE(recorder.Logged("run past"));
  // Frames are worked out when shown: every frame a description asks for is kept, laid out as
  // ever, and nothing is logged.
  auto many = LoadObject("<object texrects='0.0.64.32' frames='99999999' texw='128' animmode='loop'/>");
  ASSERT_EQ(many->mFrames.size(), 99999999u);
  EXPECT_EQ(many->mFrames[9999], (TObjectFrameRect{64, 4999 * 32, 128, 5000 * 32}));
  EXPECT_EQ(many->mFrames[99999998], (TObjectFrameRect{0, 49999999 * 32, 64, 50000000 * 32}));
  EXPECT_FALSE(recorder.Logged("kept"));
  many->mFrameIndex = 99999997;
  many->Update(1.0f);
  EXPECT_EQ(many->mFrameIndex, 99999998);
}

TEST(TObjectXmlTest, FramesLoopOrStopOnTheLast) {
  auto loop =
      LoadObject("<object texrects='0.0.8.8' frames='3' texw='24' framedelay='0.1' animmode='loop'/>");
  auto noloop =
      LoadObject("<object texrects='0.0.8.8' frames='3' texw='24' framedelay='0.1' animmode='noloop'/>");
  std::vector<int> loopSeen, noloopSeen;
  for (int i = 0; i < 5; ++i) {
    loop->Update(0.1f);
    noloop->Update(0.1f);
    loopSeen.push_back(loop->mFrameIndex);
    noloopSeen.push_back(noloop->mFrameIndex);
  }
  EXPECT_EQ(loopSeen, (std::vector<int>{1, 2, 0, 1, 2}));
  EXPECT_EQ(noloopSeen, (std::vector<int>{1, 2, 2, 2, 2}));
}

// ---------------------------------------------------------------------------------------------
// Saved state

std::vector<uint8_t> Saved(TObject& o) {
  TBufferBin buffer;
  o.SaveState(buffer);
  return buffer.Data();
}

TEST(TObjectStateTest, PlainBlockIs21BytesAndDynamic29) {
  auto plain = LoadObject("<object id='a' x='1.5' alpha='0.5' drawtype='4'/>");
  std::vector<uint8_t> want = {
      1,                       // visible
      0xF4, 0x01, 0x00, 0x00,  // alpha 500
      0,    0,    0,           // locked, done, tool used
      4,    0,    0,    0,     // draw type
      0xFF, 0xFF, 0xFF, 0xFF,  // both counters -1
      0,                       // active
      0,    0,    0,    0,     // hint indices
  };
  EXPECT_EQ(Saved(*plain), want);

  auto dynamic = LoadObject("<object id='a' x='1.5' y='-2' effector='drift'/>");
  std::vector<uint8_t> bytes = Saved(*dynamic);
  ASSERT_EQ(bytes.size(), 29u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
            (std::vector<uint8_t>{0xDC, 0x05, 0, 0, 0x30, 0xF8, 0xFF, 0xFF}));
  auto moveable = LoadObject("<object moveable='1'/>");
  EXPECT_EQ(Saved(*moveable).size(), 29u);
}

TEST(TObjectStateTest, RoundTripWithChildrenEntriesAndCounters) {
  const char* xml =
      "<object id='box' tools='a;b' toolsae='c,true' maxclicks='5' hint='h0,h1,h2,h3,h4,h5,h6,h7'/>";
  auto source = LoadObject(xml);
  TObject* child = new TObject();
  child->SetName("lid");
  source->AddChild(child);
  source->mLocked = true;
  source->mActive = true;
  source->mToolUsed = true;
  source->mDone = true;
  source->mClickCounter = 3;
  source->mToolClickCounter = TObject::kNoLimit;  // reached an unset limit: saved as 9999
  source->mHintIndex = 7;
  source->mToolsEntries[1].mDone = true;
  source->mToolsAeEntries[0].mDone = true;
  child->mVisible = false;
  child->mClickCounter = -1;

  TBufferBin buffer;
  source->SaveState(buffer);
  EXPECT_EQ(buffer.Data().size(), 21u + 3u + 21u);

  auto copy = LoadObject(xml);
  TObject* copyChild = new TObject();
  copy->AddChild(copyChild);
  ASSERT_TRUE(copy->RestoreState(buffer));
  EXPECT_TRUE(copy->mLocked);
  EXPECT_TRUE(copy->mActive);
  EXPECT_TRUE(copy->mToolUsed);
  EXPECT_TRUE(copy->mDone);
  EXPECT_EQ(copy->mClickCounter, 3);
  EXPECT_EQ(copy->mToolClickCounter, TObject::kNoLimit);
  EXPECT_EQ(copy->mHintIndex, 7);
  EXPECT_FALSE(copy->mToolsEntries[0].mDone);
  EXPECT_TRUE(copy->mToolsEntries[1].mDone);
  EXPECT_TRUE(copy->mToolsAeEntries[0].mDone);
  EXPECT_FALSE(copyChild->mVisible);
  EXPECT_EQ(copyChild->mClickCounter, -1);

  TBufferBin again;
  copy->SaveState(again);
  EXPECT_EQ(again.Data(), buffer.Data());
}

TEST(TObjectStateTest, ShortBlockIsDamaged) {
  auto source = LoadObject("<object tools='a;b'/>");
  source->AddChild(new TObject());
  TBufferBin full;
  source->SaveState(full);
  for (size_t cut = 0; cut < full.Data().size(); ++cut) {
    TBufferBin shortBuffer;
    for (size_t i = 0; i < cut; ++i) shortBuffer.WriteByte(full.Data()[i]);
    auto target = LoadObject("<object tools='a;b'/>");
    target->AddChild(new TObject());
    EXPECT_FALSE(target->RestoreState(shortBuffer)) << "cut at " << cut;
  }
}

// ---------------------------------------------------------------------------------------------
// Hit tests and drawing on the software renderer

class TObjectDrawTest : public GraphicsTest {
 protected:
  // 16 x 16: the left half transparent, the right half red.
  void WriteHalfImage(const std::string& name) {
    SDL_Surface* s = MakeRgbaSurface(16, 16, kClear);
    for (int y = 0; y < 16; ++y)
      for (int x = 8; x < 16; ++x) PutRgba(s, x, y, kRed);
    WriteImage(name, s);
    SDL_FreeSurface(s);
  }
};

TEST_F(TObjectDrawTest, AlphaHitTestAndBoundsOnly) {
  WriteHalfImage("textures/half.png");
  auto o = LoadObject("<object id='h' name='half' x='10' y='10'/>");
  o->LoadResources();
  EXPECT_EQ(o->GetWidth(), 16);            // the size comes from the image
  EXPECT_FALSE(o->HitTest(12, 12, true));  // transparent
  EXPECT_TRUE(o->HitTest(20, 12, true));
  EXPECT_FALSE(o->HitTest(26, 12, true));  // outside
  o->mCheckOnlyBounds = true;
  EXPECT_TRUE(o->HitTest(12, 12, true));
  o->mCheckOnlyBounds = false;
  o->mAlphaThreshold = 0;
  EXPECT_TRUE(o->HitTest(12, 12, true));
  o->mAlphaThreshold = 63;

  // Locked objects are missed only when the lock is respected.
  o->Lock();
  EXPECT_FALSE(o->HitTest(20, 12, true));
  EXPECT_TRUE(o->HitTest(20, 12, false));
  o->Unlock();
  // A zero alpha hides the object from the pointer.
  o->SetAlpha(0.0f);
  EXPECT_FALSE(o->HitTest(20, 12, true));
  o->SetAlpha(2.0f);  // ignored
  EXPECT_EQ(o->mAlpha, 0.0f);
  o->FreeResources();
}

TEST_F(TObjectDrawTest, ChildrenAreHitLastFirstAndTheDeepestIsTheTop) {
  auto root = LoadObject(
      "<object id='root' x='0' y='0' w='10' h='10' cob='1'>"
      "</object>");
  TObject* child = LoadObject("<object id='child' x='20' y='0' w='10' h='10' cob='1'/>").release();
  TObject* grandchild = LoadObject("<object id='grand' x='40' y='0' w='10' h='10' cob='1'/>").release();
  TObject* front = LoadObject("<object id='front' x='40' y='0' w='10' h='10' cob='1' v='0'/>").release();
  child->AddChild(grandchild);
  root->AddChild(child);
  root->AddChild(front);

  ASSERT_TRUE(root->HitTest(45, 5, true));  // outside the root's own rectangle
  EXPECT_EQ(root->GetTopObject(), grandchild);
  ASSERT_TRUE(root->HitTest(5, 5, true));
  EXPECT_EQ(root->GetTopObject(), root.get());

  // An invisible check-only-bounds object is never hit itself, but its children can be.
  TObject* inner = LoadObject("<object id='inner' x='40' y='0' w='10' h='10' cob='1'/>").release();
  front->AddChild(inner);
  ASSERT_TRUE(root->HitTest(45, 5, true));
  EXPECT_EQ(root->GetTopObject(), inner);  // front (the last child) is tried first
  EXPECT_FALSE(front->ContainsPoint(45, 5));
  // Without check-only-bounds nothing in an invisible object can be hit.
  front->mCheckOnlyBounds = false;
  ASSERT_TRUE(root->HitTest(45, 5, true));
  EXPECT_EQ(root->GetTopObject(), grandchild);
}

TEST_F(TObjectDrawTest, ClipRectangleAndChildOrder) {
  WriteSolidImage("textures/red.png", 16, 16, kRed);
  WriteSolidImage("textures/green.png", 16, 16, kGreen);
  auto o = LoadObject("<object name='red' x='0' y='0' cliprect='0.0.8.8'/>");
  TObject* child = LoadObject("<object name='green' x='8' y='8'/>").release();
  o->AddChild(child);
  o->LoadResources();
  o->Draw(1.0f);
  EXPECT_EQ(Pixel(2, 2), kRed);
  EXPECT_EQ(Pixel(10, 2), kBlack);   // clipped away
  EXPECT_EQ(Pixel(12, 12), kGreen);  // the child draws after its parent, unclipped
  EXPECT_EQ(Pixel(20, 20), kGreen);

  // Children drawn first end up under their parent.
  SDL_SetRenderDrawColor(mTarget->Get(), 0, 0, 0, 255);
  SDL_RenderClear(mTarget->Get());
  o->mClipRect[2] = 0;
  o->mDrawChildsFirst = true;
  o->Draw(1.0f);
  EXPECT_EQ(Pixel(12, 12), kRed);
  EXPECT_EQ(Pixel(20, 20), kGreen);

  // Dummies and invisible objects draw nothing of their own.
  SDL_RenderClear(mTarget->Get());
  o->mDummy = true;
  o->Draw(1.0f);
  EXPECT_EQ(Pixel(2, 2), kBlack);
  EXPECT_EQ(Pixel(12, 12), kGreen);
  SDL_RenderClear(mTarget->Get());
  o->SetVisible(false);
  o->Draw(1.0f);
  EXPECT_EQ(Pixel(12, 12), kBlack);
  o->FreeResources();
}

TEST_F(TObjectDrawTest, DrawTypeOnePlacesTheImageCentre) {
  WriteSolidImage("textures/red.png", 16, 8, kRed);
  auto o = LoadObject("<object name='red' x='32' y='32' drawtype='1'/>");
  o->LoadResources();
  o->Draw(1.0f);
  EXPECT_EQ(Pixel(24, 28), kRed);
  EXPECT_EQ(Pixel(39, 35), kRed);
  EXPECT_EQ(Pixel(23, 28), kBlack);
  EXPECT_EQ(Pixel(40, 36), kBlack);
  o->FreeResources();
}

TEST_F(TObjectDrawTest, MissingTextureKeepsTheDescribedSize) {
  scenetest::SceneRecorder rec;
  auto o = LoadObject("<object id='gone' name='nothere' x='0' y='0' w='10' h='10'/>");
  o->LoadResources();
  EXPECT_TRUE(rec.Logged("object gone: texture textures/nothere not loaded"));
  EXPECT_EQ(o->GetWidth(), 10);
  EXPECT_FALSE(o->HitTest(5, 5, true));  // no texture data for the alpha test
  o->Draw(1.0f);
  EXPECT_EQ(Pixel(5, 5), kBlack);
}

}  // namespace
namespace {
TEST_F(TObjectDrawTest, BoundsOnlyObjectLoadedFirstLeavesOthersTheirAlphaTest) {
  WriteSolidImage("textures/box.png", 40, 20, kRed);
  // The first loads the shared texture without a mask (a room makes its backmost object so).
  auto a = LoadObject("<object id='a' name='box' x='100' y='50' cob='1'/>");
  auto b = LoadObject("<object id='b' name='box' x='100' y='50'/>");
  a->LoadResources();
  b->LoadResources();
  EXPECT_TRUE(a->HitTest(110, 55, true));
  EXPECT_TRUE(b->HitTest(110, 55, true));
  a->FreeResources();
  b->FreeResources();
}
}  // namespace
namespace {
TEST_F(TObjectDrawTest, TextureOffsetIsTheRotationCentre) {
  // Left half red, right half green, turned half round about its middle: the halves swap.
  SDL_Surface* s = MakeRgbaSurface(16, 16, kRed);
  for (int y = 0; y < 16; ++y)
    for (int x = 8; x < 16; ++x) PutRgba(s, x, y, kGreen);
  WriteImage("textures/turn.png", s);
  SDL_FreeSurface(s);
  auto o = LoadObject("<object name='turn' x='20' y='20' tcx='8' tcy='8' angle='180'/>");
  o->LoadResources();
  o->ResetPlacement();  // what the space's first show does
  o->Update(0.0f);
  o->Draw(1.0f);
  // The image turns about (tcx, tcy), and once shown that point sits at the described x, y:
  // the 16 x 16 image covers 12..27 with its halves swapped.
  EXPECT_EQ(o->mX, 12.0f);
  EXPECT_EQ(Pixel(14, 20), kGreen);
  EXPECT_EQ(Pixel(25, 20), kRed);
  EXPECT_EQ(Pixel(10, 20), kBlack);
  EXPECT_EQ(Pixel(29, 20), kBlack);
  EXPECT_EQ(Pixel(20, 29), kBlack);
  o->FreeResources();
}
}  // namespace
namespace {
// Adding and taking out a child only appends and removes it: the parent object stays the one
// it was loaded under (what its "parent_signal" effector signals), while its holder link names
// the object whose children hold it, whatever was added, refused or taken out (a weight is
// taken from the holder its link names).
TEST(TObjectTreeTest, AddAndRemoveMoveTheHolderLinkAndLeaveTheParentObject) {
  auto root = LoadObject("<object id='root'/>");
  TObject* a = LoadObject("<object id='a'/>").release();
  TObject* b = LoadObject("<object id='b'/>").release();
  TObject* deep = LoadObject("<object id='deep'/>").release();
  TObject* loader = LoadObject("<object id='loader'/>").release();
  root->AddChild(a);
  root->AddChild(b);
  root->AddChild(loader);
  deep->SetParentObject(loader);  // as the space sets it, loading "deep" under "loader"
  const struct {
    const char* step;
    std::function<void()> run;
  } steps[] = {
      {"added under b", [&] { b->AddChild(deep); }},
      {"added again higher up: refused", [&] { root->AddChild(deep); }},
      {"taken out from the top", [&] { root->RemoveChild(deep); }},
      {"added under a", [&] { a->AddChild(deep); }},
      {"taken out by an object not holding it", [&] { b->RemoveChild(deep); }},
      {"taken out by its holder", [&] { a->RemoveChild(deep); }},
      {"added under b again", [&] { b->AddChild(deep); }},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.step);
    step.run();
    for (TObject* object : {a, b, deep}) EXPECT_EQ(object->GetHolder(), root->FindParentOf(object));
    EXPECT_EQ(deep->GetParentObject(), loader);
    EXPECT_EQ(a->GetParentObject(), nullptr);
  }
  EXPECT_EQ(deep->GetHolder(), b);
}

TEST(TObjectTreeTest, LookupsAddAndRemoveAcrossTheTree) {
  auto root = LoadObject("<object id='root' tool='key'/>");
  TObject* a = LoadObject("<object id='a' tool='saw' l='1'/>").release();
  TObject* b = LoadObject("<object id='b'/>").release();
  TObject* deep = LoadObject("<object id='deep' tool='rope'/>").release();
  root->AddChild(a);
  root->AddChild(b);
  b->AddChild(deep);
  root->AddChild(deep);  // already a descendant: not added twice
  root->AddChild(root.get());
  EXPECT_EQ(root->GetChildren().size(), 2u);

  EXPECT_EQ(root->FindChild("deep"), deep);
  EXPECT_EQ(root->FindChild("root"), nullptr);
  EXPECT_EQ(root->FindParentOf(deep), b);
  EXPECT_TRUE(root->ContainsChild(deep));
  EXPECT_EQ(root->FindToolTarget("rope"), deep);
  EXPECT_EQ(root->FindToolTarget("key"), root.get());
  EXPECT_EQ(root->FindToolTarget("none"), nullptr);

  std::vector<std::string> names;
  root->CollectToolNames(names, true);
  EXPECT_EQ(names, (std::vector<std::string>{"key", "rope"}));
  names.clear();
  root->CollectToolNames(names, false);
  EXPECT_EQ(names, (std::vector<std::string>{"key", "saw", "rope"}));

  TTool rope;
  rope.mId = "rope";
  EXPECT_EQ(root->FindChildAcceptingTool(&rope), deep);
  EXPECT_FALSE(root->CanApplyTool(&rope));
  EXPECT_FALSE(root->CanApplyTool(nullptr));

  EXPECT_TRUE(root->RemoveChild(deep));
  EXPECT_FALSE(root->RemoveChild(deep));
  EXPECT_TRUE(b->GetChildren().empty());
  delete deep;

  // The effector offer goes depth first to the object that names it.
  auto holder = LoadObject("<object id='h'/>");
  TObject* named = LoadObject("<object id='n' effector='wave'/>").release();
  holder->AddChild(named);
  TEffector wave;
  wave.SetName("wave");
  TEffector other;
  other.SetName("other");
  EXPECT_TRUE(holder->BindEffector(&wave));
  EXPECT_FALSE(holder->BindEffector(&other));
  EXPECT_EQ(named->GetEffector(), &wave);
  EXPECT_EQ(wave.GetTarget(), named);
  // Names compare as written: an effector without a name goes to the first object without
  // "effector", the holder itself.
  TEffector unnamed;
  EXPECT_TRUE(holder->BindEffector(&unnamed));
  EXPECT_EQ(holder->GetEffector(), &unnamed);
  EXPECT_EQ(unnamed.GetTarget(), holder.get());
  EXPECT_EQ(named->GetEffector(), &wave);
}
}  // namespace

namespace {
TEST_F(TObjectDrawTest, TurnedObjectIsHitWhereItIsDrawn) {
  WriteSolidImage("textures/hand.png", 60, 8, kRed);
  auto hand = LoadObject("<object name='hand' x='40' y='10' angle='90'/>");
  hand->LoadResources();
  hand->Draw(1.0f);
  // Turned a quarter clockwise about its top-left corner: it hangs down left of x 40.
  EXPECT_EQ(Pixel(36, 50), kRed);
  EXPECT_EQ(Pixel(50, 14), kBlack);
  EXPECT_TRUE(hand->HitTest(36, 50, true));
  EXPECT_FALSE(hand->HitTest(50, 14, true));
  EXPECT_FALSE(hand->HitTest(36, 75, true));
  hand->FreeResources();
}
}  // namespace
