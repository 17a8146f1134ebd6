#include "graphics/TTexture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/TRenderParams.h"
#include "graphics/TTextureCache.h"
#include "support/GraphicsTest.h"
#include "support/PalettedPng.h"

namespace {

const TestRgba kRed{255, 0, 0, 255};
const TestRgba kGreen{0, 255, 0, 255};
const TestRgba kBlue{0, 0, 255, 255};
const TestRgba kWhite{255, 255, 255, 255};
const TestRgba kBlack{0, 0, 0, 255};

// The software renderer's blending rounds down by one now and then.
::testing::AssertionResult Near(const TestRgba& actual, const TestRgba& expected) {
  auto close = [](int a, int b) { return a - b <= 1 && b - a <= 1; };
  if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b) &&
      close(actual.a, expected.a))
    return ::testing::AssertionSuccess();
  std::ostringstream text;
  text << actual << " is not near " << expected;
  return ::testing::AssertionFailure() << text.str();
}

class TTextureTest : public GraphicsTest {
 protected:
  // An 8-bit paletted picture with the given palette and pixel indices, row by row.
  SDL_Surface* MakePaletted(int w, int h, const std::vector<SDL_Color>& colors,
                            const std::vector<uint8_t>& indices) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Palette* palette = SDL_AllocPalette(static_cast<int>(colors.size()));
    SDL_SetPaletteColors(palette, colors.data(), 0, static_cast<int>(colors.size()));
    SDL_SetSurfacePalette(s, palette);
    SDL_FreePalette(palette);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = indices[y * w + x];
    return s;
  }
  std::string Log() { return ReadText(UserFolder() + "/log.txt"); }
};

TEST_F(TTextureTest, CacheSharesWhileAliveAndReloadsAfterLastRelease) {
  WriteSolidImage("a.png", 4, 4, kRed);
  RefPtr<TTexture> first = GetTexture("a");
  RefPtr<TTexture> second = GetTexture("a");
  ASSERT_TRUE(first);
  EXPECT_EQ(first.Get(), second.Get());
  EXPECT_EQ(first.StrongCount(), 2);
  EXPECT_EQ(first->GetName(), "a");
  EXPECT_EQ(first->GetFilePath(), "assets/a.png");

  // Replace the file: a live texture is still served from the cache...
  WriteSolidImage("a.png", 8, 2, kRed);
  EXPECT_EQ(GetTexture("a")->GetWidth(), 4u);
  first.Reset();
  second.Reset();
  // ...and once the last handle is gone, the name loads again.
  RefPtr<TTexture> third = GetTexture("a");
  ASSERT_TRUE(third);
  EXPECT_EQ(third->GetWidth(), 8u);
  EXPECT_EQ(third->GetHeight(), 2u);
}

TEST_F(TTextureTest, NameResolution) {
  WriteSolidImage("onlyjpg.jpg", 3, 3, kRed);  // PNG bytes under a .jpg name still decode
  WriteSolidImage("both.png", 2, 2, kRed);
  WriteSolidImage("both.jpg", 5, 5, kRed);
  WriteSolidImage("dir/deep.png", 6, 6, kRed);

  struct Case {
    const char* name;
    uint32_t width;  // 0: no texture
    const char* path;
  } cases[] = {
      {"both", 2, "assets/both.png"},          // no '.': ".png" first
      {"onlyjpg", 3, "assets/onlyjpg.jpg"},    // then ".jpg"
      {"both.jpg", 5, "assets/both.jpg"},      // a '.' loads unchanged
      {"onlyjpg.png", 0, ""},                  // ...and is never retried as ".jpg"
      {"dir/deep", 6, "assets/dir/deep.png"},  //
      {"missing", 0, ""},
  };
  for (const Case& c : cases) {
    RefPtr<TTexture> t = GetTexture(c.name);
    if (c.width == 0) {
      EXPECT_FALSE(t) << c.name;
      continue;
    }
    ASSERT_TRUE(t) << c.name;
    EXPECT_EQ(t->GetWidth(), c.width) << c.name;
    EXPECT_EQ(t->GetFilePath(), c.path) << c.name;
  }
  // A missing picture draws nothing and says nothing, from either loader.
  EXPECT_FALSE(GetPalettedTexture("missing"));
  EXPECT_EQ(Log().find("image not loaded"), std::string::npos) << Log();
}

// The file layer refuses every absolute name and every ".." segment, whoever made the name:
// here real pictures lie at both places, outside "assets/".
TEST_F(TTextureTest, PicturesOutsideTheAssetsAreRefusedAlthoughTheyExist) {
  WriteSolidImage("../outside.png", 2, 2, kRed);
  const std::string absolute = (mWork / "outside.png").string();
  ASSERT_TRUE(std::filesystem::exists(absolute));
  for (const std::string& name :
       {absolute, std::string("../outside.png"), std::string("dir/../../outside.png")}) {
    EXPECT_FALSE(GetTexture(name)) << name;
    EXPECT_NE(Log().find("image not loaded " + name), std::string::npos) << name;
  }
  // The paletted loader refuses a ".." name as loudly.
  EXPECT_FALSE(GetPalettedTexture("../../outside"));
  EXPECT_NE(Log().find("image not loaded ../../outside\n"), std::string::npos);
  WriteSolidImage("inside.png", 3, 3, kRed);
  EXPECT_TRUE(GetTexture("inside"));
}

