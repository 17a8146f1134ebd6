// Frames on windows of other sizes than the design's, where the 1366 x 768 design is stretched
// over the window, each axis with its own scale. The game is started for real on the shipped data;
// the same frame (nothing updated in between) is drawn whole at the design's size and at the
// stretched size, and the stretched frame is compared with the design's frame scaled down to it.
// Where two drawings meet at a rectangle's edge (a clip, a fill, a copy of a kept picture), a
// pixel's rounding can leave a line of one drawing's neighbour showing: such a line differs from
// both lines beside it, which the scaled-down frame does not.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ScreensTestKit.h"
#include "app/TRenderer.h"
#include "game/screens/TMainMenu.h"
#include "game/screens/TRoomWindow.h"
#include "game/screens/TSelectUserWindow.h"
#include "game/screens/TSimpleTextSelected.h"
#include "scene/kinds/TCloudsObject.h"
#include "widgets/TUIInfoHolder.h"

namespace {

struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + x]; }
};

// The largest difference of one colour channel.
int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int c = 0; c < 3; ++c)
    d = std::max(d,
                 std::abs(static_cast<int>((a >> (8 * c)) & 0xFF) - static_cast<int>((b >> (8 * c)) & 0xFF)));
  return d;
}

// The design's frame scaled to width x height as a scaled copy is (SDL's linear filter).
Shot ScaledDown(Shot design, int width, int height) {
  Shot out;
  out.width = width;
  out.height = height;
  out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(design.pixels.data(), design.width, design.height,
                                                         32, design.width * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(out.pixels.data(), width, height, 32, width * 4,
                                                       SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = from && to ? SDL_CreateSoftwareRenderer(to) : nullptr;
  SDL_Texture* texture = renderer ? SDL_CreateTextureFromSurface(renderer, from) : nullptr;
  EXPECT_NE(texture, nullptr) << SDL_GetError();
  if (texture) {
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderFlush(renderer);
    SDL_DestroyTexture(texture);
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(from);
  SDL_FreeSurface(to);
  return out;
}

// Lines of pixels along the edges of a design rectangle in the stretched frame that differ from
// both lines beside them while the scaled-down frame shows nothing like them there (nor a pixel
// to either side, which allows for the two frames rounding a drawing's place differently): runs
// of at least a dozen such pixels on the two pixel lines either side of each edge.
std::vector<std::string> LinesAlongEdges(const Shot& shot, const Shot& reference, const SDL_Rect& rect) {
  const int kDiffers = 24, kRun = 12;
  const float sx = static_cast<float>(shot.width) / 1366.0f, sy = static_cast<float>(shot.height) / 768.0f;
  std::vector<std::string> found;
  for (int vertical = 0; vertical < 2; ++vertical) {
    const float scale = vertical ? sx : sy, alongScale = vertical ? sy : sx;
    const int across = vertical ? shot.width : shot.height, along = vertical ? shot.height : shot.width;
    const int from = std::max(0, static_cast<int>(std::ceil((vertical ? rect.y : rect.x) * alongScale)) + 2);
    const int to =
        std::min(along, static_cast<int>((vertical ? rect.y + rect.h : rect.x + rect.w) * alongScale) - 2);
    for (int edge : {vertical ? rect.x : rect.y, vertical ? rect.x + rect.w : rect.y + rect.h}) {
      const int first = static_cast<int>(std::floor(edge * scale)) - 1;
      for (int line = std::max(1, first); line <= std::min(across - 2, first + 2); ++line) {
        int run = 0;
        for (int j = from; j <= to; ++j) {
          bool odd = j < to;
          if (odd) {
            const int x = vertical ? line : j, y = vertical ? j : line;
            const int dx = vertical ? 1 : 0, dy = vertical ? 0 : 1;
            const uint32_t p = shot.At(x, y);
            odd = Distance(p, shot.At(x - dx, y - dy)) > kDiffers &&
                  Distance(p, shot.At(x + dx, y + dy)) > kDiffers;
            for (int k = -1; k <= 1 && odd; ++k)
              odd = Distance(p, reference.At(x + k * dx, y + k * dy)) > kDiffers;
          }
          if (odd) {
            ++run;
            continue;
          }
          if (run >= kRun)
            found.push_back(std::string(vertical ? "column " : "row ") + std::to_string(line) + " from " +
                            std::to_string(j - run) + " to " + std::to_string(j - 1));
          run = 0;
        }
      }
    }
  }
  return found;
}

class StretchedFramesTest : public ScreensTest {
 protected:
  // The frame as it stands, drawn whole on a window of that size (the design fitted to it) and
  // read back; nothing is updated, so every size shows the same moment.
  static Shot FrameAt(int width, int height) {
    SDL_Window* window = GetMainWindow();
    SDL_SetWindowFullscreen(window, 0);
    SDL_SetWindowSize(window, width, height);
    SDL_PumpEvents();
    FitDesignToDrawable(width, height);
    SDL_Renderer* renderer = GetRenderer()->mRenderer;
    Shot shot;
    SDL_GetRendererOutputSize(renderer, &shot.width, &shot.height);
    EXPECT_EQ(shot.width, width);
    EXPECT_EQ(shot.height, height);
    ApplyScreenTransform(renderer);
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderClear(renderer);
    DrawApplication();
    SDL_RenderFlush(renderer);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    shot.pixels.resize(static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height));
    EXPECT_EQ(
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shot.pixels.data(), shot.width * 4),
        0);
    ApplyScreenTransform(renderer);
    return shot;
  }
  // On 800 x 600 and 1024 x 768, no odd line along an edge of any of the rectangles.
  static void CheckEdges(const char* screen, const std::vector<SDL_Rect>& rects) {
    const Shot design = FrameAt(1366, 768);
    for (const SDL_Point size : {SDL_Point{800, 600}, SDL_Point{1024, 768}}) {
      const Shot shot = FrameAt(size.x, size.y);
      const Shot reference = ScaledDown(design, size.x, size.y);
      for (const SDL_Rect& rect : rects)
        for (const std::string& line : LinesAlongEdges(shot, reference, rect))
          ADD_FAILURE() << screen << " at " << size.x << " x " << size.y << ", rectangle " << rect.x << ","
                        << rect.y << " " << rect.w << "x" << rect.h << ": " << line;
    }
  }
};

// The main menu's sky: each cloud layer is cut to its area, and the menu's own sky is drawn over
// the inner end of each area; the cut and the picture over it end on the same pixel. The level:
// the picture's view is filled and kept in a picture of its own, and copied to the screen; the
// copy ends where the fill does.
TEST_F(StretchedFramesTest, NoLineShowsAlongARectanglesEdgeOnAStretchedScreen) {
  Start();
  auto* menu = new TMainMenu();
  Windows()->ShowWindow(menu, false, 0);
  Settle();
  Frames(30);
  PushMotion(2, 2);
  Frames(2);
  std::vector<SDL_Rect> clouds;
  for (TObject* object : menu->mRoom.GetObjects())
    if (const auto* layer = dynamic_cast<const TCloudsObject*>(object))
      if (layer->mClip)
        clouds.push_back(SDL_Rect{layer->mRect[0], layer->mRect[1], layer->mRect[2], layer->mRect[3]});
  ASSERT_EQ(clouds.size(), 2u);
  CheckEdges("main menu", clouds);

  TSettings* settings = GetSettings();
  settings->AddUser("Tester");
  MarkEveryTipShown();
  Windows()->ShowWindow(new TRoomWindow(), true, 1);
  Settle();
  Frames(30);
  PushMotion(2, 2);
  Frames(2);
  const TUIBaseBox* view = InterfaceUIInfo.FindBox("paintview");
  ASSERT_NE(view, nullptr);
  CheckEdges("level", {SDL_Rect{view->mX, view->mY, view->mW, view->mH}});
}

// The list of players: each row is a box of one-unit lines. On a screen smaller than the design a
// line is narrower than a pixel, and every side of every row still shows, the whole of its length.
TEST_F(StretchedFramesTest, EveryRowOfThePlayersListShowsItsFourSidesOnASmallerScreen) {
  Start();
  GetSettings()->AddUser("Ann");
  auto* select = Open(new TSelectUserWindow(nullptr));
  Frames(2);
  for (const SDL_Point size : {SDL_Point{1366, 768}, SDL_Point{800, 600}, SDL_Point{1024, 768}}) {
    const Shot shot = FrameAt(size.x, size.y);
    const double sx = size.x / 1366.0, sy = size.y / 768.0;
    for (size_t row = 0; row < select->mSlots.size(); ++row) {
      TSimpleTextSelected* slot = select->mSlots[row];
      ASSERT_NE(slot, nullptr);
      const uint32_t frame = 0xFF000000u | static_cast<uint32_t>(slot->mFrameColor.r * 255.0f + 0.5f) << 16 |
                             static_cast<uint32_t>(slot->mFrameColor.g * 255.0f + 0.5f) << 8 |
                             static_cast<uint32_t>(slot->mFrameColor.b * 255.0f + 0.5f);
      int x = 0, y = 0;
      slot->GetAbsolutePosition(&x, &y);
      const int w = slot->GetWidth(), h = slot->GetHeight();
      // Each side: the design line across it (at, at + 1) and its length (from, to).
      const struct {
        const char* name;
        bool vertical;
        int at, from, to;
      } sides[] = {{"top", false, y, x, x + w},
                   {"bottom", false, y + h - 1, x, x + w},
                   {"left", true, x, y, y + h},
                   {"right", true, x + w - 1, y, y + h}};
      for (const auto& side : sides) {
        const double across = side.vertical ? sx : sy, along = side.vertical ? sy : sx;
        // Some pixel line near the design line shows the frame's colour along the whole side,
        // less a pixel at each corner.
        bool shown = false;
        const int first = static_cast<int>(std::floor(side.at * across)) - 1;
        const int last = static_cast<int>(std::ceil((side.at + 1) * across)) + 1;
        for (int line = first; line <= last && !shown; ++line) {
          shown = true;
          for (int j = static_cast<int>(std::ceil(side.from * along)) + 1;
               j < static_cast<int>(std::floor(side.to * along)) - 1 && shown; ++j)
            shown = Distance(side.vertical ? shot.At(line, j) : shot.At(j, line), frame) <= 2;
        }
        EXPECT_TRUE(shown) << "row " << row + 1 << ", " << side.name << " side, at " << size.x << " x "
                           << size.y;
      }
    }
  }
}

}  // namespace
