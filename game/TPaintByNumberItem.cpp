#include "game/TPaintByNumberItem.h"

#include "game/TPaintByNumber.h"

#include <SDL.h>

#include <cmath>

#include "app/DisplayState.h"
#include "app/FrameSignature.h"
#include "graphics/RenderContext.h"

namespace {

// Number colours: black on light puzzle colours, white on dark ones. The glyphs are white digits
// with a thin translucent dark edge, so a white number still reads on the light background
// that shows through an unpainted cell once its grey shade has faded out.
const TRgbaF kNumberOnLight = {0.0f, 0.0f, 0.0f, 1.0f};
const TRgbaF kNumberOnDark = {1.0f, 1.0f, 1.0f, 1.0f};
const TRgbaF kHighlightShade = {127.0f / 255.0f, 127.0f / 255.0f, 127.0f / 255.0f, 1.0f};
// A wrongly painted cell lets the number show through.
const float kWrongPaintAlpha = 0.6f;

// Tints pass through bytes, as the draw path stores colours.
float ToByteAndBack(float component) {
  return static_cast<float>(static_cast<int>(component * 255.0f)) / 255.0f;
}

void Tint(StaticImage& image, const TRgbaF& colour) {
  image.mRenderParams.mColorR = ToByteAndBack(colour.r);
  image.mRenderParams.mColorG = ToByteAndBack(colour.g);
  image.mRenderParams.mColorB = ToByteAndBack(colour.b);
  image.mRenderParams.mColorA = ToByteAndBack(colour.a);
}

void DrawAt(StaticImage& image, float x, float y, float alpha) {
  image.SetPosition(x, y, false);
  image.mAlpha = alpha;
  image.Draw(1.0f);
}

const TRgbaF* Entry(const std::vector<TRgbaF>& table, int index) {
  return index >= 0 && static_cast<size_t>(index) < table.size() ? &table[static_cast<size_t>(index)]
                                                                 : nullptr;
}

}  // namespace

TPaintByNumberItem::TPaintByNumberItem(TPaintByNumber* picture, int rightColour, int row, int column,
                                       int cellSize)
    : mPicture(picture), mRightColour(rightColour), mRow(row), mColumn(column) {
  SetPosition(static_cast<float>(column * cellSize), static_cast<float>(row * cellSize), false);
  SetWidth(cellSize);
  SetHeight(cellSize);
}

bool TPaintByNumberItem::Update(float) { return true; }

void TPaintByNumberItem::Reset() {
  mRightColour = 0;
  mShownColour = 0;
}

int TPaintByNumberItem::GetWidth() { return DrawObject::GetWidth(); }

int TPaintByNumberItem::GetHeight() { return DrawObject::GetHeight(); }

void TPaintByNumberItem::DrawCell(float t) {
  TPaintByNumber& picture = *mPicture;
  const float x = static_cast<float>(static_cast<int>(mX)) + picture.mDrawRemainderX;
  const float y = static_cast<float>(static_cast<int>(mY)) + picture.mDrawRemainderY;
  const bool correct = IsCorrect();
  if (!correct) {
    DrawAt(picture.mFrameImage, x, y, 1.0f);
  }
  if (IsUnpainted()) {
    const TRgbaF* shade = mHighlighted ? &kHighlightShade : Entry(picture.mShadePalette, mRightColour);
    if (shade) {
      float alpha = 1.0f - t;
      if (mHighlighted && alpha <= 0.5f) alpha = t;
      Tint(picture.mUnpaintedFillImage, *shade);
      DrawAt(picture.mUnpaintedFillImage, x, y, alpha);
    }
  }
  if (!correct && mRightColour >= 0) {
    StaticImage& numbers = picture.mNumbersImage;
    // The strip's glyphs stand kGlyphHeight rows apart and leave their first and last rows
    // clear, so a scaling filter that reaches past the glyph's row picks up no ink.
    numbers.SetSourceRect(0.0f, static_cast<float>(mRightColour * kGlyphHeight), kGlyphWidth, kGlyphHeight);
    const float* lightness = nullptr;
    if (static_cast<size_t>(mRightColour) < picture.mLightness.size())
      lightness = &picture.mLightness[static_cast<size_t>(mRightColour)];
    Tint(numbers, lightness && *lightness > 0.5f ? kNumberOnLight : kNumberOnDark);
    const float half = static_cast<float>(GetWidth()) * 0.5f;
    // The numbers fade in as the player zooms in (the shade under them fades out): zoomed out,
    // the picture reads as its shapes; zoomed in, as the numbers to paint.
    DrawAt(numbers, x + half - kGlyphWidth * 0.5f, y + half - kGlyphHeight * 0.5f, t);
  }
  if (!IsUnpainted()) {
    if (const TRgbaF* colour = Entry(picture.mPalette, mShownColour)) {
      Tint(picture.mPaintedFillImage, *colour);
      DrawAt(picture.mPaintedFillImage, x, y, correct ? 1.0f : kWrongPaintAlpha);
    }
  }
}

const TRgbaF* TPaintByNumberItem::FlatColour() const {
  const TPaintByNumber& picture = *mPicture;
  return IsUnpainted() ? Entry(picture.mShadePalette, mRightColour) : Entry(picture.mPalette, mShownColour);
}

void TPaintByNumberItem::DrawFlat(float scale) {
  const TRgbaF* colour = FlatColour();
  SDL_Renderer* renderer = GetSdlRenderer();
  if (!colour || !renderer) return;
  const TDisplayState& display = GetDisplayState();
  auto edge = [scale](int units, int offset) {
    return static_cast<int>(std::lround(static_cast<double>(units + offset) * static_cast<double>(scale)));
  };
  const int x = static_cast<int>(mX), y = static_cast<int>(mY);
  const int left = edge(x, display.mDrawOffsetX), right = edge(x + GetWidth(), display.mDrawOffsetX);
  const int top = edge(y, display.mDrawOffsetY), bottom = edge(y + GetHeight(), display.mDrawOffsetY);
  auto byte = [](float component) { return static_cast<Uint8>(static_cast<int>(component * 255.0f)); };
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer, byte(colour->r), byte(colour->g), byte(colour->b), byte(colour->a));
  const SDL_Rect rect = {left, top, right - left, bottom - top};
  if (IsScreenTarget(renderer)) {
    SignRendererState(renderer);
    SignFrameValue(rect);
    SignFrameValue(*colour);
    const SDL_FRect area = {static_cast<float>(rect.x), static_cast<float>(rect.y),
                            static_cast<float>(rect.w), static_cast<float>(rect.h)};
    NoteScreenDraw(renderer, &area);
    if (IsDryFrame()) return;
    BeforeScreenDraw(renderer, false, nullptr);
  }
  for (int pass = 0; ScreenDrawPass(renderer, pass); ++pass) SDL_RenderFillRect(renderer, &rect);
}
