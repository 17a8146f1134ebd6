#include "graphics/TVideoWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

#include "app/SharedFiles.h"
#include "app/TBaseBuffer.h"
#include "graphics/TRenderParams.h"
#include "graphics/TTexture.h"
#include "support/GraphicsTest.h"
#include "support/LoopDisk.h"

namespace {

std::string Fixture(const std::string& name) {
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  return source ? ReadFileBytes(std::string(source) + "/tests/fixtures/video/" + name) : std::string();
}

struct LoopRecorder : TVideoWindowDataListener {
  std::vector<int> calls;
  void OnPassEnd(int passes) override { calls.push_back(passes); }
};

int Channel(uint32_t argb, int shift) { return static_cast<int>((argb >> shift) & 0xFF); }

// Within a few steps of the expected colour per channel: Theora is lossy.
::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 4) {
  for (int shift : {24, 16, 8, 0})
    if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
      return ::testing::AssertionFailure() << std::hex << "0x" << actual << " is not near 0x" << expected;
  return ::testing::AssertionSuccess();
}

struct Picture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
};

Picture Copy(TVideoWindow& v, bool withAlpha, bool buildMask = false) {
  Picture p;
  p.w = v.GetImageWidth();
  p.h = v.GetImageHeight();
  p.px.assign(static_cast<size_t>(p.w * p.h), 0u);
  EXPECT_TRUE(v.CopyFrame(p.px.data(), p.w, p.w, p.h, withAlpha, buildMask));
  return p;
}

// The mean difference of the colour channels of two pictures of one size.
double MeanDifference(const Picture& a, const Picture& b) {
  EXPECT_EQ(a.px.size(), b.px.size());
  long total = 0;
  for (size_t i = 0; i < a.px.size() && i < b.px.size(); ++i)
    for (int shift : {16, 8, 0}) total += std::abs(Channel(a.px[i], shift) - Channel(b.px[i], shift));
  return static_cast<double>(total) / (3.0 * static_cast<double>(a.px.size()));
}

// Byte offsets of the Ogg pages of a file.
std::vector<size_t> PageOffsets(const std::string& bytes) {
  std::vector<size_t> offsets;
  size_t pos = 0;
  while (pos + 27 <= bytes.size() && bytes.compare(pos, 4, "OggS") == 0) {
    offsets.push_back(pos);
    size_t segments = static_cast<unsigned char>(bytes[pos + 26]);
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += static_cast<unsigned char>(bytes[pos + 27 + i]);
    pos += 27 + segments + body;
  }
  return offsets;
}

// Recomputes the check value of the page at the offset after an edit.
void FixPageCrc(std::string& bytes, size_t page) {
  size_t segments = static_cast<unsigned char>(bytes[page + 26]);
  size_t size = 27 + segments;
  for (size_t i = 0; i < segments; ++i) size += static_cast<unsigned char>(bytes[page + 27 + i]);
  for (int i = 0; i < 4; ++i) bytes[page + 22 + i] = 0;
  uint32_t crc = Crc32Update(0, reinterpret_cast<const uint8_t*>(bytes.data() + page), size);
  for (int i = 0; i < 4; ++i) bytes[page + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
}

class VideoWindowTest : public TestFolders {};

}  // namespace

TEST_F(VideoWindowTest, OpensThroughTheFileLayerWithRateAndPictureSize) {
  WriteText("assets/video/moving.ogv", Fixture("moving420.ogv"));
  TVideoWindow v;
  EXPECT_FLOAT_EQ(v.Open("video/moving.ogv"), 25.0f);
  EXPECT_FLOAT_EQ(v.GetFrameDuration(), 40.0f);
  // The coded frame is 64x48; the picture is what the player sees.
  EXPECT_EQ(v.GetImageWidth(), 56);
  EXPECT_EQ(v.GetImageHeight(), 40);
  EXPECT_TRUE(v.HasData());
  EXPECT_FALSE(v.HasFrame());
}

