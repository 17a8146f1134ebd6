#include "graphics/TCadrImage.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "app/TBaseBuffer.h"
#include "support/GraphicsTest.h"

namespace {

class CadrImageTest : public GraphicsTest {
 protected:
  const TiXmlElement* Parse(const char* xml) {
    mDoc.Clear();
    mDoc.Parse(xml);
    return mDoc.RootElement();
  }
  // A sheet of solid frames side by side: red, green, blue, white, each size x size.
  void WriteColourSheet(const std::string& name, int size) {
    const TestRgba colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    SDL_Surface* s = MakeRgbaSurface(size * 4, size, TestRgba{0, 0, 0, 0});
    for (int f = 0; f < 4; ++f)
      for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) PutRgba(s, f * size + x, y, colours[f]);
    WriteImage(name, s);
    SDL_FreeSurface(s);
  }
  TiXmlDocument mDoc;
};

std::vector<int> FrameTrace(TCadrImage& image, int updates, float dt) {
  std::vector<int> frames{image.mCurrentFrame};
  for (int i = 0; i < updates; ++i) {
    image.Update(dt);
    frames.push_back(image.mCurrentFrame);
  }
  return frames;
}

}  // namespace

TEST(CadrImageGridTest, FramesRunLeftToRightThenDown) {
  TCadrImage image;
  image.mSheetWidth = 256;
  image.SetFrames(6, 64, 32, 0.1f);
  const TFrameRect expected[] = {{0, 0, 64, 32},   {64, 0, 64, 32}, {128, 0, 64, 32},
                                 {192, 0, 64, 32}, {0, 32, 64, 32}, {64, 32, 64, 32}};
  ASSERT_EQ(image.mFrames.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(image.mFrames[i], expected[i]) << i;

  image.SetFrames(3, 0, 32, 0.1f);  // no frame width: every frame is (0, 0, 0, h)
  ASSERT_EQ(image.mFrames.size(), 3u);
  for (size_t i = 0; i < image.mFrames.size(); ++i)
    EXPECT_EQ(image.mFrames[i], (TFrameRect{0, 0, 0, 32})) << i;
}

TEST(CadrImageGridTest, SheetNarrowerThanAFrameHasOneColumn) {
  TCadrImage image;
  image.mSheetWidth = 10;
  image.SetFrames(3, 32, 16, 0.1f);
  EXPECT_EQ(image.mFrames[2], (TFrameRect{0, 32, 32, 16}));
}

// Columns = sheet width / frame width, a negative quotient as it comes: frame i lies at
// ((i mod columns) x w, (i / columns) x h), C++ division truncating toward zero. Only a quotient of
// 0 becomes one column.
TEST(CadrImageGridTest, NegativeWidthsGiveTheirOwnColumns) {
  struct Case {
    const char* what;
    int32_t sheetWidth, frameWidth;
    TFrameRect frame5;
  };
  const Case cases[] = {
      {"negative frame width", 256, -64, {-64, -32, -64, 32}},               // columns -4
      {"negative sheet width", -256, 64, {64, -32, 64, 32}},                 // columns -4
      {"both negative", -256, -64, {-64, 32, -64, 32}},                      // columns 4
      {"sheet narrower than a negative frame", 10, -64, {0, 160, -64, 32}},  // columns 0: one
  };
  for (const Case& c : cases) {
    TCadrImage image;
    image.mSheetWidth = c.sheetWidth;
    image.SetFrames(6, c.frameWidth, 32, 0.1f);
    ASSERT_EQ(image.mFrames.size(), 6u) << c.what;
    EXPECT_EQ(image.mFrames[5], c.frame5) << c.what;
    EXPECT_EQ(image.GetFrameRect(5), c.frame5) << c.what;
  }
}

TEST(CadrImagePlayTest, FrameChangesOnceTheFrameTimeIsReachedAndDropsTheLeftover) {
  TCadrImage image;
  image.SetFrames(4, 8, 8, 0.1f);
  image.Restart(-1);
  EXPECT_EQ(FrameTrace(image, 6, 0.04f), (std::vector<int>{0, 0, 0, 1, 1, 1, 2}));
}

TEST(CadrImagePlayTest, CountedPlayWrapsToFirstOrRestsOnLast) {
  TCadrImage image;
  image.SetFrames(3, 8, 8, 0.0f);  // a frame time of 0 steps on every update
  image.Restart(2);
  EXPECT_FALSE(image.IsFinished());
  EXPECT_EQ(FrameTrace(image, 6, 0.01f), (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
  EXPECT_TRUE(image.IsFinished());
  EXPECT_FALSE(image.mPlaying);
  EXPECT_TRUE(image.Update(0.01f));  // true only while not playing

  image.mStayOnLast = true;
  image.Restart(2);
  EXPECT_FALSE(image.IsFinished());
  EXPECT_EQ(FrameTrace(image, 4, 0.01f), (std::vector<int>{0, 1, 2, 2, 2}));
  EXPECT_TRUE(image.IsFinished());

  image.mStayOnLast = false;
  image.Restart(-1);
  FrameTrace(image, 100, 0.01f);
  EXPECT_FALSE(image.IsFinished());
  EXPECT_TRUE(image.mPlaying);
}

// "startcadr" is the frame the play starts on, as written: one outside the frames applies no
// rectangle, and the play counts on from it (in 64 bits at the top of the range) to the frames
// there are; a saved state holds it.
TEST_F(CadrImageTest, StartFrameIsKeptAsWrittenAndThePlayCountsOnFromIt) {
  WriteColourSheet("anim/sheet.png", 8);
  const struct {
    const char* written;
    std::vector<int> frames;  // the frame on show after each update of 0.1 s, from the restart
  } rows[] = {
      {"0", {0, 1, 2, 0, 1}},
      {"2", {2, 0, 1, 2, 0}},
      {"7", {7, 0, 1, 2, 0}},
      {"-3", {-3, -2, -1, 0, 1}},
      {"-1", {-1, 0, 1, 2, 0}},
      {"2147483647", {INT32_MAX, 0, 1, 2, 0}},
      {"-2147483648", {INT32_MIN, INT32_MIN + 1, INT32_MIN + 2, INT32_MIN + 3, INT32_MIN + 4}},
  };
  const TestRgba colours[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.written);
    TCadrImage image;
    image.LoadFromXml(
        Parse((std::string("<o filename='sheet.png' x='10' y='12' frames='3' speed='0.1' cadrw='8' "
                           "cadrh='8' startcadr='") +
               row.written + "'/>")
                  .c_str()),
        true, "anim/");
    EXPECT_EQ(image.mStartFrame, row.frames[0]);
    EXPECT_EQ(image.mCurrentFrame, row.frames[0]);
    image.Restart(-1);
    std::vector<int> seen{image.mCurrentFrame};
    for (size_t i = 1; i < row.frames.size(); ++i) {
      // Saved and read back into another image before every step: the play goes on as it was.
      TBufferBin saved;
      image.SaveState(saved);
      TCadrImage copy;
      copy.LoadFromXml(Parse("<o frames='3' speed='0.1' cadrw='8' cadrh='8' tw='32'/>"), false, "");
      ASSERT_TRUE(copy.LoadState(saved)) << i;
      EXPECT_EQ(copy.mCurrentFrame, image.mCurrentFrame);
      image.Update(0.1f);
      copy.Update(0.1f);
      EXPECT_EQ(copy.mCurrentFrame, image.mCurrentFrame);
      seen.push_back(image.mCurrentFrame);
    }
    EXPECT_EQ(seen, row.frames);
    // A frame there is shows its own colour; one outside the frames leaves the picture as it was.
    const int shown = row.frames.back();
    mTarget->Clear(0, 0, 0, 255);
    image.Draw(1.0f);
    if (shown >= 0 && shown < 3) {
      EXPECT_EQ(Pixel(12, 14), colours[shown]);
    }
    image.mImage.Unload();
  }
  TCadrImage empty;
  empty.SetFrames(0, 8, 8, 0.1f);
  empty.Restart(1);  // nothing to play
  EXPECT_FALSE(empty.mPlaying);
  EXPECT_TRUE(empty.Update(1.0f));
}

TEST(CadrImageStateTest, SavedRecordIs17BytesAndRoundTrips) {
  TCadrImage image;
  image.SetFrames(4, 8, 8, 0.1f);
  image.Restart(3);
  image.Update(0.1f);
  image.Update(0.1f);
  image.Update(0.05f);
  TBufferBin buffer;
  image.SaveState(buffer);
  const std::vector<uint8_t> expected = {1, 50, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(buffer.Data(), expected);

  TCadrImage copy;
  copy.mSheetWidth = 32;
  copy.SetFrames(4, 8, 8, 0.1f);
  ASSERT_TRUE(copy.LoadState(buffer));
  EXPECT_TRUE(copy.mPlaying);
  EXPECT_FLOAT_EQ(copy.mElapsed, 0.05f);
  EXPECT_EQ(copy.mCurrentFrame, 2);
  EXPECT_FLOAT_EQ(copy.mImage.mRenderParams.mSourceX, 16.0f);
}

// Any saved frame is kept (applying a frame checks it against the frames); only a record cut
// short is damaged. A play without frames rests where a counted play ends.
TEST(CadrImageStateTest, SavedFrameOutsideTheSheetIsKeptAndOnlyACutRecordIsDamaged) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool ok;
    int32_t frame;  // after the load
  };
  const Case cases[] = {
      {"frame 9 of 3", {1, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, true, 9},
      {"negative frame", {1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0}, true, -1},
      {"the largest frame", {1, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0, 1, 0, 0, 0}, true, INT32_MAX},
      {"cut short", {1, 0, 0, 0, 0, 1, 0, 0}, false, 0},
      {"stopped: the frame is not shown", {0, 0, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, true, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TCadrImage image;
    image.SetFrames(3, 8, 8, 0.1f);
    TBufferBin buffer;
    for (uint8_t b : c.bytes) buffer.WriteByte(b);
    EXPECT_EQ(image.LoadState(buffer), c.ok);
    EXPECT_EQ(image.mCurrentFrame, c.frame);
    if (!c.ok || !image.mPlaying) continue;
    // One loop: the next frame of the three, or the end of the play past them.
    image.Update(0.1f);
    const bool within = c.frame >= -1 && c.frame < 2;
    EXPECT_EQ(image.mPlaying, within);
    EXPECT_EQ(image.mCurrentFrame, within ? c.frame + 1 : 0);
  }
  // Frames laid out for no count, a playing state read back: the play ends on the count less
  // one, at the bottom of the range at most.
  for (int32_t count : {0, -5, INT32_MIN}) {
    SCOPED_TRACE(count);
    TCadrImage image;
    image.SetFrames(count, 8, 8, 0.1f);
    image.mStayOnLast = true;
    TBufferBin buffer;
    for (uint8_t b : {1, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}) buffer.WriteByte(b);
    ASSERT_TRUE(image.LoadState(buffer));
    image.Update(0.1f);
    EXPECT_FALSE(image.mPlaying);
    EXPECT_EQ(image.mCurrentFrame, count == INT32_MIN ? INT32_MIN : count - 1);
  }
}

TEST_F(CadrImageTest, LoadsItsDescriptionAndDrawsTheFrameOnShow) {
  WriteColourSheet("anim/sheet.png", 8);
  TCadrImage image;
  image.LoadFromXml(Parse("<o filename='sheet.png' x='10' y='12' frames='4' speed='0.5' cadrw='8' cadrh='8' "
                          "tw='999' startcadr='1' additive='false'/>"),
                    true, "anim/");
  EXPECT_EQ(image.mFileName, "anim/sheet.png");
  EXPECT_EQ(image.mFrames[3], (TFrameRect{24, 0, 8, 8}));  // the texture's width wins over "tw"
  EXPECT_EQ(image.mCurrentFrame, 1);
  EXPECT_EQ(image.mImage.mRenderParams.mBlendMode, kBlendAlpha);
  image.Restart(-1);
  mTarget->Clear(0, 0, 0, 255);
  image.Draw(1.0f);
  EXPECT_EQ(Pixel(10, 12), (TestRgba{0, 255, 0, 255}));  // frame 1, green
  EXPECT_EQ(Pixel(17, 19), (TestRgba{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(18, 12), (TestRgba{0, 0, 0, 255}));
  image.Update(0.5f);
  mTarget->Clear(0, 0, 0, 255);
  image.Draw(1.0f);
  EXPECT_EQ(Pixel(10, 12), (TestRgba{0, 0, 255, 255}));  // frame 2, blue
  image.mImage.Unload();
}

TEST_F(CadrImageTest, ScaleAngleAndCentreKeys) {
  TCadrImage scaled;
  scaled.LoadFromXml(Parse("<o scale='0' scalex='2' angle='90' centerx='3' additive='1'/>"), false, "");
  EXPECT_FLOAT_EQ(scaled.mImage.GetScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(scaled.mImage.GetScaleY(), 1.0f);
  EXPECT_FLOAT_EQ(scaled.GetAngle(), 90.0f * 0.017453292f);
  EXPECT_TRUE(scaled.mImage.mExplicitCentre);
  EXPECT_FLOAT_EQ(scaled.mImage.mRenderParams.mCentreX, 3.0f);
  EXPECT_EQ(scaled.mImage.mRenderParams.mBlendMode, kBlendAdditive);

  TCadrImage plain;
  plain.LoadFromXml(Parse("<o scale='1.5'/>"), false, "");
  EXPECT_FLOAT_EQ(plain.mImage.GetScaleY(), 1.5f);
  EXPECT_FALSE(plain.mImage.mExplicitCentre);
  EXPECT_EQ(plain.mFrameCount, 0);  // no "frames": it never plays
  plain.Restart(-1);
  EXPECT_FALSE(plain.mPlaying);

  TCadrImage unsafe;
  unsafe.LoadFromXml(Parse("<o filename='../secret.png'/>"), true, "");
  EXPECT_TRUE(unsafe.mFileName.empty());
}

TEST_F(CadrImageTest, FrameCountIsKeptAsWritten) {
  // Frames are worked out when shown: a description's count stands, however large.
  struct Case {
    const char* xml;
    size_t frames;
    TFrameRect last;
  } cases[] = {{"<o frames='10000' cadrw='1' cadrh='1' tw='100'/>", 10000u, {99, 99, 1, 1}},
               {"<o frames='10001' cadrw='1' cadrh='1' tw='100'/>", 10001u, {0, 100, 1, 1}},
               {"<o frames='2147483647' cadrw='1' cadrh='1' tw='100'/>", 2147483647u, {46, 21474836, 1, 1}}};
  for (const Case& c : cases) {
    TCadrImage image;
    image.LoadFromXml(Parse(c.xml), false, "");
    EXPECT_EQ(image.mFrames.size(), c.frames) << c.xml;
    EXPECT_EQ(image.mFrameCount, static_cast<int32_t>(c.frames)) << c.xml;
    EXPECT_EQ(image.mFrames.back(), c.last) << c.xml;
  }
  EXPECT_EQ(ReadText(UserFolder() + "/log.txt").find("frames cut to"), std::string::npos);
  TCadrImage byCode;
  byCode.SetFrames(50000, 1, 1, 0.1f);
  EXPECT_EQ(byCode.mFrames.size(), 50000u);
}

// Frames past what a sheet of ten thousand frames would hold show as any other: a sheet of
// 150 x 100 frames of 1 x 1 has 15,000 on it.
TEST_F(CadrImageTest, FramesPastTenThousandShowTheirPartOfTheSheet) {
  SDL_Surface* s = MakeRgbaSurface(150, 100, TestRgba{0, 0, 255, 255});
  PutRgba(s, 49, 80, TestRgba{255, 0, 0, 255});   // frame 80 x 150 + 49 = 12,049
  PutRgba(s, 149, 99, TestRgba{0, 255, 0, 255});  // frame 14,999, the last
  WriteImage("big.png", s);
  SDL_FreeSurface(s);
  struct Case {
    int32_t frame;
    TestRgba shown;
  } cases[] = {{12049, {255, 0, 0, 255}}, {14999, {0, 255, 0, 255}}, {12050, {0, 0, 255, 255}}};
  for (const Case& c : cases) {
    TCadrImage image;
    image.LoadFromXml(Parse("<o filename='big.png' x='10' y='10' frames='15000' cadrw='1' cadrh='1'/>"), true,
                      "");
    ASSERT_EQ(image.mFrames.size(), 15000u);
    image.SetFrame(c.frame);
    mTarget->Clear(0, 0, 0, 255);
    image.Draw(1.0f);
    EXPECT_EQ(Pixel(10, 10), c.shown) << c.frame;
    EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 1) << c.frame;
    image.mImage.Unload();
  }
}

// A frame with an edge past the int32 range lies beyond every sheet and shows nothing, where
// its row would otherwise wrap round onto the sheet (row 4 of frames 2^30 high on row 0), and
// a turned frame near the range's end keeps its pivot without overflow.
TEST_F(CadrImageTest, FramesPastTheCoordinateRangeShowNothing) {
  WriteColourSheet("sheet.png", 8);
  struct Case {
    int32_t count, height, frame;
    TFrameRect rect;
  } cases[] = {{5, 1073741824, 4, {0, 0, 0, 0}},                        // y = 2^32
               {3, 1073741824, 2, {0, 0, 0, 0}},                        // y + h = 3 x 2^30
               {2, 1073741823, 1, {0, 1073741823, 32, 1073741823}},     // bottom 2^31 - 2: kept
               {71582788, 30, 71582787, {0, 2147483610, 32, 30}},       // kept; its middle rounds to 2^31
               {2, -1073741824, 1, {0, -1073741824, 32, -1073741824}},  // edge at -2^31: kept...
               {2, -1073741825, 1, {0, 0, 0, 0}}};                      // ...one further: past it
  for (const Case& c : cases) {
    TCadrImage image;
    image.mImage.Load("sheet.png");
    image.mImage.SetPosition(20.0f, 20.0f, false);
    image.SetFrames(c.count, 32, c.height, 0.0f);  // the whole sheet's width: one column
    EXPECT_EQ(image.mFrames[static_cast<size_t>(c.frame)], c.rect) << c.count << " x " << c.height;
    image.SetFrame(c.frame);
    image.SetAngle(0.5f);
    image.SetFrame(c.frame);
    mTarget->Clear(0, 0, 0, 255);
    image.Draw(1.0f);
    EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0) << c.count << " x " << c.height;
    image.mImage.Unload();
  }
}

TEST_F(CadrImageTest, TurnedFramesTurnAboutTheMiddleOfTheFrameOnShow) {
  WriteColourSheet("sheet.png", 8);
  TCadrImage image;
  image.mImage.Load("sheet.png");
  image.SetFrames(4, 8, 8, 0.0f);
  image.mImage.SetPosition(20.0f, 20.0f, false);
  image.Restart(-1);
  image.SetAngle(3.1415927f);
  image.Update(0.01f);  // frame 1 (green), after the angle was set
  mTarget->Clear(0, 0, 0, 255);
  image.Draw(1.0f);
  // Half a turn about the frame's middle, which sits on the position: it covers 16..23.
  EXPECT_EQ(Pixel(17, 17), (TestRgba{0, 255, 0, 255}));
  EXPECT_EQ(Pixel(22, 22), (TestRgba{0, 255, 0, 255}));
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 64);
  image.mImage.Unload();
}

TEST(TimeCadrImageTest, EachFrameLastsItsOwnTime) {
  TiXmlDocument doc;
  doc.Parse("<o ctime='0.5, 0 ,1'/>");
  TTimeCadrImage image;
  image.SetFrames(3, 8, 8, 0.0f);
  image.LoadFrameTimes(doc.RootElement());
  ASSERT_EQ(image.mFrameTimes.size(), 3u);
  image.Restart(2);
  // Frame 0 for 0.5 s, frame 1 for one update, frame 2 for 1 s; then the second pass.
  EXPECT_EQ(FrameTrace(image, 9, 0.25f), (std::vector<int>{0, 0, 1, 2, 2, 2, 2, 0, 0, 1}));
  // The second pass ends the play.
  for (int i = 0; i < 5; ++i) image.Update(0.25f);
  EXPECT_FALSE(image.mTPlaying);
  EXPECT_TRUE(image.Update(0.25f));

  image.Restart(0);  // 0 becomes -1 at the first wrap: endless
  for (int i = 0; i < 100; ++i) image.Update(0.25f);
  EXPECT_TRUE(image.mTPlaying);
  EXPECT_EQ(image.mLoopsLeft, -1);
}

// Frame times are read as atof reads them: a time that is no number lasts one update, as 0 does,
// and an infinite one for ever.
TEST(TimeCadrImageTest, FrameTimesReadAsAtofReadsThem) {
  TiXmlDocument doc;
  doc.Parse("<o ctime='nan,0.5,1e39,-inf'/>");
  TTimeCadrImage image;
  image.SetFrames(4, 8, 8, 0.0f);
  image.LoadFrameTimes(doc.RootElement());
  ASSERT_EQ(image.mFrameTimes.size(), 4u);
  EXPECT_TRUE(std::isnan(image.mFrameTimes[0]));
  EXPECT_EQ(image.mFrameTimes[1], 0.5f);
  EXPECT_EQ(image.mFrameTimes[2], std::numeric_limits<float>::infinity());
  EXPECT_EQ(image.mFrameTimes[3], -std::numeric_limits<float>::infinity());
  image.Restart(0);
  EXPECT_EQ(FrameTrace(image, 8, 0.25f), (std::vector<int>{0, 1, 1, 2, 2, 2, 2, 2, 2}));
}

TEST(TimeCadrImageTest, WithoutFrameTimesNothingPlays) {
  TTimeCadrImage image;
  image.SetFrames(3, 8, 8, 0.0f);
  image.Restart(1);
  EXPECT_FALSE(image.mTPlaying);
  EXPECT_TRUE(image.Update(1.0f));
}

TEST(TimeCadrImageTest, SavedRecordIs30BytesAndChecksItsIndexes) {
  TiXmlDocument doc;
  doc.Parse("<o ctime='0.5,0.5,0.5'/>");
  TTimeCadrImage image;
  image.SetFrames(3, 8, 8, 0.0f);
  image.LoadFrameTimes(doc.RootElement());
  image.Restart(-1);
  image.Update(0.5f);
  TBufferBin buffer;
  image.SaveState(buffer);
  ASSERT_EQ(buffer.Data().size(), 30u);
  const std::vector<uint8_t> tail = {1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 0, 0, 0};
  EXPECT_EQ(std::vector<uint8_t>(buffer.Data().begin() + 17, buffer.Data().end()), tail);

  TTimeCadrImage copy;
  copy.mSheetWidth = 24;
  copy.SetFrames(3, 8, 8, 0.0f);
  copy.LoadFrameTimes(doc.RootElement());
  ASSERT_TRUE(copy.LoadState(buffer));
  EXPECT_EQ(copy.mFrameCounter, 1);
  EXPECT_TRUE(copy.mFrameTimer.mRunning);
  EXPECT_FLOAT_EQ(copy.mImage.mRenderParams.mSourceX, 8.0f);

  // A playing entry steps on before it is read, and past the last takes the first again: every
  // entry from -1 up plays, and only one that would step before the first or out of the int32
  // range is refused.
  struct EntryCase {
    int32_t entry;
    bool loads;
  } entries[] = {{-1, true},  {2, true},          {3, true},
                 {4, true},   {1000000, true},    {INT32_MAX - 1, true},
                 {-2, false}, {INT32_MIN, false}, {INT32_MAX, false}};
  for (const EntryCase& c : entries) {
    std::vector<uint8_t> edited = buffer.Data();
    for (int i = 0; i < 4; ++i)
      edited[26 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.entry) >> (8 * i));
    TBufferBin bytes;
    for (uint8_t b : edited) bytes.WriteByte(b);
    TTimeCadrImage loaded;
    loaded.mSheetWidth = 24;
    loaded.SetFrames(3, 8, 8, 0.0f);
    loaded.LoadFrameTimes(doc.RootElement());
    ASSERT_EQ(loaded.LoadState(bytes), c.loads) << c.entry;
    if (!c.loads) continue;
    // It plays on: the next step shows frame 2 and, from an entry past the last (or -1 stepping
    // to 0), times it with an entry of the times.
    EXPECT_FALSE(loaded.Update(0.5f)) << c.entry;
    EXPECT_TRUE(loaded.mTPlaying) << c.entry;
    EXPECT_EQ(loaded.mFrameCounter, 2) << c.entry;
    EXPECT_TRUE(loaded.mFrameTimer.mRunning) << c.entry;
    TBufferBin saved;
    loaded.SaveState(saved);
    const int32_t entry =
        static_cast<int32_t>(saved.Data()[26] | saved.Data()[27] << 8 | saved.Data()[28] << 16 |
                             static_cast<uint32_t>(saved.Data()[29]) << 24);
    EXPECT_EQ(entry, c.entry >= 2 ? 0 : c.entry + 1) << c.entry;
  }
}

// A playing record keeps any frame counter it holds: showing a frame checks it against the
// frames, and the next step takes the first frame once the counter is past the last (or the
// sheet has no frames at all). A counter at the top of the int32 range steps on like any other.
TEST(TimeCadrImageTest, APlayingRecordLoadsAnyFrameCounterAndStepsOnToAFrameThereIs) {
  TiXmlDocument doc;
  doc.Parse("<o ctime='0.5,0.5,0.5'/>");
  struct Row {
    int32_t frames;  // of 8 x 8 on a sheet 24 wide
    int32_t counter;
    int32_t next;  // the counter after one step
  } rows[] = {{3, 1, 2},         {3, 2, 0},  {3, 3, 0},   {3, 7, 0},
              {3, INT32_MAX, 0}, {3, -1, 0}, {3, -5, -4}, {3, INT32_MIN, INT32_MIN + 1},
              {-1, 0, 0},        {0, 0, 0},  {0, 5, 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.counter) + " of " + std::to_string(row.frames) + " frames");
    TTimeCadrImage image;
    image.mSheetWidth = 24;
    image.SetFrames(row.frames, 8, 8, 0.0f);
    image.LoadFrameTimes(doc.RootElement());
    image.Restart(-1);
    TBufferBin buffer;
    image.SaveState(buffer);
    std::vector<uint8_t> edited = buffer.Data();
    ASSERT_EQ(edited.size(), 30u);
    ASSERT_EQ(edited[25], 1);  // playing
    for (int i = 0; i < 4; ++i)
      edited[17 + i] = static_cast<uint8_t>(static_cast<uint32_t>(row.counter) >> (8 * i));
    TBufferBin bytes;
    for (uint8_t b : edited) bytes.WriteByte(b);

    TTimeCadrImage loaded;
    loaded.mSheetWidth = 24;
    loaded.SetFrames(row.frames, 8, 8, 0.0f);
    loaded.LoadFrameTimes(doc.RootElement());
    ASSERT_TRUE(loaded.LoadState(bytes));
    EXPECT_FALSE(loaded.Update(0.5f));
    EXPECT_TRUE(loaded.mTPlaying);
    EXPECT_EQ(loaded.mFrameCounter, row.next);
    // A frame there is shows; otherwise the sheet keeps the first frame it was laid out with.
    const bool shown = row.next >= 0 && row.next < row.frames;
    EXPECT_FLOAT_EQ(loaded.mImage.mRenderParams.mSourceX, shown ? 8.0f * static_cast<float>(row.next) : 0.0f);
  }
}
