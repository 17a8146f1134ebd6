/*
 * Exercises StaticImage and AlphaStaticImage against real image files written into the test assets
 * and drawn onto the fixture's render target. Drawing results are read back through Box, which
 * finds the bounding box of non-black pixels, and through Pixel. Hit tests use images built with
 * chosen alpha values. The StaticImage tests cover loading order, texture sharing through the
 * cache, placement, centring, rotation, source rectangles and hit testing. The AlphaStaticImage
 * tests drive fades with Update and a RecordingListener that counts delay ends and fade turns.
 */
#include "graphics/StaticImage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/DisplayState.h"
#include "graphics/TTextureCache.h"
#include "support/GraphicsTest.h"

namespace {

const TestRgba kRed{255, 0, 0, 255};
const TestRgba kGreen{0, 255, 0, 255};
const TestRgba kBlack{0, 0, 0, 255};
// Pi over two radians; the drawing tests below show that a positive angle turns the picture
// clockwise on screen.
const float kQuarterTurn = 1.5707964f;

class StaticImageTest : public GraphicsTest {
 protected:
  // w x h: left half red, right half green.
  void WriteRedGreen(const std::string& name, int w, int h) {
    // Starts all red, then overwrites the columns from w / 2 onwards; for w = 8 that is columns 4
    // to 7, so an odd width would leave the extra column red.
    SDL_Surface* s = MakeRgbaSurface(w, h, kRed);
    for (int y = 0; y < h; ++y)
      for (int x = w / 2; x < w; ++x) PutRgba(s, x, y, kGreen);
    WriteImage(name, s);
    SDL_FreeSurface(s);
  }
  // The bounding box of the pixels that are not black, as {x0, y0, x1, y1} inclusive.
  std::vector<int> Box() {
    // Starts inverted so the first non-black pixel sets every edge; on an all-black target the
    // result stays {kWidth, kHeight, -1, -1}.
    std::vector<int> box = {kWidth, kHeight, -1, -1};
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!(Pixel(x, y) == kBlack)) {
          box[0] = std::min(box[0], x);
          box[1] = std::min(box[1], y);
          box[2] = std::max(box[2], x);
          box[3] = std::max(box[3], y);
        }
    return box;
  }
};

TEST_F(StaticImageTest, LoadPrefersPairThenPngThenJpg) {
  // A .jpg and a .png with the same base name form a pair: the texture reports the .png as its
  // alpha path, and the base name without extension becomes the texture name.
  WriteSolidImage("pair.jpg", 2, 2, kGreen);
  WriteSolidImage("pair.png", 2, 2, TestRgba{128, 0, 0, 255});
  WriteSolidImage("onlypng.png", 3, 3, kRed);
  WriteSolidImage("onlyjpg.jpg", 4, 4, kRed);

  StaticImage image;
  image.Load("pair");
  ASSERT_TRUE(image.GetTexture());
  EXPECT_EQ(image.GetTexture()->GetAlphaPath(), "assets/pair.png");
  EXPECT_EQ(image.GetTextureName(), "pair");

  image.Load("onlypng");
  ASSERT_TRUE(image.GetTexture());
  EXPECT_EQ(image.GetTexture()->GetFilePath(), "assets/onlypng.png");
  // The width is taken from the loaded picture, here 3 for the 3 x 3 file.
  EXPECT_EQ(image.GetWidth(), 3);

  image.Load("onlyjpg");
  ASSERT_TRUE(image.GetTexture());
  EXPECT_EQ(image.GetTexture()->GetFilePath(), "assets/onlyjpg.jpg");

  // A name with '.' never forms a pair.
  image.Load("pair.png");
  ASSERT_TRUE(image.GetTexture());
  EXPECT_TRUE(image.GetTexture()->GetAlphaPath().empty());

  image.Load("");
  EXPECT_FALSE(image.GetTexture());
  EXPECT_EQ(image.GetWidth(), 0);
  EXPECT_EQ(image.GetTextureName(), "pair.png");  // an empty name keeps the old one

  image.Load("nothing");
  EXPECT_FALSE(image.GetTexture());
  image.Draw(1.0f);  // draws nothing, and does not crash
  EXPECT_EQ(mTarget->CountNot(kBlack), 0);
}