// A file that exists but does not decode is an unreadable picture: every loader gives an empty
// handle, and nothing is logged, as for a missing file.
TEST_F(TTextureTest, CorruptImageGivesNoTextureAndIsNotLogged) {
  // A picture cut short after its header: the size reads, the pixels do not.
  SDL_Surface* s = MakePaletted(16, 16, {{255, 0, 0, 255}, {0, 255, 0, 255}}, std::vector<uint8_t>(256, 1));
  WriteImage("whole.png", s);
  SDL_FreeSurface(s);
  const std::string whole = ReadText((mWork / "assets/whole.png").string());
  ASSERT_GT(whole.size(), 60u);
  WriteText("assets/cut.png", whole.substr(0, 60));
  WriteText("assets/broken.png", "\x89PNG\r\n\x1a\n this is not a picture");
  WriteText("assets/broken.jpg", "\xFF\xD8\xFF and no more of a photo");
  WriteText("assets/empty.png", "");
  WriteSolidImage("alpha.png", 16, 16, kWhite);
  for (const char* name : {"cut.png", "broken.png", "empty.png", "broken.jpg"}) {
    EXPECT_FALSE(GetTexture(name)) << name;
    EXPECT_FALSE(GetPalettedTexture(name)) << name;
    EXPECT_FALSE(GetTextureColorAlpha(name, "alpha", true)) << name;
    EXPECT_FALSE(GetTextureColorAlpha("alpha.png", name, false)) << name;
  }
  EXPECT_EQ(Log(), "");
  // Nothing failed is cached: a repaired file loads on the next request.
  WriteSolidImage("broken.png", 2, 2, kRed);
  EXPECT_TRUE(GetTexture("broken"));
}

TEST_F(TTextureTest, AlphaMaskAndKeptColours) {
  SDL_Surface* s = MakeRgbaSurface(3, 2, kRed);
  PutRgba(s, 1, 0, TestRgba{10, 20, 30, 62});
  PutRgba(s, 2, 1, TestRgba{0, 0, 0, 0});
  WriteImage("mask.png", s);
  SDL_FreeSurface(s);

  gTextureKeepColors = true;
  RefPtr<TTexture> t = GetTexture("mask");
  gTextureKeepColors = false;
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetMaskAt(0, 0), 255);
  EXPECT_EQ(t->GetMaskAt(1, 0), 62);
  EXPECT_EQ(t->GetMaskAt(2, 1), 0);
  TRgb c;
  ASSERT_TRUE(t->GetColorAt(1, 0, c));
  EXPECT_EQ(c.r, 10);
  EXPECT_EQ(c.g, 20);
  EXPECT_EQ(c.b, 30);
  EXPECT_FALSE(t->GetColorAt(3, 0, c));
}

TEST_F(TTextureTest, MaskLookupsDoNotWrapAcrossRows) {
  SDL_Surface* s = MakeRgbaSurface(3, 2, TestRgba{0, 0, 0, 0});
  PutRgba(s, 2, 0, kRed);  // the last pixel of row 0
  PutRgba(s, 0, 1, kRed);  // the first pixel of row 1
  WriteImage("wrap.png", s);
  SDL_FreeSurface(s);
  gTextureKeepColors = true;
  RefPtr<TTexture> t = GetTexture("wrap");
  gTextureKeepColors = false;
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetMaskAt(2, 0), 255);
  EXPECT_EQ(t->GetMaskAt(0, 1), 255);
  EXPECT_EQ(t->GetMaskAt(3, 0), 0);   // would be (0, 1) by a single index
  EXPECT_EQ(t->GetMaskAt(-1, 1), 0);  // would be (2, 0)
  EXPECT_EQ(t->GetMaskAt(0, 2), 0);
  EXPECT_EQ(t->GetMaskAt(-1, 0), 0);
  TRgb c;
  EXPECT_FALSE(t->GetColorAt(3, 0, c));
  EXPECT_FALSE(t->GetColorAt(-1, 1, c));
}

TEST_F(TTextureTest, WithoutSwitchesNoPixelDataIsKept) {
  WriteSolidImage("plain.png", 2, 2, kRed);
  gTextureAlphaMasks = false;
  RefPtr<TTexture> t = GetTexture("plain");
  gTextureAlphaMasks = true;
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->GetPixelBytes().empty());
  EXPECT_EQ(t->GetMaskAt(0, 0), 0);
  TRgb c;
  EXPECT_FALSE(t->GetColorAt(0, 0, c));
}

TEST_F(TTextureTest, ColourKeyedPixelsAreTransparentInTheMask) {
  // A paletted PNG with one transparent entry loads with a colour key: the mask must agree
  // with what is drawn.
  SDL_Surface* p = MakePaletted(2, 1, {{255, 0, 0, 255}, {0, 255, 0, 0}}, {0, 1});
  WriteImage("keyed.png", p);
  SDL_FreeSurface(p);
  RefPtr<TTexture> k = GetTexture("keyed");
  ASSERT_TRUE(k);
  EXPECT_EQ(k->GetMaskAt(0, 0), 255);
  EXPECT_EQ(k->GetMaskAt(1, 0), 0);
  k->Draw(TRenderParams(0, 0, 1.0f, 1.0f, 0));
  EXPECT_EQ(Pixel(0, 0), kRed);
  EXPECT_EQ(Pixel(1, 0), kBlack);
}

TEST_F(TTextureTest, PairEqualPathsFailAtOnce) {
  WriteSolidImage("same.png", 2, 2, kRed);
  EXPECT_FALSE(GetTextureColorAlpha("same.png", "same.png", false));
  EXPECT_FALSE(GetTextureColorAlpha("same.png", "same", false));  // "same" + ".png"
}

TEST_F(TTextureTest, PairSizesMustMatch) {
  WriteSolidImage("p.jpg", 100, 100, kRed);
  WriteSolidImage("p.png", 100, 99, kWhite);
  EXPECT_FALSE(GetTextureColorAlpha("p", "p", true));
  EXPECT_FALSE(GetTextureColorAlpha("p", "p", false));
}