TEST_F(VideoWindowTest, MissingFileAndFileWithoutTheoraGiveNothing) {
  TVideoWindow missing;
  EXPECT_FLOAT_EQ(missing.Open("video/none.ogv"), 0.0f);
  EXPECT_FALSE(missing.Advance(0.0f));

  TVideoWindow audio;
  EXPECT_FLOAT_EQ(audio.OpenFromBytes(Fixture("audioonly.ogg"), "audioonly.ogg"), 0.0f);
  EXPECT_FALSE(audio.HasData());
  EXPECT_FALSE(audio.Advance(1.0f));
  EXPECT_FALSE(audio.HasFrame());
  uint32_t pixel = 0x12345678u;
  EXPECT_FALSE(audio.CopyFrame(&pixel, 1, 1, 1, false, true));
  EXPECT_EQ(pixel, 0x12345678u);
}

TEST_F(VideoWindowTest, PlaysEveryFrameOnceThenKeepsTheLastAtLoopLimitOne) {
  TVideoWindow v;
  LoopRecorder loops;
  v.SetListener(&loops);
  ASSERT_FLOAT_EQ(v.OpenFromBytes(Fixture("moving420.ogv"), "moving420.ogv"), 25.0f);
  std::set<int> frameTimes;
  int calls = 0;
  Picture last;
  while (v.HasData() && calls < 100) {
    ++calls;
    EXPECT_TRUE(v.Advance(calls * 0.04f));
    if (v.HasData()) {
      frameTimes.insert(static_cast<int>(v.GetFrameTime() * 1000.0f + 0.5f));
      last = Copy(v, false);
    }
  }
  EXPECT_EQ(frameTimes.size(), 25u);
  EXPECT_EQ(*frameTimes.rbegin(), 1000);
  EXPECT_EQ(calls, 26);  // the 26th finds the end of the file
  EXPECT_EQ(loops.calls, std::vector<int>{1});
  EXPECT_FALSE(v.IsLooped());
  // The last frame stays available after the end.
  Picture after = Copy(v, false);
  EXPECT_EQ(after.px, last.px);
  EXPECT_FALSE(v.Advance(2.0f));
}