TEST_F(StaticImageTest, LoadingReleasesTheOldTextureAndCopiesShareIt) {
  WriteSolidImage("a.png", 2, 2, kRed);
  WriteSolidImage("b.png", 2, 2, kRed);
  StaticImage image;
  image.Load("a");
  {
    StaticImage copy(image);
    EXPECT_EQ(copy.GetTexture().Get(), image.GetTexture().Get());
    EXPECT_EQ(image.GetTexture().StrongCount(), 3);  // image, copy, and this temporary
  }
  image.Load("b");
  EXPECT_FALSE(GetTextureCache()->Find("a"));  // nobody held "a": freed at once
  StaticImage other;
  other.ShareTexture(image);
  EXPECT_EQ(other.GetTexture().Get(), image.GetTexture().Get());
  // ShareTexture takes the other image's texture only, so the name stays empty.
  EXPECT_TRUE(other.GetTextureName().empty());
  // Unload drops this image's hold on the texture but keeps its name.
  image.Unload();
  EXPECT_EQ(image.GetTextureName(), "b");
  EXPECT_TRUE(GetTextureCache()->Find("b"));  // still held by the other image
}

TEST_F(StaticImageTest, DrawPlacesWithOffsetsScaleAndAlpha) {
  WriteSolidImage("r.png", 4, 4, TestRgba{255, 255, 255, 255});
  StaticImage image;
  image.Load("r");
  image.SetPosition(10, 12, false);
  image.mDrawOffsetX = 3;
  GetDisplayState().mDrawOffsetX = 2;
  GetDisplayState().mDrawOffsetY = 1;
  image.SetScaleXY(2, 1.5f);
  image.Draw(1.0f);
  EXPECT_EQ(Box(), (std::vector<int>{15, 13, 22, 18}));  // 8 x 6 at (10 + 3 + 2, 12 + 1)

  mTarget->Clear(0, 0, 0, 255);
  image.mAlpha = 0.5f;
  image.Draw(0.5f);
  // The drawn alpha is the product of the Draw argument and mAlpha: 255 * 0.5 * 0.5 = 63.75, so
  // white over black reads near 64.
  TestRgba p = Pixel(16, 14);
  EXPECT_NEAR(p.r, 64, 1);

  mTarget->Clear(0, 0, 0, 255);
  image.SetVisible(false);
  image.Draw(1.0f);
  EXPECT_EQ(mTarget->CountNot(kBlack), 0);
}

TEST_F(StaticImageTest, CentredPositionAndRotationAboutTheCentre) {
  WriteRedGreen("rg.png", 8, 4);
  StaticImage image;
  image.Load("rg");
  // Centred, the 8 x 4 image spans 30 - 4 to 30 + 3 across and 30 - 2 to 30 + 1 down, hence {26,
  // 28, 33, 31}.
  image.SetPosition(30, 30, true);
  image.Draw(1.0f);
  EXPECT_EQ(Box(), (std::vector<int>{26, 28, 33, 31}));
  EXPECT_EQ(Pixel(26, 28), kRed);
  EXPECT_EQ(Pixel(33, 31), kGreen);

  // A quarter turn clockwise about the centre: red on top, green below, same centre.
  mTarget->Clear(0, 0, 0, 255);
  image.SetAngle(kQuarterTurn);
  image.Draw(1.0f);
  // Turned, the box is 4 wide and 8 tall about the same centre: 28..31 across, 26..33 down.
  EXPECT_EQ(Box(), (std::vector<int>{28, 26, 31, 33}));
  EXPECT_EQ(Pixel(29, 27), kRed);
  EXPECT_EQ(Pixel(29, 32), kGreen);

  // Scaled by 2, still about the centre.
  mTarget->Clear(0, 0, 0, 255);
  image.SetAngle(0);
  image.SetScale(2);
  image.Draw(1.0f);
  // Scale 2 makes it 16 x 8, spanning 30 - 8 to 30 + 7 across and 26 to 33 down.
  EXPECT_EQ(Box(), (std::vector<int>{22, 26, 37, 33}));
}