TEST_F(TTextureTest, PairTakesAlphaFromRedChannelAndMaskFromAlpha) {
  WriteSolidImage("c.jpg", 2, 1, kBlue);
  SDL_Surface* a = MakeRgbaSurface(2, 1, TestRgba{128, 7, 7, 255});
  PutRgba(a, 1, 0, TestRgba{255, 0, 0, 40});
  WriteImage("a.png", a);
  SDL_FreeSurface(a);

  RefPtr<TTexture> t = GetTextureColorAlpha("c", "a", true);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetName(), "c");
  EXPECT_EQ(t->GetFilePath(), "assets/c.jpg");
  EXPECT_EQ(t->GetAlphaPath(), "assets/a.png");
  EXPECT_EQ(t->GetMaskAt(0, 0), 255);
  EXPECT_EQ(t->GetMaskAt(1, 0), 40);
  TRenderParams params(0, 0, 1.0f, 1.0f, 0);
  t->Draw(params);
  EXPECT_TRUE(Near(Pixel(0, 0), TestRgba{0, 0, 128, 255}));  // blue at alpha 128 over black
  EXPECT_EQ(Pixel(1, 0), kBlue);
}

TEST_F(TTextureTest, PairWithoutColourImageIsWhite) {
  WriteSolidImage("g.png", 1, 1, TestRgba{128, 128, 128, 255});
  EXPECT_FALSE(GetTextureColorAlpha("g", "g", true));  // the colour half is required
  RefPtr<TTexture> t = GetTextureColorAlpha("g", "g", false);
  ASSERT_TRUE(t);
  t->Draw(TRenderParams(0, 0, 1.0f, 1.0f, 0));
  EXPECT_TRUE(Near(Pixel(0, 0), TestRgba{128, 128, 128, 255}));  // white at alpha 128 over black
}

TEST_F(TTextureTest, PairWithPalettedAlphaImage) {
  // Index 2 lies past the 2-colour palette: it repeats the pixel before it, and a first pixel
  // with such an index is transparent.
  SDL_Surface* a = MakePaletted(4, 1, {{200, 0, 0, 255}, {50, 0, 0, 255}}, {2, 0, 2, 1});
  WriteImage("pa.png", a);
  SDL_FreeSurface(a);
  RefPtr<TTexture> t = GetTextureColorAlpha("none", "pa.png", false);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->GetMaskAt(0, 0), 0);
  EXPECT_EQ(t->GetMaskAt(1, 0), 200);
  EXPECT_EQ(t->GetMaskAt(2, 0), 200);
  EXPECT_EQ(t->GetMaskAt(3, 0), 50);
  t->Draw(TRenderParams(0, 0, 1.0f, 1.0f, 0));
  EXPECT_EQ(Pixel(0, 0), kBlack);
  EXPECT_TRUE(Near(Pixel(1, 0), TestRgba{200, 200, 200, 255}));
  EXPECT_TRUE(Near(Pixel(2, 0), TestRgba{200, 200, 200, 255}));
}

TEST_F(TTextureTest, PalettedPictureKeepsPaletteAndIndices) {
  std::vector<SDL_Color> colors = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
  SDL_Surface* s = MakePaletted(3, 2, colors, {0, 1, 2, 2, 1, 0});
  WriteImage("levels/pic.png", s);
  SDL_FreeSurface(s);
  RefPtr<TTexture> t = GetPalettedTexture("levels/pic");
  ASSERT_TRUE(t);
  ASSERT_GE(t->GetPalette().size(), 3u);
  EXPECT_FLOAT_EQ(t->GetPalette()[1].g, 1.0f);
  EXPECT_FLOAT_EQ(t->GetPalette()[1].r, 0.0f);
  EXPECT_EQ(t->GetMaskAt(0, 0), 0);
  EXPECT_EQ(t->GetMaskAt(2, 0), 2);
  EXPECT_EQ(t->GetMaskAt(1, 1), 1);
  t->Draw(TRenderParams(0, 0, 1.0f, 1.0f, 0));
  EXPECT_EQ(Pixel(0, 0), kRed);
  EXPECT_EQ(Pixel(2, 0), kBlue);
  EXPECT_EQ(Pixel(0, 1), kBlue);
}

// A level picture is bounded by its number of cells, read from its header before it is decoded:
// a level of 320 x 240 loads, one of exactly the most cells loads, one cell row more is refused
// and logged.
TEST_F(TTextureTest, LevelPicturesAreBoundedByTheirCells) {
  WriteText("assets/levels/wide.png", BlankPalettedPngBytes(320, 240));
  WriteText("assets/levels/most.png", BlankPalettedPngBytes(2048, 512));
  WriteText("assets/levels/over.png", BlankPalettedPngBytes(1024, 1025));
  RefPtr<TTexture> wide = GetPalettedTexture("levels/wide");
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->GetWidth(), 320u);
  EXPECT_EQ(wide->GetHeight(), 240u);
  EXPECT_EQ(wide->GetPixelBytes().size(), 320u * 240u);
  RefPtr<TTexture> most = GetPalettedTexture("levels/most");
  ASSERT_TRUE(most);
  EXPECT_EQ(most->GetPixelBytes().size(), 2048u * 512u);
  EXPECT_FALSE(GetPalettedTexture("levels/over"));
  EXPECT_EQ(Log(), "cannot read image assets/levels/over.png: 1024 x 1025 is more than 1048576 cells\n");
}

