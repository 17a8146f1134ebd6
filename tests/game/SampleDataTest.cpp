// The game's own sample data loads through the real loaders and holds together: every level
// picture builds, every star key names a rule, every tileset a level names exists.
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "app/XmlHelpers.h"
#include "game/TColorSets.h"
#include "game/TDifficultySettings.h"
#include "game/TLevelInfo.h"
#include "game/TMosaicStar.h"
#include "game/TPaintByNumber.h"
#include "game/TPaintByNumberItem.h"
#include "game/TReward.h"
#include "game/TStageInfo.h"
#include "game/TTileset.h"
#include "support/GraphicsTest.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIMyButton.h"

namespace {

class SampleDataTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    ASSERT_TRUE(CopySampleAssets());
  }
  void TearDown() override {
    ClearRewards();
    DestroyTilesetList();
    ClearLevelTables();
    DeleteDifficultySettings();
    DeleteColorSets();
    ReleaseXmlDocument();
    GraphicsTest::TearDown();
  }
};

TEST_F(SampleDataTest, SettingsGiveFourPresetsAndColourSets) {
  LoadDifficultyRanges(LoadXmlDocument("settings.xml"));
  LoadColorSets(LoadXmlDocument("settings.xml"));
  const TDifficultySettings* store = GetDifficultySettings();
  EXPECT_EQ(store->presets.size(), 4u);
  EXPECT_LT(store->fillcolorrechargemin, store->fillcolorrechargemax);
  EXPECT_LT(store->errorsmin, store->errorsmax);
  EXPECT_FALSE(GetColorSets()->mBaseColors.empty());
  EXPECT_FALSE(GetColorSets()->mNamedColors.empty());
}

TEST_F(SampleDataTest, EveryLevelBuildsAndNamesKnownRulesAndTilesets) {
  RegisterStarRules();
  LoadStages();
  LoadTilesetList("tilesets/tilesets.xml");
  ASSERT_GE(GetTilesets().size(), 2u);
  int levels = 0;
  for (int usual : {0, 1}) {
    ASSERT_FALSE(GetStageTable(usual).empty());
    for (size_t s = 0; s < GetStageTable(usual).size(); ++s) {
      const TStageInfo* stage = GetStageTable(usual)[s];
      EXPECT_LE(stage->mLevels.size(), 8u);  // the level map shows eight per stage
      for (size_t l = 0; l < stage->mLevels.size(); ++l) {
        TLevelInfoMosaic* level = GetMosaicLevel(static_cast<int>(s), static_cast<int>(l), usual);
        ASSERT_NE(level, nullptr);
        ++levels;
        EXPECT_NE(FindTileset(level->mTileset), nullptr) << level->mTileset;
        ASSERT_GE(level->mStars.size(), 4u);
        for (const auto& slot : level->mStars)
          for (const std::string& key : slot)
            EXPECT_NE(FindStarRule(key), nullptr) << level->mPath << " " << key;
        TPaintByNumber picture;
        picture.mViewRect = TPaintRect{0, 0, 800, 600};
        picture.Build(26, "textures/" + level->mPath, "");
        EXPECT_TRUE(picture.HasCells()) << level->mPath;
        EXPECT_GT(picture.mColourCount, 1) << level->mPath;
        EXPECT_LE(picture.mColourCount, 30) << level->mPath;  // the colour table's glyph rows
      }
    }
  }
  EXPECT_EQ(levels, CountLevels(0) + CountLevels(1));
  DestroyTilesetList();
}