TEST_F(StaticImageTest, ExplicitCentreLandsOnThePosition) {
  WriteRedGreen("rg.png", 8, 4);
  StaticImage image;
  image.Load("rg");
  image.SetRotationCentre(0, 2);  // the middle of the left edge
  image.SetPosition(20, 20, false);
  image.Draw(1.0f);
  // The centre point (0, 2) lands on (20, 20), so the image spans x 20..27 and y 20 - 2 to 20 + 1.
  EXPECT_EQ(Box(), (std::vector<int>{20, 18, 27, 21}));

  // Turned a quarter clockwise about that point: the picture hangs below it.
  mTarget->Clear(0, 0, 0, 255);
  image.SetAngle(kQuarterTurn);
  image.Draw(1.0f);
  // Turning clockwise about (20, 20) sends the 8-pixel length downwards and the 4-pixel height
  // across, giving 18..21 by 20..27 with the red half nearest the pivot.
  EXPECT_EQ(Box(), (std::vector<int>{18, 20, 21, 27}));
  EXPECT_EQ(Pixel(19, 21), kRed);
  EXPECT_EQ(Pixel(19, 26), kGreen);
}

TEST_F(StaticImageTest, SourceRectFrameTurnsAboutItsOwnCentre) {
  // A sheet of two 4 x 4 frames: red, then green.
  WriteRedGreen("sheet.png", 8, 4);
  StaticImage image;
  image.Load("sheet");
  // Only the right-hand, green 4 x 4 frame is used, and the reported size becomes the rectangle's
  // size.
  image.SetSourceRect(4, 0, 4, 4);
  EXPECT_EQ(image.GetWidth(), 4);
  EXPECT_EQ(image.GetHeight(), 4);
  image.SetPosition(40, 40, true);
  image.SetAngle(kQuarterTurn);
  image.Draw(1.0f);
  // A square frame turned about its own centre keeps the box 38..41 around (40, 40), and it is all
  // green.
  EXPECT_EQ(Box(), (std::vector<int>{38, 38, 41, 41}));
  EXPECT_EQ(Pixel(38, 38), kGreen);
}

TEST_F(StaticImageTest, SizeAndPositionQueries) {
  WriteSolidImage("s.png", 6, 5, kRed);
  StaticImage image;
  EXPECT_EQ(image.GetWidth(), 0);
  image.Load("s");
  EXPECT_EQ(image.GetWidth(), 6);
  EXPECT_EQ(image.GetHeight(), 5);
  image.SetPosition(10, 20, true);
  EXPECT_EQ(image.GetX(), 10.0f);  // no source rectangle: the bare position
  EXPECT_EQ(image.GetY(), 20.0f);
  image.SetSourceRect(0, 0, 4.7f, 3);
  EXPECT_EQ(image.GetWidth(), 4);
  // GetWidth truncates 4.7 to 4, but the centred GetX uses the exact half: 10 + 4.7 / 2 = 12.35,
  // and likewise 20 + 3 / 2 = 21.5.
  EXPECT_FLOAT_EQ(image.GetX(), 12.35f);
  EXPECT_FLOAT_EQ(image.GetY(), 21.5f);
  // Without centring, GetX returns the bare position even when a source rectangle is set.
  image.SetPosition(10, 20, false);
  EXPECT_EQ(image.GetX(), 10.0f);
}