TEST_F(TTextureTest, PalettedIndexPastPaletteRepeatsPreviousColour) {
  SDL_Surface* s = MakePaletted(3, 1, {{255, 0, 0, 255}, {0, 255, 0, 255}}, {2, 1, 2});
  WriteImage("odd.png", s);
  SDL_FreeSurface(s);
  RefPtr<TTexture> t = GetPalettedTexture("odd");
  ASSERT_TRUE(t);
  // The index itself is kept, so that a level picture's builder can refuse it.
  EXPECT_EQ(t->GetMaskAt(0, 0), 2);
  EXPECT_EQ(t->GetMaskAt(1, 0), 1);
  EXPECT_EQ(t->GetMaskAt(2, 0), 2);
  mTarget->Clear(9, 9, 9, 255);
  t->Draw(TRenderParams(0, 0, 1.0f, 1.0f, 0));
  EXPECT_EQ(Pixel(0, 0), (TestRgba{9, 9, 9, 255}));  // transparent black before the first
  EXPECT_EQ(Pixel(2, 0), kGreen);
}

TEST_F(TTextureTest, PictureWithoutPaletteIsRefused) {
  WriteSolidImage("truecolour.png", 2, 2, kRed);
  EXPECT_FALSE(GetPalettedTexture("truecolour"));
  EXPECT_NE(Log().find("picture assets/truecolour.png is not paletted"), std::string::npos);
}

TEST_F(TTextureTest, CreateTextureAccessModes) {
  struct Case {
    int access;
    int sdlAccess;
    Uint32 format;
  } cases[] = {
      {0, SDL_TEXTUREACCESS_STATIC, SDL_PIXELFORMAT_RGB888},
      {1, SDL_TEXTUREACCESS_STREAMING, SDL_PIXELFORMAT_ARGB8888},
      {2, SDL_TEXTUREACCESS_TARGET, SDL_PIXELFORMAT_RGB888},
      {7, SDL_TEXTUREACCESS_STATIC, SDL_PIXELFORMAT_RGB888},
  };
  for (const Case& c : cases) {
    RefPtr<TTexture> t = CreateTexture(5, 3, c.access);
    ASSERT_TRUE(t);
    Uint32 format = 0;
    int access = -1;
    SDL_QueryTexture(t->GetSdlTexture(), &format, &access, nullptr, nullptr);
    EXPECT_EQ(access, c.sdlAccess) << c.access;
    EXPECT_EQ(format, c.format) << c.access;
    EXPECT_EQ(t->GetWidth(), 5u);
    EXPECT_EQ(t->GetHeight(), 3u);
    EXPECT_EQ(GetTextureCache()->Find(t->GetName()).Get(), nullptr);
  }
}

TEST_F(TTextureTest, StreamingTextureKeepsUploadedAlpha) {
  RefPtr<TTexture> t = CreateTexture(2, 1, 1);
  ASSERT_TRUE(t);
  void* pixels = nullptr;
  int pitch = 0;
  ASSERT_TRUE(t->Lock(&pixels, &pitch, 0));
  EXPECT_TRUE(t->IsLocked());
  EXPECT_GE(pitch, 2);
  static_cast<uint32_t*>(pixels)[0] = 0xFFFF0000u;  // opaque red
  static_cast<uint32_t*>(pixels)[1] = 0x00FF0000u;  // transparent red
  t->Unlock();
  EXPECT_FALSE(t->IsLocked());
  mTarget->Clear(0, 0, 255, 255);
  t->Draw(TRenderParams(0, 0, 1.0f, 1.0f, 0));
  EXPECT_EQ(Pixel(0, 0), kRed);
  EXPECT_EQ(Pixel(1, 0), kBlue);

  TTexture empty;
  EXPECT_FALSE(empty.Lock(&pixels, &pitch, 0));
  EXPECT_FALSE(empty.IsLocked());
}

TEST_F(TTextureTest, DrawAlphaAndColourModulation) {
  WriteSolidImage("w.png", 2, 2, kWhite);
  RefPtr<TTexture> t = GetTexture("w");
  ASSERT_TRUE(t);
  TRenderParams params(0, 0, 0.0f, 1.0f, 0);
  t->Draw(params);
  params.mAlpha = -1.0f;
  t->Draw(params);
  EXPECT_EQ(mTarget->CountNot(kBlack), 0);

  params.mAlpha = 1.0f;
  params.mColorR = 1.2f;
  params.mColorG = -0.1f;
  params.mColorB = 0.5f;
  t->Draw(params);
  EXPECT_EQ(Pixel(0, 0), (TestRgba{255, 0, 127, 255}));
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetTextureColorMod(t->GetSdlTexture(), &r, &g, &b);
  EXPECT_EQ(r, 255);
  EXPECT_EQ(g, 0);
  EXPECT_EQ(b, 127);

  params.mBlendMode = 9;  // unknown: no blending
  params.mAlpha = 0.5f;
  t->ApplyRenderState(params);
  SDL_BlendMode mode;
  SDL_GetTextureBlendMode(t->GetSdlTexture(), &mode);
  EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
  Uint8 alpha = 0;
  SDL_GetTextureAlphaMod(t->GetSdlTexture(), &alpha);
  EXPECT_EQ(alpha, 127);
}