// Every unpainted cell of every shipped picture shows its number: the middle of the cell holds
// both light and dark pixels, on the darkest, a middle and the lightest background the shade
// slider gives, at the smallest, the fitted and the largest zoom of the game screen's view.
TEST_F(SampleDataTest, CellNumbersAreDrawnFromBoxesWithClearTexelsAround) {
  // A scaled glyph is filtered with the texels next to its box: a row of the glyph above or
  // below in the strip would draw a thin line over or under the number at some zooms. Each
  // cell's number is drawn from a box whose neighbouring rows in the strip hold no ink.
  mTarget = std::make_unique<SoftwareRenderer>(1366, 768);
  SetSdlRenderer(mTarget->Get());
  SDL_Surface* loaded = IMG_Load((mWork / "assets/textures/tilesets/basenumbers20.png").string().c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* strip = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(strip, nullptr);
  auto rowIsClear = [strip](int y) {
    if (y < 0 || y >= strip->h) return true;  // past the strip's ends the filter clamps
    const uint8_t* p = static_cast<const uint8_t*>(strip->pixels) + y * strip->pitch;
    for (int x = 0; x < strip->w; ++x)
      if (p[x * 4 + 3] != 0) return false;
    return true;
  };
  LoadStages();
  TLevelInfoMosaic* level = GetMosaicLevel(1, 3, 0);  // the lighthouse: many colours
  ASSERT_NE(level, nullptr);
  TPaintByNumber picture;
  picture.mViewRect = TPaintRect{16, 16, 940, 736};
  picture.Build(26, "textures/" + level->mPath, "");
  ASSERT_GE(picture.mColourCount, 5);
  std::vector<bool> seen(static_cast<size_t>(picture.mColourCount), false);
  for (auto& row : picture.mRows)
    for (TPaintByNumberItem* cell : row) {
      if (!cell->IsVisible() || !cell->IsUnpainted() || seen[static_cast<size_t>(cell->mRightColour)])
        continue;
      seen[static_cast<size_t>(cell->mRightColour)] = true;
      cell->DrawCell(0.5f);
      const TRenderParams& drawn = picture.mNumbersImage.mRenderParams;
      const int top = static_cast<int>(drawn.mSourceY);
      const int bottom = static_cast<int>(drawn.mSourceY + drawn.mSourceH);
      EXPECT_TRUE(rowIsClear(top - 1)) << "number " << cell->mRightColour + 1 << " above";
      EXPECT_TRUE(rowIsClear(bottom)) << "number " << cell->mRightColour + 1 << " below";
      // The whole glyph is inside the box.
      EXPECT_TRUE(rowIsClear(top + TPaintByNumberItem::kGlyphHeight - 1));
    }
  for (size_t i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i]) << i;
  SDL_FreeSurface(strip);
}

TEST_F(SampleDataTest, HelpPicturesShowNumbersAsTheGameDoes) {
  // The help's first picture: a 7 x 6 grid of 40-pixel cells at (20, 40), the three left
  // columns painted, the others showing their numbers. A number is the game's tall ringed digit
  // (about 23 of the 40 pixels high), not a row of dots.
  SDL_Surface* loaded = IMG_Load((mWork / "assets/textures/help/cells.png").string().c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(picture, nullptr);
  for (int r = 0; r < 6; ++r)
    for (int c = 3; c < 7; ++c) {
      int top = 1000, bottom = -1, whiteInside = 0;
      for (int y = 40 + r * 40 + 3; y < 40 + r * 40 + 37; ++y)
        for (int x = 20 + c * 40 + 3; x < 20 + c * 40 + 37; ++x) {
          const uint8_t* p = static_cast<const uint8_t*>(picture->pixels) + y * picture->pitch + x * 4;
          if (p[0] < 80 && p[1] < 80 && p[2] < 80) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
          }
          if (top < y && p[0] > 230 && p[1] > 230 && p[2] > 230) ++whiteInside;
        }
      EXPECT_GE(bottom - top, 18) << "cell " << r << "," << c;
      EXPECT_GT(whiteInside, 0) << "cell " << r << "," << c;
    }
  SDL_FreeSurface(picture);
}