TEST_F(StaticImageTest, HitTestThresholdAndEdges) {
  // Every pixel has alpha 63 except (1, 0) at 62, which pins the default hit threshold between the
  // two values.
  SDL_Surface* s = MakeRgbaSurface(4, 2, TestRgba{255, 0, 0, 63});
  PutRgba(s, 1, 0, TestRgba{255, 0, 0, 62});
  WriteImage("hit.png", s);
  SDL_FreeSurface(s);
  StaticImage image;
  EXPECT_FALSE(image.HitTest(0, 0));  // no texture
  image.Load("hit");
  EXPECT_TRUE(image.HitTest(0, 0));
  EXPECT_FALSE(image.HitTest(1, 0));  // alpha 62
  EXPECT_TRUE(image.HitTest(3, 1));
  EXPECT_FALSE(image.HitTest(4, 0));  // (width, 0)
  EXPECT_FALSE(image.HitTest(0, 2));
  EXPECT_FALSE(image.HitTest(-1, 0));
  // IsOpaqueAt counts a pixel whose alpha equals the threshold as opaque: alpha 62 passes at 62
  // and fails at 63.
  EXPECT_TRUE(image.IsOpaqueAt(1, 0, 62));
  EXPECT_FALSE(image.IsOpaqueAt(1, 0, 63));

  // Local coordinates are scaled: at scale 2 the local point (7, 3) is pixel (3, 1).
  image.SetScale(2);
  EXPECT_TRUE(image.HitTest(7, 3));
  EXPECT_FALSE(image.HitTest(3, 0));  // pixel (1, 0)
  // 8 / 2 = 4 equals the image width, so the point lies outside.
  EXPECT_FALSE(image.HitTest(8, 0));
}

TEST_F(StaticImageTest, HitTestAtZeroScaleNeverHits) {
  WriteSolidImage("full.png", 4, 4, kRed);
  StaticImage image;
  image.Load("full");
  // Zero scale on either axis, or on both with an explicit centre set, gives no hit, even at a
  // corner of a fully opaque image.
  image.SetScaleXY(0, 1);
  EXPECT_FALSE(image.HitTest(0, 0));
  image.SetScaleXY(1, 0);
  EXPECT_FALSE(image.HitTest(0, 0));
  image.SetScaleXY(1, 1);
  image.SetRotationCentre(2, 2);
  image.SetScaleXY(0, 0);
  EXPECT_FALSE(image.HitTest(0, 0));
}

TEST_F(StaticImageTest, HitTestWithExplicitCentreTurnsThePointBack) {
  // 8 x 2, opaque only in its right half.
  SDL_Surface* s = MakeRgbaSurface(8, 2, TestRgba{0, 0, 0, 0});
  for (int y = 0; y < 2; ++y)
    for (int x = 4; x < 8; ++x) PutRgba(s, x, y, kRed);
  WriteImage("half.png", s);
  SDL_FreeSurface(s);
  StaticImage image;
  image.Load("half");
  image.SetRotationCentre(4, 1);
  image.SetPosition(100, 100, false);
  // Unturned: the point is measured from the position, and the position is the image's middle.
  EXPECT_TRUE(image.HitTest(102, 100));
  EXPECT_FALSE(image.HitTest(98, 100));
  // A quarter turn clockwise swings the opaque half below the position.
  image.SetAngle(kQuarterTurn);
  // Turned back, (100, 102) maps to pixel 6 again; (102, 100) maps above or below the 2-pixel
  // height, outside the image.
  EXPECT_TRUE(image.HitTest(100, 102));
  EXPECT_FALSE(image.HitTest(100, 98));
  EXPECT_FALSE(image.HitTest(102, 100));
}

// Counts OnDelayDone calls and records each alpha passed to OnFadeTurn. It asks the fade to stop,
// by returning true, once stopAfter turns have been seen, and never while stopAfter is 0.
struct RecordingListener : AlphaStaticImageListener {
  void OnDelayDone() override { ++delays; }
  bool OnFadeTurn(float alpha) override {
    turns.push_back(alpha);
    return stopAfter > 0 && static_cast<int>(turns.size()) >= stopAfter;
  }
  int delays = 0;
  std::vector<float> turns;
  int stopAfter = 0;
};