TEST_F(TTextureTest, DrawPlacesScalesClipsFlipsAndRotates) {
  // 4 x 2: left half red, right half green.
  SDL_Surface* s = MakeRgbaSurface(4, 2, kRed);
  for (int y = 0; y < 2; ++y)
    for (int x = 2; x < 4; ++x) PutRgba(s, x, y, kGreen);
  WriteImage("rg.png", s);
  SDL_FreeSurface(s);
  RefPtr<TTexture> t = GetTexture("rg");
  ASSERT_TRUE(t);

  // Translation and scale from the transform: 8 x 4 at (10, 20).
  TRenderParams p(10, 20, 1.0f, 2.0f, 0);
  t->Draw(p);
  EXPECT_EQ(Pixel(10, 20), kRed);
  EXPECT_EQ(Pixel(13, 23), kRed);
  EXPECT_EQ(Pixel(14, 20), kGreen);
  EXPECT_EQ(Pixel(17, 23), kGreen);
  EXPECT_EQ(Pixel(18, 20), kBlack);
  EXPECT_EQ(Pixel(10, 24), kBlack);
  EXPECT_EQ(Pixel(9, 20), kBlack);

  // Source rectangle: only the green half, at 1:1.
  mTarget->Clear(0, 0, 0, 255);
  TRenderParams src(0, 0, 1.0f, 1.0f, kRenderSourceRect);
  src.mSourceX = 2;
  src.mSourceW = 2;
  src.mSourceH = 2;
  t->Draw(src);
  EXPECT_EQ(Pixel(0, 0), kGreen);
  EXPECT_EQ(Pixel(1, 1), kGreen);
  EXPECT_EQ(Pixel(2, 0), kBlack);

  // Horizontal flip: green comes first.
  mTarget->Clear(0, 0, 0, 255);
  t->Draw(TRenderParams(0, 0, 1.0f, 1.0f, kRenderFlipHorizontal));
  EXPECT_EQ(Pixel(0, 0), kGreen);
  EXPECT_EQ(Pixel(3, 0), kRed);

  // A quarter turn about the top-left corner (no centre given) at (20, 20): the picture turns
  // clockwise, down-left of the point.
  mTarget->Clear(0, 0, 0, 255);
  TRenderParams r(20, 20, 1.0f, 2.0f, 0);
  r.mAngle = 1.5707964f;
  t->Draw(r);
  EXPECT_EQ(Pixel(17, 21), kRed);    // source (0..3, *) -> below the point, left of it
  EXPECT_EQ(Pixel(17, 26), kGreen);  // source (4..7) further down
  EXPECT_EQ(Pixel(21, 21), kBlack);

  // The same turn about the picture's centre (2, 1), given in source pixels.
  mTarget->Clear(0, 0, 0, 255);
  r.mFlags = kRenderCentreGiven;
  r.mCentreX = 2;
  r.mCentreY = 1;
  t->Draw(r);
  // The centre is (24, 22) on the target; the turned picture spans x 22..25, y 18..25.
  EXPECT_EQ(Pixel(23, 19), kRed);
  EXPECT_EQ(Pixel(23, 24), kGreen);
  EXPECT_EQ(Pixel(21, 22), kBlack);
  EXPECT_EQ(Pixel(26, 22), kBlack);
}

TEST_F(TTextureTest, TextureByNameSendsUnderscoreNamesToThePairLoader) {
  WriteSolidImage("ui_x.jpg", 2, 2, kBlue);
  WriteSolidImage("ui_x.png", 2, 2, TestRgba{100, 0, 0, 255});
  WriteSolidImage("plainname.png", 3, 3, kRed);
  RefPtr<TTexture> pair = GetTextureByName("ui_x", true);
  ASSERT_TRUE(pair);
  EXPECT_EQ(pair->GetAlphaPath(), "assets/ui_x.png");
  RefPtr<TTexture> single = GetTextureByName("plainname", true);
  ASSERT_TRUE(single);
  EXPECT_TRUE(single->GetAlphaPath().empty());
  // A '_' name that also has a '.' forms equal paths and fails.
  WriteSolidImage("a_b.png", 2, 2, kRed);
  EXPECT_FALSE(GetTextureByName("a_b.png", false));
}

// A copy pixel for pixel takes the nearest filter, which a software rasteriser runs far cheaper,
// and shows what the texture's own filter shows; any other copy keeps the texture's filter.
TEST_F(TTextureTest, PixelForPixelCopiesTakeTheNearestFilterAndShowTheSame) {
  SDL_Surface* s = MakeRgbaSurface(6, 4, kRed);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x)
      PutRgba(s, x, y,
              TestRgba{static_cast<uint8_t>(40 * x), static_cast<uint8_t>(60 * y),
                       static_cast<uint8_t>(90 + 20 * x), static_cast<uint8_t>(255 - 30 * ((x + y) % 3))});
  WriteImage("pattern.png", s);
  SDL_FreeSurface(s);
  // The game's textures are made with the smooth filter.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "2");
  RefPtr<TTexture> t = GetTexture("pattern");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
  ASSERT_TRUE(t);
  SDL_Texture* sdl = t->GetSdlTexture();
  SDL_ScaleMode made = SDL_ScaleModeNearest;
  ASSERT_EQ(SDL_GetTextureScaleMode(sdl, &made), 0);
  ASSERT_NE(made, SDL_ScaleModeNearest);

  struct Case {
    const char* name;
    float x, y, scale, rendererScale;
    bool pixelForPixel;
  };
  const std::vector<Case> cases = {
      {"at a whole pixel", 10, 12, 1.0f, 1.0f, true},
      {"between pixels", 10.5f, 12.25f, 1.0f, 1.0f, false},
      {"scaled", 10, 12, 2.5f, 1.0f, false},
      {"under a renderer scale", 10, 12, 1.0f, 1.7f, false},
      {"again at a whole pixel", 3, 4, 1.0f, 1.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_RenderSetScale(mTarget->Get(), c.rendererScale, c.rendererScale);
    mTarget->Clear(0, 0, 0, 255);
    t->Draw(TRenderParams(c.x, c.y, 1.0f, c.scale, 0));
    SDL_ScaleMode used = made;
    SDL_GetTextureScaleMode(sdl, &used);
    EXPECT_EQ(used, c.pixelForPixel ? SDL_ScaleModeNearest : made);
    std::vector<TestRgba> drawn;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) drawn.push_back(Pixel(x, y));
    // The same copy under the texture's own filter.
    mTarget->Clear(0, 0, 0, 255);
    SDL_SetTextureScaleMode(sdl, made);
    // The rectangles the draw handed to SDL (on the software renderer its edges are rounded to
    // whole pixels).
    SDL_Rect source = GetLastCopy().src;
    SDL_FRect destination = GetLastCopy().dst;
    EXPECT_EQ(source.w, 6);
    EXPECT_EQ(source.h, 4);
    SDL_RenderCopyF(mTarget->Get(), sdl, &source, &destination);
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        differing += Pixel(x, y) == drawn[static_cast<size_t>(y * kWidth + x)] ? 0 : 1;
    EXPECT_EQ(differing, 0);
  }
  SDL_RenderSetScale(mTarget->Get(), 1.0f, 1.0f);

  // A turned copy keeps the texture's filter after a copy pixel for pixel.
  t->Draw(TRenderParams(10, 12, 1.0f, 1.0f, 0));
  TRenderParams turned(10, 12, 1.0f, 1.0f, 0);
  turned.mAngle = 0.3f;
  t->Draw(turned);
  SDL_ScaleMode used = SDL_ScaleModeNearest;
  SDL_GetTextureScaleMode(sdl, &used);
  EXPECT_EQ(used, made);
}