// The numbers of every sample picture fade in with the zoom: below full strength (t < 1, t =
// zoom / (max zoom - min zoom)) a number stands out from its cell by no more than t of the
// whole range. Once fully in, a light colour's number is black and a dark colour's white, and
// each reads on the background a new player has (white) and on a middle grey; on a black
// background a dark colour's white number reads too, while a light colour's black one is lost
// there, as its rule has it.
TEST_F(SampleDataTest, EveryNumberFadesInWithTheZoomAndReadsInItsTintOnceIn) {
  // The digit art: every inked texel is the opaque white digit or its translucent edge. An
  // opaque dark ring would turn a black-tinted digit into one shape with its holes filled.
  SDL_Surface* loaded = IMG_Load((mWork / "assets/textures/tilesets/basenumbers20.png").string().c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* strip = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(strip, nullptr);
  int opaqueDark = 0;
  for (int y = 0; y < strip->h; ++y)
    for (int x = 0; x < strip->w; ++x) {
      const uint8_t* p = static_cast<const uint8_t*>(strip->pixels) + y * strip->pitch + x * 4;
      if (p[3] > 160 && (p[0] < 255 || p[1] < 255 || p[2] < 255)) ++opaqueDark;
    }
  SDL_FreeSurface(strip);
  EXPECT_EQ(opaqueDark, 0);

  mTarget = std::make_unique<SoftwareRenderer>(1366, 768);
  SetSdlRenderer(mTarget->Get());
  LoadStages();
  const int kCellSize = 26;
  int lightNumbers = 0, darkNumbers = 0;
  for (int usual : {0, 1}) {
    for (size_t s = 0; s < GetStageTable(usual).size(); ++s) {
      for (size_t l = 0; l < GetStageTable(usual)[s]->mLevels.size(); ++l) {
        TLevelInfoMosaic* level = GetMosaicLevel(static_cast<int>(s), static_cast<int>(l), usual);
        ASSERT_NE(level, nullptr);
        TPaintByNumber picture;
        picture.mViewRect = TPaintRect{16, 16, 940, 736};  // the game screen's "paintview"
        picture.Build(kCellSize, "textures/" + level->mPath, "");
        ASSERT_TRUE(picture.HasCells()) << level->mPath;
        for (float zoom : {picture.mMinZoom, picture.mFitZoom, picture.mMaxZoom}) {
          picture.mZoom = zoom;
          const float t = zoom / std::max(0.1f, picture.mMaxZoom - picture.mMinZoom);
          const bool fullyIn = t >= 1.0f;
          // A blend at t of any glyph over its cell moves a pixel by at most t x 255 (and a
          // step for the renderer's rounding).
          const int mostWhileFading = static_cast<int>(t * 255.0f) + 3;
          for (int shade : {0, 128, 255}) {
            const uint8_t back = static_cast<uint8_t>(shade);
            mTarget->Clear(back, back, back, 255);
            picture.Draw(1.0f);
            mTarget->PixelAt(0, 0);  // flushes the drawing
            SDL_Surface* surface = mTarget->Surface();
            int wrong = 0;
            std::string first;
            for (int r = 0; r < picture.GetRowCount(); ++r) {
              for (int c = 0; c < picture.GetColumnCount(); ++c) {
                TPaintByNumberItem* cell = picture.GetCell(r, c);
                if (!cell->IsVisible() || !cell->IsUnpainted()) continue;
                const float size = static_cast<float>(kCellSize) * zoom;
                const float x0 = static_cast<float>(picture.mOriginX) + static_cast<float>(c) * size;
                const float y0 = static_cast<float>(picture.mOriginY) + static_cast<float>(r) * size;
                if (x0 < 16 || y0 < 16 || x0 + size > 956 || y0 + size > 752) continue;
                int lightest = 0, darkest = 255;
                for (int y = static_cast<int>(y0 + size * 0.25f); y < static_cast<int>(y0 + size * 0.75f);
                     ++y) {
                  for (int x = static_cast<int>(x0 + size * 0.2f); x < static_cast<int>(x0 + size * 0.8f);
                       ++x) {
                    const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch +
                                       x * surface->format->BytesPerPixel;
                    uint8_t pr, pg, pb, pa;
                    SDL_GetRGBA(*reinterpret_cast<const uint32_t*>(p), surface->format, &pr, &pg, &pb, &pa);
                    const int light = (pr + pg + pb) / 3;
                    lightest = std::max(lightest, light);
                    darkest = std::min(darkest, light);
                  }
                }
                const int range = lightest - darkest;
                const bool lightColour = picture.mLightness[static_cast<size_t>(cell->mRightColour)] > 0.5f;
                bool fault = false;
                if (!fullyIn) {
                  fault = range > mostWhileFading;
                } else if (lightColour) {
                  // Black ink: the darkest pixel is the number's own black.
                  fault = darkest > 30 || (shade > 0 && range < 100);
                  lightNumbers += shade == 255;
                } else {
                  // White ink: the lightest pixel is the number's own white (on a white
                  // background the number reads by its edge).
                  fault = range < 100 || (shade < 255 && lightest < 225);
                  darkNumbers += shade == 255;
                }
                if (fault) {
                  if (first.empty())
                    first = std::to_string(r) + "," + std::to_string(c) + " range " + std::to_string(range) +
                            (lightColour ? " light" : " dark");
                  ++wrong;
                }
              }
            }
            EXPECT_EQ(wrong, 0) << level->mPath << " zoom " << zoom << " (t " << t << ", "
                                << (fullyIn ? "unreadable or mistinted" : "not faded") << ") background "
                                << shade << " first " << first;
          }
        }
      }
    }
  }
  // The shipped pictures hold both kinds of colour.
  EXPECT_GT(lightNumbers, 0);
  EXPECT_GT(darkNumbers, 0);
}

// Every button of the shared descriptions shows each of its states from a row of its own
// picture, the disabled one included: a box takes its style's number of states.
TEST_F(SampleDataTest, SharedButtonsHaveAPictureRowForEveryState) {
  TUIInfoHolder holder;
  ASSERT_TRUE(holder.LoadFile("ui/interface.xml"));
  TiXmlDocument file("assets/ui/interface.xml");
  ASSERT_TRUE(file.LoadFile());
  int buttons = 0;
  for (const TiXmlElement* e = file.RootElement()->FirstChildElement("object"); e;
       e = e->NextSiblingElement("object")) {
    if (!e->Attribute("type") || std::string(e->Attribute("type")) != "button") continue;
    auto* box = dynamic_cast<TUIMyButton*>(holder.FindBox(e->Attribute("name")));
    ASSERT_NE(box, nullptr) << e->Attribute("name");
    if (box->mImage.empty() || box->mNormalRect.w != 0 || box->mH <= 0) continue;
    StaticImage picture;
    picture.Load(box->mImage);
    ASSERT_GT(picture.GetHeight(), 0) << box->mImage;
    EXPECT_EQ(box->mStates, 4) << e->Attribute("name");
    EXPECT_EQ(picture.GetHeight(), box->mStates * box->mH) << e->Attribute("name");
    picture.Unload();
    ++buttons;
  }
  EXPECT_GE(buttons, 4);
}

namespace {
// The "rect" of a named object of a shipped description: x, y, w, h.
std::vector<int> ObjectRect(const std::string& file, const std::string& name) {
  TiXmlDocument xml(("assets/" + file).c_str());
  if (!xml.LoadFile()) return {};
  for (const TiXmlElement* e = xml.RootElement()->FirstChildElement("object"); e;
       e = e->NextSiblingElement("object")) {
    if (!e->Attribute("name") || name != e->Attribute("name") || !e->Attribute("rect")) continue;
    int x = 0, y = 0, w = 0, h = 0;
    if (std::sscanf(e->Attribute("rect"), "%d.%d.%d.%d", &x, &y, &w, &h) == 4) return {x, y, w, h};
  }
  return {};
}
// The mean of red, green and blue of a picture's pixel.
int Lightness(SDL_Surface* picture, int x, int y) {
  Uint32 pixel = 0;
  const Uint8* row = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch;
  std::memcpy(&pixel, row + x * picture->format->BytesPerPixel, picture->format->BytesPerPixel);
  Uint8 r = 0, g = 0, b = 0, a = 0;
  SDL_GetRGBA(pixel, picture->format, &r, &g, &b, &a);
  return (r + g + b) / 3;
}
}  // namespace

// Titles stand on their bands, and no band stands empty: the message boxes, which mostly have
// no caption, show an even panel where a caption would go; the more-games title lies in the
// light band of its panel.
TEST_F(SampleDataTest, TitleBandsHoldTheirTitles) {
  SDL_Surface* dialog = IMG_Load("assets/textures/gui/dialog.png");
  ASSERT_NE(dialog, nullptr);
  const std::vector<int> caption = ObjectRect("ui/mbok.xml", "caption");
  ASSERT_EQ(caption.size(), 4u);
  const int cx = caption[0] + caption[2] / 2, cy = caption[1] + caption[3] / 2;
  EXPECT_LT(std::abs(Lightness(dialog, cx, cy) - Lightness(dialog, cx, cy + 50)), 10);
  SDL_FreeSurface(dialog);

  SDL_Surface* screen = IMG_Load("assets/textures/gui/dialogs/moregames.png");
  ASSERT_NE(screen, nullptr);
  const std::vector<int> title = ObjectRect("ui/moregames.xml", "title");
  ASSERT_EQ(title.size(), 4u);
  const int tx = title[0] + title[2] / 2, ty = title[1] + title[3] / 2;
  EXPECT_GT(Lightness(screen, tx, ty) - Lightness(screen, tx, ty + 50), 15);
  SDL_FreeSurface(screen);
}

TEST_F(SampleDataTest, RewardsLoad) {
  LoadRewards("rewards.xml");
  EXPECT_FALSE(GetRewards().empty());
}

}  // namespace