TEST(AlphaStaticImage, EqualFadeIsDoneAtOnce) {
  AlphaStaticImage image;
  EXPECT_TRUE(image.IsFinished());  // a fresh fade is finished
  // Equal start and end values finish the fade at once; Update then returns true and leaves the
  // alpha at 0.3.
  image.FadeAlpha(0.3f, 0.3f, 1.0f);
  EXPECT_TRUE(image.IsFadeDone());
  EXPECT_TRUE(image.Update(0.1f));
  EXPECT_FLOAT_EQ(image.mAlpha, 0.3f);
}

TEST(AlphaStaticImage, FadeRunsAndFinishes) {
  AlphaStaticImage image;
  image.FadeAlpha(1.0f, 0.0f, -2.0f);
  EXPECT_EQ(image.mAlpha, 1.0f);
  // The alpha falls by 0.25 in 0.5 s, so at this pace the fade takes 2 s; the next 1.5 s reaches 0
  // exactly, and Update reports the finish.
  EXPECT_FALSE(image.Update(0.5f));
  EXPECT_FLOAT_EQ(image.mAlpha, 0.75f);
  EXPECT_TRUE(image.Update(1.5f));
  EXPECT_EQ(image.mAlpha, 0.0f);
  EXPECT_TRUE(image.IsFinished());
}

TEST(AlphaStaticImage, StartDelaySequence) {
  AlphaStaticImage image;
  RecordingListener listener;
  image.mListener = &listener;
  image.FadeAlpha(0.0f, 1.0f, 1.0f);
  image.mStartDelay = 0.5f;
  // With a 0.5 s delay, nothing happens after 0.3 s. At 0.6 s the listener hears of the delay end
  // once. The fade starts only on the following call, so 0.3 s later the alpha is 0.3.
  EXPECT_FALSE(image.Update(0.3f));
  EXPECT_EQ(listener.delays, 0);
  EXPECT_FALSE(image.Update(0.3f));
  EXPECT_EQ(listener.delays, 1);
  EXPECT_EQ(image.mAlpha, 0.0f);  // the fade does not move on that call
  EXPECT_FALSE(image.Update(0.3f));
  EXPECT_FLOAT_EQ(image.mAlpha, 0.3f);
  EXPECT_EQ(listener.delays, 1);
}

TEST(AlphaStaticImage, BackAndForthSwingsUntilTheListenerStopsIt) {
  AlphaStaticImage image;
  RecordingListener listener;
  image.mListener = &listener;
  image.mBackAndForth = 1;
  image.FadeAlpha(0.2f, 1.0f, 1.0f);
  // 40 steps of 0.25 s make 10 s. Each leg from 0.2 to 1.0 takes 1 s here, giving 10 turns that
  // alternate between reaching 1.0 and reaching 0.2. Update never reports done while the fade is
  // swinging.
  for (int i = 0; i < 40; ++i) EXPECT_FALSE(image.Update(0.25f));
  ASSERT_EQ(listener.turns.size(), 10u);
  for (size_t i = 0; i < listener.turns.size(); ++i)
    EXPECT_FLOAT_EQ(listener.turns[i], i % 2 == 0 ? 1.0f : 0.2f) << i;
  EXPECT_FLOAT_EQ(image.mAlpha, 0.2f);

  // The eleventh turn, at 1.0 after four more steps, makes the listener return true; that ends the
  // fade, and Update returns true.
  listener.stopAfter = 11;
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(image.Update(0.25f));
  EXPECT_TRUE(image.Update(0.25f));
  EXPECT_FLOAT_EQ(image.mAlpha, 1.0f);

  // Without a listener it swings on its own; SetAlpha ends the swinging.
  image.mListener = nullptr;
  image.FadeAlpha(0.0f, 1.0f, 0.5f);
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(image.Update(0.25f));
  // SetAlpha sets the alpha, clears mBackAndForth and leaves the fade finished, as the next Update
  // shows.
  image.SetAlpha(0.4f);
  EXPECT_EQ(image.mBackAndForth, 0);
  EXPECT_TRUE(image.Update(0.25f));
  EXPECT_FLOAT_EQ(image.mAlpha, 0.4f);
}

}  // namespace