// A copy scaled below a pixel, as the cells of a big picture seen whole are, is left out where
// SDL's software renderer would draw nothing of it, and shows exactly what SDL shows of the same
// copy everywhere else: tinted, faded and blended, at every place along a pixel and under the
// renderer's scale.
TEST_F(TTextureTest, CopiesBelowAPixelShowWhatSdlShowsOfThem) {
  SDL_Surface* s = MakeRgbaSurface(26, 26, TestRgba{200, 120, 60, 200});
  for (int i = 0; i < 26; ++i) PutRgba(s, i, i, TestRgba{255, 255, 255, 255});
  WriteImage("cell.png", s);
  SDL_FreeSurface(s);
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "2");
  RefPtr<TTexture> t = GetTexture("cell");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
  ASSERT_TRUE(t);
  SDL_Texture* sdl = t->GetSdlTexture();
  auto screen = [this] {
    std::vector<TestRgba> pixels;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  int drawnSomething = 0, drawnNothing = 0;
  for (float rendererScale : {1.0f, 0.7f, 1.7f})
    for (float scale : {0.01f, 0.03f, 0.05f, 0.08f})
      for (int step = 0; step < 10; ++step) {
        const float x = 10.0f + 0.1f * static_cast<float>(step), y = 20.0f + 0.13f * static_cast<float>(step);
        SCOPED_TRACE("renderer scale " + std::to_string(rendererScale) + ", scale " + std::to_string(scale) +
                     ", at " + std::to_string(x) + "," + std::to_string(y));
        TRenderParams params(x, y, 1.0f, scale, 0);
        params.mColorR = 0.5f;
        params.mColorG = 0.8f;
        params.mAlpha = 0.7f;
        SDL_RenderSetScale(mTarget->Get(), rendererScale, rendererScale);
        mTarget->Clear(30, 40, 50, 255);
        const std::vector<TestRgba> before = screen();
        t->Draw(params);
        const std::vector<TestRgba> drawn = screen();
        // The same copy straight through SDL: the rectangles the draw handed on, the same state.
        mTarget->Clear(30, 40, 50, 255);
        const SDL_Rect source = GetLastCopy().src;
        const SDL_FRect destination = GetLastCopy().dst;
        SDL_RenderCopyF(mTarget->Get(), sdl, &source, &destination);
        EXPECT_TRUE(drawn == screen());
        (drawn == before ? drawnNothing : drawnSomething) += 1;
      }
  SDL_RenderSetScale(mTarget->Get(), 1.0f, 1.0f);
  // Both kinds of copies were seen.
  EXPECT_GT(drawnSomething, 10);
  EXPECT_GT(drawnNothing, 10);
}

}  // namespace

namespace {

// A picture whose every pixel has a colour of its own: (x, y) is rgb(4x, 4y, 200).
SDL_Surface* MakeGradient(int w, int h) {
  SDL_Surface* s = MakeRgbaSurface(w, h, kBlack);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      PutRgba(s, x, y, TestRgba{static_cast<uint8_t>(4 * x), static_cast<uint8_t>(4 * y), 200, 255});
  return s;
}

TestRgba GradientAt(int x, int y) {
  return TestRgba{static_cast<uint8_t>(4 * x), static_cast<uint8_t>(4 * y), 200, 255};
}

}  // namespace