TEST_F(VideoWindowTest, EndlessPlayRewindsSetsLoopedAndKeepsCounting) {
  TVideoWindow v;
  LoopRecorder loops;
  v.SetListener(&loops);
  v.SetLoopLimit(-1);
  ASSERT_GT(v.OpenFromBytes(Fixture("moving420.ogv"), "moving420.ogv"), 0.0f);
  v.Advance(0.0f);
  Picture first = Copy(v, false);
  float play = 0.0f;
  for (int pass = 1; pass <= 3; ++pass) {
    while (!v.IsLooped()) {
      play += 0.04f;
      ASSERT_TRUE(v.Advance(play));
      ASSERT_LT(play, 10.0f);
    }
    EXPECT_EQ(v.GetLoopsDone(), pass);
    EXPECT_NEAR(v.GetFrameTime(), 0.04f, 1e-4);  // the first frame again, on its own clock
    EXPECT_LT(MeanDifference(Copy(v, false), first), 3.0);
    v.ClearLooped();  // what the owner does, with its play time back to 0
    play = 0.0f;
  }
  EXPECT_EQ(loops.calls, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(v.HasData());
}

TEST_F(VideoWindowTest, DuplicateFramePacketsShowThePreviousPictureAgain) {
  TVideoWindow v;
  ASSERT_FLOAT_EQ(v.OpenFromBytes(Fixture("redblue.ogv"), "redblue.ogv"), 10.0f);
  const uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;
  for (int step = 1; step <= 10; ++step) {
    v.Advance(step * 0.1f - 0.01f);  // just before each frame's time
    // Steps 2-10 are empty packets: the clock moves on, the red picture stays.
    EXPECT_NEAR(v.GetFrameTime(), step * 0.1f, 1e-4) << step;
    Picture p = Copy(v, false);
    EXPECT_TRUE(Near(p.At(16, 16), kRed)) << step;
  }
  v.Advance(1.09f);
  EXPECT_TRUE(Near(Copy(v, false).At(16, 16), kBlue));
}

// A movie whose picture stands still for a while (a red picture and nine duplicate-frame
// packets: one second, then a blue picture, 1.1 s in all) advanced as its owner advances it,
// once a frame step (1 / rate) with its play time: red shows for its second, blue from 1 s, and
// the pass ends at 1.1 s; the still packets are not skipped through at the first step.
TEST_F(VideoWindowTest, StillStretchesKeepTheMoviesPaceToItsEnd) {
  TVideoWindow v;
  LoopRecorder loops;
  v.SetListener(&loops);
  ASSERT_FLOAT_EQ(v.OpenFromBytes(Fixture("redblue.ogv"), "redblue.ogv"), 10.0f);
  const uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu;
  int firstBlue = -1, end = -1;
  for (int step = 0; step <= 30; ++step) {
    v.Advance(static_cast<float>(step) * 0.1f);
    if (!loops.calls.empty()) {
      end = step;
      break;
    }
    const uint32_t shown = Copy(v, false).At(16, 16);
    if (firstBlue < 0 && Near(shown, kBlue)) firstBlue = step;
    if (firstBlue < 0) {
      EXPECT_TRUE(Near(shown, kRed)) << step;
    } else {
      EXPECT_TRUE(Near(shown, kBlue)) << step;
    }
  }
  EXPECT_EQ(firstBlue, 10);
  EXPECT_EQ(end, 11);
  EXPECT_EQ(loops.calls, std::vector<int>{1});
}

TEST_F(VideoWindowTest, CropsToThePictureRegionAtItsOffset) {
  TVideoWindow v;
  ASSERT_GT(v.OpenFromBytes(Fixture("cropped.ogv"), "cropped.ogv"), 0.0f);
  ASSERT_EQ(v.GetImageWidth(), 40);
  ASSERT_EQ(v.GetImageHeight(), 24);
  v.Advance(0.0f);
  Picture p = Copy(v, false);
  // Red on the left, blue on the right, and none of the green around the picture.
  EXPECT_TRUE(Near(p.At(0, 0), 0xFFFF0000u, 8));
  EXPECT_TRUE(Near(p.At(0, 23), 0xFFFF0000u, 8));
  EXPECT_TRUE(Near(p.At(39, 0), 0xFF0000FFu, 8));
  EXPECT_TRUE(Near(p.At(39, 23), 0xFF0000FFu, 8));
  for (uint32_t px : p.px) ASSERT_LT(Channel(px, 8), 0x40) << std::hex << px;
}

TEST_F(VideoWindowTest, FullResolutionChromaDecodesLikeItsSubsampledTwin) {
  TVideoWindow v420, v444;
  ASSERT_GT(v420.OpenFromBytes(Fixture("moving420.ogv"), "420"), 0.0f);
  ASSERT_GT(v444.OpenFromBytes(Fixture("moving444.ogv"), "444"), 0.0f);
  v420.Advance(0.2f);
  v444.Advance(0.2f);
  Picture a = Copy(v420, false), b = Copy(v444, false);
  ASSERT_EQ(a.px.size(), b.px.size());
  // Reading full-resolution chroma at half coordinates (or the other way round) puts the
  // colour bars in the wrong place: a large average difference.
  EXPECT_LT(MeanDifference(a, b), 12.0);
}

TEST_F(VideoWindowTest, SplitAlphaTakesColourLeftAndAlphaRight) {
  TVideoWindow v;
  v.SetSplitAlpha(true);
  ASSERT_GT(v.OpenFromBytes(Fixture("splitalpha.ogv"), "splitalpha.ogv"), 0.0f);
  ASSERT_EQ(v.GetImageWidth(), 32);  // half of the 64-wide picture
  ASSERT_EQ(v.GetImageHeight(), 32);
  EXPECT_EQ(v.MaskAt(5, 5), 0);  // no mask before an upload
  v.Advance(0.0f);
  Picture p = Copy(v, true, true);
  EXPECT_TRUE(Near(p.At(5, 5), 0xFFFF0000u));  // white on the right: opaque red
  EXPECT_LE(Channel(p.At(5, 28), 24), 3);      // black on the right: clear
  EXPECT_EQ(Channel(p.At(5, 28), 16), Channel(p.At(5, 5), 16));
  EXPECT_EQ(v.MaskAt(5, 5), Channel(p.At(5, 5), 24));
  EXPECT_EQ(v.MaskAt(5, 28), Channel(p.At(5, 28), 24));
  EXPECT_EQ(v.MaskAt(-1, 5), 0);
  EXPECT_EQ(v.MaskAt(32, 5), 0);
  EXPECT_EQ(v.MaskAt(5, 32), 0);
}

TEST_F(VideoWindowTest, PlainUploadMaskIsOpaqueEverywhere) {
  TVideoWindow v;
  ASSERT_GT(v.OpenFromBytes(Fixture("redblue.ogv"), "redblue.ogv"), 0.0f);
  v.Advance(0.0f);
  Copy(v, false, true);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(v.MaskAt(x, y), 255);
  EXPECT_EQ(v.MaskAt(32, 0), 0);
}

TEST_F(VideoWindowTest, CopyRefusesABlockSmallerThanThePicture) {
  TVideoWindow v;
  ASSERT_GT(v.OpenFromBytes(Fixture("redblue.ogv"), "redblue.ogv"), 0.0f);
  v.Advance(0.0f);
  std::vector<uint32_t> small(31 * 32, 0u);
  EXPECT_FALSE(v.CopyFrame(small.data(), 31, 31, 32, false, false));
  EXPECT_FALSE(v.CopyFrame(small.data(), 32, 32, 31, false, false));
  for (uint32_t px : small) ASSERT_EQ(px, 0u);
}

TEST(VideoColourTest, ConversionUsesLumaOffset15AndClamps) {
  struct Case {
    int y, cb, cr;
    uint32_t argb;
  };
  const Case cases[] = {
      {15, 128, 128, 0xFF000000u},   // black
      {235, 128, 128, 0xFFFFFFFFu},  // 256 before the clamp
      {0, 128, 128, 0xFF000000u},    // below black clamps to 0
      {126, 128, 128, 0xFF818181u},  // (111 * 9535) >> 13 = 129
      {81, 90, 240, 0xFFFF0000u},    // pure red as encoders write it
  };
  for (const Case& c : cases) EXPECT_EQ(TVideoWindow::YCbCrToArgb(c.y, c.cb, c.cr), c.argb) << c.y;
  EXPECT_EQ(TVideoWindow::AlphaFromYCr(235, 128), 255);
  EXPECT_EQ(TVideoWindow::AlphaFromYCr(16, 128), 1);
  EXPECT_EQ(TVideoWindow::AlphaFromYCr(15, 0), 0);
}

TEST_F(VideoWindowTest, ZeroFrameRateIsRefused) {
  std::string bytes = Fixture("redblue.ogv");
  std::vector<size_t> pages = PageOffsets(bytes);
  ASSERT_GE(pages.size(), 2u);
  // The identification header is the only packet of the first page: 27 + 1 header bytes,
  // then "\x80theora", version, frame size, picture size and offset, then the rate.
  size_t rate = pages[0] + 28 + 22;
  ASSERT_EQ(bytes.compare(pages[0] + 29, 6, "theora"), 0);
  for (size_t i = 0; i < 4; ++i) bytes[rate + i] = 0;
  FixPageCrc(bytes, pages[0]);
  TVideoWindow v;
  EXPECT_FLOAT_EQ(v.OpenFromBytes(bytes, "zerorate.ogv"), 0.0f);
  EXPECT_FALSE(v.HasData());
  EXPECT_FALSE(v.Advance(1.0f));
}

TEST_F(VideoWindowTest, FramesWiderOrTallerThan4096AreRefused) {
  const std::string bytes = Fixture("redblue.ogv");
  std::vector<size_t> pages = PageOffsets(bytes);
  ASSERT_GE(pages.size(), 2u);
  // In the identification header (from page offset + 28): the frame's width and height in
  // 16-pixel macroblocks, 16 bits each, big-endian, at 10 and 12.
  const size_t header = pages[0] + 28;
  ASSERT_EQ(bytes.compare(header + 1, 6, "theora"), 0);
  struct Case {
    size_t field;
    int blocks;
    bool opens;
  } cases[] = {{10, 256, true}, {10, 257, false}, {12, 256, true}, {12, 257, false}};
  for (const Case& c : cases) {
    std::string edited = bytes;
    edited[header + c.field] = static_cast<char>(c.blocks >> 8);
    edited[header + c.field + 1] = static_cast<char>(c.blocks & 0xFF);
    FixPageCrc(edited, pages[0]);
    TVideoWindow v;
    EXPECT_EQ(v.OpenFromBytes(edited, "big.ogv") > 0.0f, c.opens) << c.field << " " << c.blocks;
    EXPECT_EQ(v.HasData(), c.opens);
  }
  EXPECT_NE(ReadText(UserFolder() + "/log.txt").find("video big.ogv: frame 4112x"), std::string::npos);
}

// A movie is read whole whatever its size: its memory is the file's own.
TEST_F(VideoWindowTest, LargeFilesOpenAndPlay) {
  // Sparse files: the size is real, the disk holds next to nothing.
  const std::string video = Fixture("redblue.ogv");
  ASSERT_FALSE(video.empty());
  for (size_t size : {size_t{65} << 20, (size_t{256} << 20) + 1}) {
    SCOPED_TRACE(size);
    WriteText("assets/video/large.ogv", video);
    std::filesystem::resize_file(mWork / "assets/video/large.ogv", size);  // trailing zeros
    TVideoWindow large;
    EXPECT_FLOAT_EQ(large.Open("video/large.ogv"), 10.0f);
    EXPECT_TRUE(large.HasData());
    large.Advance(0.09f);
    EXPECT_TRUE(Near(Copy(large, false).At(16, 16), 0xFFFF0000u));  // the first frame is red
  }
}

TEST_F(VideoWindowTest, EndlessRewindOfAFileWithoutFramesEnds) {
  std::string bytes = Fixture("redblue.ogv");
  std::vector<size_t> pages = PageOffsets(bytes);
  ASSERT_GE(pages.size(), 3u);
  // Only the header pages: a stream that never gives a frame.
  TVideoWindow v;
  LoopRecorder loops;
  v.SetListener(&loops);
  v.SetLoopLimit(-1);
  ASSERT_GT(v.OpenFromBytes(bytes.substr(0, pages[2]), "headers.ogv"), 0.0f);
  EXPECT_TRUE(v.Advance(1.0f));
  EXPECT_FALSE(v.HasData());
  EXPECT_FALSE(v.HasFrame());
  EXPECT_LE(loops.calls.size(), 1u);
  EXPECT_FALSE(v.Advance(2.0f));
}

TEST_F(VideoWindowTest, PostProcessingRisesWhileFramesRunAhead) {
  TVideoWindow v;
  ASSERT_GT(v.OpenFromBytes(Fixture("moving420.ogv"), "moving420.ogv"), 0.0f);
  int max = v.GetPostProcessingLevel();
  ASSERT_GT(max, 1);
  // Frames that only just reach the play time step the level down...
  for (int i = 1; i <= 4; ++i) v.Advance(i * 0.04f);
  EXPECT_LT(v.GetPostProcessingLevel(), max);
  // ...and frames well ahead of it (every advance decodes one) raise it again.
  for (int i = 0; i < 10; ++i) v.Advance(0.16f);
  EXPECT_EQ(v.GetPostProcessingLevel(), max);
}

// Only a new frame behind the play time is late and steps the post-processing level down; the
// duplicate-frame packets passed on the way to the play time are not. Asked at once for 0.95 s,
// redblue.ogv passes its red frame (late) and eight duplicates before the ninth reaches it.
TEST_F(VideoWindowTest, OnlyNewFramesBehindThePlayTimeAreLate) {
  TVideoWindow v;
  ASSERT_GT(v.OpenFromBytes(Fixture("redblue.ogv"), "redblue.ogv"), 0.0f);
  const int max = v.GetPostProcessingLevel();
  ASSERT_GT(max, 2);
  ASSERT_TRUE(v.Advance(0.95f));
  EXPECT_NEAR(v.GetFrameTime(), 1.0f, 1e-4);
  EXPECT_EQ(v.GetPostProcessingLevel(), max - 1);
}

namespace {
class VideoUploadTest : public GraphicsTest {};
}  // namespace

TEST_F(VideoUploadTest, UploadedFrameDrawsOnTheSoftwareRenderer) {
  TVideoWindow v;
  ASSERT_GT(v.OpenFromBytes(Fixture("redblue.ogv"), "redblue.ogv"), 0.0f);
  RefPtr<TTexture> frame = CreateTexture(v.GetImageWidth(), v.GetImageHeight(), 1);
  ASSERT_TRUE(frame);
  EXPECT_FALSE(v.UploadFrame(*frame, false));  // nothing decoded yet
  ASSERT_TRUE(v.Advance(0.0f));
  ASSERT_TRUE(v.UploadFrame(*frame, true));
  EXPECT_FALSE(frame->IsLocked());
  mTarget->Clear(0, 0, 0, 255);
  frame->Draw(TRenderParams(4.0f, 4.0f, 1.0f, 1.0f, 0));
  TestRgba p = Pixel(20, 20);
  EXPECT_GE(p.r, 250);
  EXPECT_LE(p.g, 4);
  EXPECT_EQ(Pixel(2, 2), (TestRgba{0, 0, 0, 255}));
  EXPECT_EQ(v.MaskAt(0, 0), 255);

  // A texture smaller than the picture is refused whole.
  RefPtr<TTexture> small = CreateTexture(16, 16, 1);
  EXPECT_FALSE(v.UploadFrame(*small, false));
  frame.Reset();
  small.Reset();
}

TEST_F(VideoUploadTest, SplitAlphaFrameBlendsOverTheBackground) {
  TVideoWindow v;
  v.SetSplitAlpha(true);
  ASSERT_GT(v.OpenFromBytes(Fixture("splitalpha.ogv"), "splitalpha.ogv"), 0.0f);
  RefPtr<TTexture> frame = CreateTexture(v.GetImageWidth(), v.GetImageHeight(), 1);
  ASSERT_TRUE(frame);
  ASSERT_TRUE(v.Advance(0.0f));
  ASSERT_TRUE(v.UploadFrameWithAlpha(*frame, false));
  mTarget->Clear(0, 0, 255, 255);
  frame->Draw(TRenderParams(0.0f, 0.0f, 1.0f, 1.0f, 0));
  TestRgba top = Pixel(5, 5);      // opaque red
  TestRgba bottom = Pixel(5, 28);  // clear: the blue background shows
  EXPECT_GE(top.r, 250);
  EXPECT_LE(top.b, 4);
  EXPECT_LE(bottom.r, 4);
  EXPECT_GE(bottom.b, 250);
  frame.Reset();
}

namespace {

// A catch image whose mask is opaque over its left `opaque` columns and clear elsewhere.
class HalfOpaqueShape : public TTexture {
 public:
  HalfOpaqueShape(int w, int h, int opaque) : mW(w), mH(h), mOpaque(opaque) {}
  uint32_t GetWidth() const override { return static_cast<uint32_t>(mW); }
  uint32_t GetHeight() const override { return static_cast<uint32_t>(mH); }
  uint8_t GetMaskAt(int x, int y) const override {
    return x >= 0 && y >= 0 && x < mOpaque && y < mH ? 255 : 0;
  }

 private:
  int mW, mH, mOpaque;
};

}  // namespace

TEST_F(VideoWindowTest, TellsPlayingStateFrameSizeAndEachPassEnd) {
  TVideoWindow v;
  EXPECT_FALSE(v.IsPlaying());
  EXPECT_EQ(v.GetFrameWidth(), 0u);
  LoopRecorder passes;
  v.SetListener(&passes);
  v.SetLoopLimit(2);
  ASSERT_GT(v.OpenFromBytes(Fixture("cropped.ogv"), "cropped.ogv"), 0.0f);
  EXPECT_TRUE(v.IsPlaying());
  // The coded frame is a whole number of 16-pixel blocks around the picture.
  EXPECT_EQ(v.GetFrameWidth() % 16, 0u);
  EXPECT_GE(v.GetFrameWidth(), static_cast<uint32_t>(v.GetImageWidth()));
  EXPECT_GE(v.GetFrameHeight(), static_cast<uint32_t>(v.GetImageHeight()));
  for (int i = 0; i < 400 && v.IsPlaying(); ++i) {
    v.Advance(static_cast<float>(i % 100) * 0.05f);
    if (v.IsLooped()) v.ClearLooped();
  }
  EXPECT_FALSE(v.IsPlaying());
  EXPECT_EQ(passes.calls, (std::vector<int>{1, 2}));
}

TEST_F(VideoWindowTest, CatchImageMasksTheSplitAlphaAndTellsWhetherAnyPixelShows) {
  TVideoWindow v;
  v.SetSplitAlpha(true);
  ASSERT_GT(v.OpenFromBytes(Fixture("splitalpha.ogv"), "splitalpha.ogv"), 0.0f);
  ASSERT_TRUE(v.Advance(0.0f));
  // Through the left 8 columns of the shape only: the top half (opaque) shows there alone.
  v.SetCatchImage(0, 0, RefPtr<TTexture>(new HalfOpaqueShape(32, 32, 8)));
  Picture p = Copy(v, true);
  EXPECT_TRUE(v.IsCatchVisible());
  EXPECT_GT(Channel(p.At(4, 4), 24), 200);
  EXPECT_EQ(Channel(p.At(20, 4), 24), 0);
  // The shape moved away from the picture: nothing shows.
  v.ClearCatchVisible();
  v.SetCatchImage(100, 100, RefPtr<TTexture>(new HalfOpaqueShape(32, 32, 8)));
  p = Copy(v, true);
  EXPECT_FALSE(v.IsCatchVisible());
  EXPECT_EQ(Channel(p.At(4, 4), 24), 0);
  v.ClearCatchImage();
  p = Copy(v, true);
  EXPECT_GT(Channel(p.At(20, 4), 24), 200);
}

namespace {

// The first picture a window shows.
Picture FirstPicture(TVideoWindow& v) {
  v.Advance(0.0f);
  EXPECT_TRUE(v.HasFrame());
  return v.HasFrame() ? Copy(v, false) : Picture();
}

class SharedMovieFileTest : public TestFolders {
 protected:
  // A movie file in the folder (under assets/) held by a window and rewritten in place, at its
  // old size, with another movie: a window opened after, by another name of the file, shows the
  // movie the file holds now, as a fresh start would. Before the rewrite, another name of the
  // file shares the copy held. With `keepsKey`, the rewrite must keep the file's key (its size
  // and change time): a run whose rewrite fell into the next second of a disk that stamps whole
  // seconds is made again with a new file.
  void ShowsWhatTheFileHoldsNow(const std::string& folder, bool keepsKey) {
    std::string before = Fixture("redblue.ogv");
    const std::string after = Fixture("cropped.ogv");
    ASSERT_FALSE(before.empty());
    ASSERT_LT(before.size(), after.size());
    before.resize(after.size(), '\0');  // the Ogg reader passes over what follows the last page
    TVideoWindow fresh;
    ASSERT_GT(fresh.OpenFromBytes(before, "before"), 0.0f);
    const Picture old = FirstPicture(fresh);
    ASSERT_GT(fresh.OpenFromBytes(after, "after"), 0.0f);
    const Picture now = FirstPicture(fresh);
    ASSERT_TRUE(old.w != now.w || old.px != now.px);
    for (int attempt = 0; attempt < 20; ++attempt) {
      const std::string name = folder + "/clip" + std::to_string(attempt) + ".ogv";
      const std::string link = folder + "/link" + std::to_string(attempt) + ".ogv";
      WriteFileBytes("assets/" + name, before);
      std::filesystem::create_symlink("clip" + std::to_string(attempt) + ".ogv", mWork / "assets" / link);
      TVideoWindow held;
      ASSERT_GT(held.Open(name), 0.0f);
      const size_t copies = CountSharedFiles();
      {
        TVideoWindow again;
        ASSERT_GT(again.Open(link), 0.0f);
        EXPECT_EQ(CountSharedFiles(), copies);  // held once
        EXPECT_TRUE(FirstPicture(again).px == old.px);
      }
      const std::string key = DataFileKey(name);
      {
        std::ofstream rewrite((mWork / "assets" / name).string(), std::ios::binary | std::ios::in);
        rewrite << after;
      }
      if (keepsKey && DataFileKey(name) != key) continue;
      TVideoWindow later;
      ASSERT_GT(later.Open(link), 0.0f);
      const Picture shown = FirstPicture(later);
      EXPECT_EQ(shown.w, now.w);
      EXPECT_TRUE(shown.px == now.px);
      return;
    }
    ADD_FAILURE() << "no rewrite kept the file's key";
  }
};

}  // namespace

TEST_F(SharedMovieFileTest, ALaterNameShowsTheMovieTheFileHoldsNow) {
  std::filesystem::create_directories(mWork / "assets" / "video");
  ShowsWhatTheFileHoldsNow("video", false);
}

// On a disk that stamps whole seconds (ext2 with small inodes) a rewrite within the second keeps
// the file's size and change time, and so its key.
TEST_F(SharedMovieFileTest, ALaterNameShowsTheMovieRewrittenWithinTheSecond) {
  const std::string why = loopdisk::WhyNoDisk("ext2");
  if (!why.empty()) GTEST_SKIP() << why;
  loopdisk::ExpectRunInChild([&] {
    ASSERT_EQ(loopdisk::MountNewDisk("ext2", (mRoot / "disk.img").string(), 8,
                                     (mWork / "assets" / "disk").string(), true),
              "");
    ShowsWhatTheFileHoldsNow("disk", true);
  });
}