// SDL's software renderer scales a copy whole into a scratch picture of the full scaled size
// before it cuts it to the target (24,000 pixels square for a 48-pixel picture at 500): such a
// copy is worked out for the target's pixels only, and still shows the right ones, mirrored or
// turned.
TEST_F(TTextureTest, ScaledTurnedAndFlippedCopiesCostInStepWithTheTarget) {
  SDL_Surface* s = MakeGradient(48, 48);
  WriteImage("gradient.png", s);
  SDL_FreeSurface(s);
  RefPtr<TTexture> t = GetTexture("gradient");
  ASSERT_TRUE(t);

  struct Case {
    const char* name;
    float scale;
    uint32_t flags;
    float degrees;
    // The source pixel whose image lies under the target's middle.
    int sourceX, sourceY;
  };
  // The picture's pixel (20, 30) is placed over the target's middle.
  const std::vector<Case> cases = {
      {"scaled by 500", 500.0f, 0, 0.0f, 20, 30},
      {"scaled by -500", -500.0f, 0, 0.0f, 20, 30},
      {"flipped left to right", 500.0f, kRenderFlipHorizontal, 0.0f, 47 - 20, 30},
      {"flipped upside down", 500.0f, kRenderFlipVertical, 0.0f, 20, 47 - 30},
      {"flipped both ways", 500.0f, kRenderFlipHorizontal | kRenderFlipVertical, 0.0f, 47 - 20, 47 - 30},
      {"turned", 500.0f, 0, 30.0f, 20, 30},
      {"turned and flipped", 500.0f, kRenderFlipHorizontal, 135.0f, 47 - 20, 30},
      {"scaled by 40", 40.0f, 0, 0.0f, 20, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float size = std::fabs(c.scale);
    // The middle of the source pixel, and the centre of turning, at the target's middle.
    TRenderParams params(kWidth / 2.0f - 20.5f * size, kHeight / 2.0f - 30.5f * size, 1.0f, c.scale, c.flags);
    if (c.degrees != 0.0f) {
      params.mAngle = c.degrees / 57.29577951308232f;
      params.mFlags |= kRenderCentreGiven;
      // Turned about the middle of the place of pixel 20 (flipped, pixel 27 shows there).
      params.mCentreX = 20.5f;
      params.mCentreY = 30.5f;
      params.mTransform.SetTranslation(kWidth / 2.0f - params.mCentreX * size,
                                       kHeight / 2.0f - params.mCentreY * size);
    }
    mTarget->Clear(0, 0, 0, 255);
    ResetLastCopy();
    t->Draw(params);
    const TCopyRecord& copy = GetLastCopy();
    ASSERT_EQ(copy.copies, 1);
    // Worked out for the target's pixels alone: one copy of the whole picture.
    EXPECT_LE(copy.largest, kWidth * kHeight);
    EXPECT_EQ(copy.src.w, 48);
    EXPECT_EQ(copy.src.h, 48);
    EXPECT_EQ(Pixel(kWidth / 2, kHeight / 2), GradientAt(c.sourceX, c.sourceY));
    if (c.degrees == 0.0f && size >= 500.0f) {
      // One source pixel covers the whole target.
      EXPECT_EQ(mTarget->CountNot(GradientAt(c.sourceX, c.sourceY)), 0);
    }
  }

  // A copy that cannot reach the target is not handed over at all; one inside it is not cut.
  ResetLastCopy();
  t->Draw(TRenderParams(-100000.0f, 10.0f, 1.0f, 500.0f, 0));
  EXPECT_EQ(GetLastCopy().copies, 0);
  t->Draw(TRenderParams(4.0f, 6.0f, 1.0f, 0.5f, 0));
  EXPECT_EQ(GetLastCopy().copies, 1);
  EXPECT_EQ(GetLastCopy().src.w, 48);
  EXPECT_EQ(GetLastCopy().src.h, 48);
}

// A copy crossing the target's edges shows the pixels the whole copy would: the same source pixels
// land on the same target pixels, under either filter, mirrored or not, with or without a clip or
// a viewport.
TEST_F(TTextureTest, CopiesCrossingTheTargetShowThePixelsOfTheWholeCopy) {
  SDL_Surface* s = MakeGradient(24, 20);
  WriteImage("gradient.png", s);
  SDL_FreeSurface(s);
  struct Case {
    const char* name;
    const char* filter;  // SDL's scale quality hint
    float x, y, scale;
    uint32_t flags;
    bool clip, viewport;
    float degrees = 0.0f;
  };
  const std::vector<Case> cases = {
      {"smooth, over the top left corner", "2", -23.0f, -31.0f, 4.0f, 0, false, false},
      {"smooth, over the bottom right corner", "2", 17.0f, 9.0f, 8.0f, 0, false, false},
      {"smooth, across the whole target", "2", -40.0f, -52.0f, 8.0f, 0, false, false},
      {"nearest, across the whole target", "0", -40.0f, -52.0f, 8.0f, 0, false, false},
      {"smooth, flipped", "2", -23.0f, -31.0f, 4.0f, kRenderFlipHorizontal, false, false},
      {"smooth, flipped both ways", "2", -40.0f, -12.0f, 8.0f, kRenderFlipHorizontal | kRenderFlipVertical,
       false, false},
      {"smooth, under a clip", "2", -23.0f, -31.0f, 4.0f, 0, true, false},
      {"smooth, in a viewport", "2", -23.0f, -31.0f, 4.0f, 0, false, true},
      {"smooth, doubled", "2", -6.0f, -8.0f, 2.0f, kRenderFlipVertical, false, false},
      {"smooth, turned about a corner off the target", "2", -23.0f, -31.0f, 8.0f, 0, false, false, 30.0f},
      {"smooth, turned back", "2", -23.0f, -31.0f, 8.0f, 0, false, false, -50.0f},
      {"nearest, turned and flipped", "0", -40.0f, -52.0f, 8.0f, kRenderFlipHorizontal, false, false, 100.0f},
      {"smooth, forty times, a gradient over the target", "2", -390.0f, -250.0f, 40.0f, 0, false, false},
      {"smooth, forty times, flipped, in a viewport", "2", -390.0f, -250.0f, 40.0f, kRenderFlipHorizontal, false,
       true},
  };
  SDL_Renderer* renderer = mTarget->Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, c.filter);
    TTexture t("gradient");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
    ASSERT_TRUE(t.GetSdlTexture());
    auto state = [&]() {
      const SDL_Rect clip = {5, 7, 40, 30};
      SDL_RenderSetClipRect(renderer, c.clip ? &clip : nullptr);
      const SDL_Rect viewport = {6, 10, 50, 40};
      SDL_RenderSetViewport(renderer, c.viewport ? &viewport : nullptr);
    };
    mTarget->Clear(0, 0, 0, 255);
    state();
    ResetLastCopy();
    TRenderParams params(c.x, c.y, 1.0f, c.scale, c.flags);
    params.mAngle = c.degrees / 57.29577951308232f;
    t.Draw(params);
    std::vector<TestRgba> drawn;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) drawn.push_back(Pixel(x, y));
    // The whole copy, as SDL draws it.
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderSetViewport(renderer, nullptr);
    mTarget->Clear(0, 0, 0, 255);
    state();
    const SDL_Rect source = {0, 0, 24, 20};
    const SDL_FRect destination = {c.x, c.y, 24 * c.scale, 20 * c.scale};
    int flip = SDL_FLIP_NONE;
    if (c.flags & kRenderFlipHorizontal) flip |= SDL_FLIP_HORIZONTAL;
    if (c.flags & kRenderFlipVertical) flip |= SDL_FLIP_VERTICAL;
    const SDL_FPoint corner = {0.0f, 0.0f};
    if (flip == SDL_FLIP_NONE && c.degrees == 0.0f)
      SDL_RenderCopyF(renderer, t.GetSdlTexture(), &source, &destination);
    else
      // The angle the draw turns by, from the radians it was given.
      SDL_RenderCopyExF(renderer, t.GetSdlTexture(), &source, &destination,
                        static_cast<double>(params.mAngle) * static_cast<double>(57.29577951308232f), &corner,
                        static_cast<SDL_RendererFlip>(flip));
    int differing = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        differing += Pixel(x, y) == drawn[static_cast<size_t>(y * kWidth + x)] ? 0 : 1;
    EXPECT_EQ(differing, 0);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderSetViewport(renderer, nullptr);
  }
}

// Past a few times the target's size, SDL's software renderer scales a copy whole into a scratch
// picture, so its cost grows with the square of the scale (a 2 x 1 picture at 10,000: 28 s and
// 1.5 GB). Such a copy is drawn per source pixel, each cut to the target: at scales where SDL is
// still cheap, the target shows exactly what SDL's own whole copy shows, flipped or not, under
// either filter where one source pixel spans the target along the axis, and under the nearest
// filter wherever source pixels meet on the target.
TEST_F(TTextureTest, CopiesFarLargerThanTheTargetShowWhatSdlsWholeCopyShows) {
  struct Case {
    const char* name;
    const char* filter;  // SDL's scale quality hint
    int w, h;            // the picture: a different colour per pixel
    float x, y, scale;
    uint32_t flags;
    int most;    // the largest part handed to SDL, in pixels
    bool meets;  // source pixels meet on the target
  };
  const std::vector<Case> cases = {
      {"nearest, four pixels meeting on the target", "0", 2, 2, -270.0f, -260.0f, 300.0f, 0, 70 * 70, true},
      {"nearest, flipped both ways", "0", 2, 2, -270.0f, -260.0f, 300.0f,
       kRenderFlipHorizontal | kRenderFlipVertical, 70 * 70, true},
      {"nearest, three rows, the target inside the middle one", "0", 1, 3, -100.0f, -420.0f, 500.0f, 0,
       70 * 70, false},
      {"nearest, three by two, flipped upside down", "0", 3, 2, -700.0f, -300.0f, 350.0f, kRenderFlipVertical,
       70 * 70, true},
      {"smooth, a picture one pixel high", "2", 1, 1, -600.0f, -200.0f, 1000.0f, 0, 70 * 70, false},
      {"smooth, the target in the outer half of a corner pixel", "2", 2, 2, -40.0f, -30.0f, 500.0f, 0,
       70 * 70, false},
      {"smooth, flipped, the target in the outer half of a corner pixel", "2", 3, 2, -1400.0f, -30.0f, 500.0f,
       kRenderFlipHorizontal, 70 * 70, false},
  };
  SDL_Renderer* renderer = mTarget->Get();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SDL_Surface* picture = MakeRgbaSurface(c.w, c.h, kBlack);
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x)
        PutRgba(picture, x, y,
                {static_cast<uint8_t>(40 + 100 * x), static_cast<uint8_t>(30 + 70 * y), 200, 255});
    WriteImage("pixels.png", picture);
    SDL_FreeSurface(picture);
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, c.filter);
    TTexture t("pixels");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, nullptr);
    ASSERT_TRUE(t.GetSdlTexture());

    mTarget->Clear(0, 0, 0, 255);
    ResetLastCopy();
    t.Draw(TRenderParams(c.x, c.y, 1.0f, c.scale, c.flags));
    const TCopyRecord copy = GetLastCopy();
    EXPECT_GE(copy.copies, 1);
    EXPECT_LE(copy.largest, c.most);
    std::vector<TestRgba> drawn;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) drawn.push_back(Pixel(x, y));

    // SDL's own whole copy.
    mTarget->Clear(0, 0, 0, 255);
    const SDL_Rect source = {0, 0, c.w, c.h};
    const SDL_FRect destination = {c.x, c.y, c.w * c.scale, c.h * c.scale};
    int flip = SDL_FLIP_NONE;
    if (c.flags & kRenderFlipHorizontal) flip |= SDL_FLIP_HORIZONTAL;
    if (c.flags & kRenderFlipVertical) flip |= SDL_FLIP_VERTICAL;
    const SDL_FPoint corner = {0.0f, 0.0f};
    if (flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(renderer, t.GetSdlTexture(), &source, &destination);
    else
      SDL_RenderCopyExF(renderer, t.GetSdlTexture(), &source, &destination, 0.0, &corner,
                        static_cast<SDL_RendererFlip>(flip));
    int differing = 0, colours = 0;
    TestRgba first = Pixel(0, 0);
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        differing += Pixel(x, y) == drawn[static_cast<size_t>(y * kWidth + x)] ? 0 : 1;
        colours += Pixel(x, y) == first ? 0 : 1;
      }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(colours > 0, c.meets);
  }
}
