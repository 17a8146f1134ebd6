// Measuring and drawing text with an ImageFont: widths of characters and texts, and the drawing
// of a line at a pen position, with the glyphs of all active layers queued by drawing order.
#include <algorithm>
#include <cmath>

#include "app/NumberText.h"
#include "graphics/StaticImage.h"
#include "graphics/TTexture.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"

namespace {

// One queued glyph. The destination size differs from the source size only for a layer
// realised at another point size or scale, whose glyphs are stretched from the layer image.
struct FontDrawItem {
  RefPtr<TTexture> texture;
  int32_t x = 0, y = 0;
  int32_t sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
  int32_t destWidth = 0, destHeight = 0;
  int32_t drawMode = -1;
  uint8_t colour[4] = {0, 0, 0, 0};  // blue, green, red, alpha
  int next = -1;
};

struct FontDrawOrderList {
  int first = -1;
  int last = -1;
};

// Shared by every font; main thread only. Every drawing call fills them from the start.
FontDrawItem gFontDrawItems[ImageFont::kMaxDrawItems];
FontDrawOrderList gFontDrawOrderLists[256];

const unsigned kMaxCode = 0xFFFF;

int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, v)));
}

// A glyph of the layer, never for a code beyond the 256 pages.
const CharData* Glyph(const FontLayer& layer, unsigned code) {
  return code <= kMaxCode ? layer.FindGlyph(code) : nullptr;
}

// Kerning of character b after the glyph of a.
int32_t Kerning(const CharData& a, unsigned b) {
  const CharData::KerningRow* row = a.GetKerningRow(b >> 8);
  return row ? (*row)[b & 0xFF] : 0;
}

}  // namespace

unsigned ImageFont::MapCode(wchar_t c, bool wide) const {
  const unsigned unit = static_cast<unsigned>(c);
  if (!wide) return mData->mCharMap[unit & 0xFF];
  return unit < 256 ? mData->mCharMap[unit] : unit;
}

int32_t ImageFont::CharWidthAfter(unsigned code, unsigned previous) {
  int32_t best = 0;
  const float s = mScale;
  for (const ActiveFontLayer& active : mActiveLayers) {
    const FontLayer& layer = *active.mSource;
    const CharData* glyph = Glyph(layer, code);
    if (!glyph) continue;
    // A glyph after a character this layer lacks measures as if it came first: that is how it
    // is drawn, since the missing character leaves no glyph of this layer before it.
    const CharData* before = previous ? Glyph(layer, previous) : nullptr;
    const float kern = before ? static_cast<float>(int64_t{layer.mSpacing} + Kerning(*before, code)) : 0.0f;
    int32_t w = 0, gap = 0;
    if (layer.mPointSize == 0) {
      w = TruncateToInt32NanZero(static_cast<float>(glyph->mWidth) * s);
      if (before) gap = TruncateToInt32NanZero(kern * s);
    } else {
      const float num = static_cast<float>(mPointSize) * s;
      const float den = static_cast<float>(layer.mPointSize);
      w = TruncateToInt32NanZero(static_cast<float>(glyph->mWidth) * num / den);
      if (before) gap = TruncateToInt32NanZero(kern * num / den);
    }
    const int32_t total = Clamp32(int64_t{w} + gap);
    if (total > best) best = total;
  }
  return best;
}

int32_t ImageFont::GetCharWidthAfterW(wchar_t c, wchar_t previous) {
  EnsureActiveFontLayers();
  return CharWidthAfter(MapCode(c, true), previous ? MapCode(previous, true) : 0);
}

int32_t ImageFont::GetByteCharWidthAfter(wchar_t c, wchar_t previous) {
  EnsureActiveFontLayers();
  return CharWidthAfter(MapCode(c, false), previous ? MapCode(previous, false) : 0);
}

int32_t ImageFont::GetStringWidthW(const std::wstring& text) {
  EnsureActiveFontLayers();
  int64_t width = 0;
  for (size_t i = 0; i < text.size(); ++i)
    width += CharWidthAfter(MapCode(text[i], true), i > 0 && text[i - 1] ? MapCode(text[i - 1], true) : 0);
  return Clamp32(width);
}

int32_t ImageFont::GetStringWidth(const std::wstring& text) {
  EnsureActiveFontLayers();
  int64_t width = 0;
  for (size_t i = 0; i < text.size(); ++i)
    width += CharWidthAfter(MapCode(text[i], false), i > 0 && text[i - 1] ? MapCode(text[i - 1], false) : 0);
  return Clamp32(width);
}

void ImageFont::DrawString(int32_t x, int32_t y, const std::wstring* text, const uint32_t* colour,
                           const void*, std::list<FontGlyphBox>* boxes, int32_t* width, bool draw) {
  EnsureActiveFontLayers();
  Draw(x, y, text, colour, boxes, width, draw, false);
}

void ImageFont::DrawStringW(int32_t x, int32_t y, const std::wstring* text, const uint32_t* colour,
                            const void*, std::list<FontGlyphBox>* boxes, int32_t* width, bool draw) {
  EnsureActiveFontLayers();
  Draw(x, y, text, colour, boxes, width, draw, true);
}

void ImageFont::DrawText(int32_t x, int32_t y, const std::wstring* text, const uint32_t* colour,
                         const void* rect, bool draw) {
  DrawString(x, y, text, colour, rect, nullptr, nullptr, draw);
}

void ImageFont::DrawTextW(int32_t x, int32_t y, const std::wstring* text, const uint32_t* colour,
                          const void* rect, bool draw) {
  DrawStringW(x, y, text, colour, rect, nullptr, nullptr, draw);
}

void ImageFont::DrawTextAtW(int64_t x, int64_t y, const std::wstring* text, const uint32_t* colour) {
  EnsureActiveFontLayers();
  Draw(x, y, text, colour, nullptr, nullptr, true, true);
}

void ImageFont::Draw(int64_t x, int64_t y, const std::wstring* text, const uint32_t* colour,
                     std::list<FontGlyphBox>* boxes, int32_t* width, bool draw, bool wide) {
  for (FontDrawOrderList& list : gFontDrawOrderLists) list = FontDrawOrderList();
  if (boxes) boxes->clear();
  if (!mData->mLoaded) {
    if (width) *width = 0;
    return;
  }
  const uint32_t given = colour ? *colour : 0xFFFFFFFFu;
  const uint8_t givenChannels[4] = {static_cast<uint8_t>(given), static_cast<uint8_t>(given >> 8),
                                    static_cast<uint8_t>(given >> 16), static_cast<uint8_t>(given >> 24)};
  const size_t length = text ? text->size() : 0;
  int used = 0;
  bool full = false;
  int64_t pen = x;
  for (size_t i = 0; i < length && !full; ++i) {
    const unsigned c = MapCode((*text)[i], wide);
    const unsigned n = i + 1 < length ? MapCode((*text)[i + 1], wide) : 0;
    int64_t nextPen = pen;
    for (const ActiveFontLayer& active : mActiveLayers) {
      const FontLayer& layer = *active.mSource;
      const float f = layer.mPointSize == 0
                          ? mScale
                          : static_cast<float>(mPointSize) / static_cast<float>(layer.mPointSize) * mScale;
      const CharData* glyph = Glyph(layer, c);
      if (!glyph) continue;
      const int64_t kern = n ? int64_t{layer.mSpacing} + Kerning(*glyph, n) : 0;
      int64_t gx, gy, advance, gap;
      if (f == 1.0f) {
        gx = pen + glyph->mOffsetX + layer.mOffsetX;
        gy = y + glyph->mOffsetY - layer.mAscent + layer.mOffsetY;
        advance = glyph->mWidth;
        gap = kern;
      } else {
        gx = pen + TruncateToInt32NanZero(static_cast<float>(int64_t{glyph->mOffsetX} + layer.mOffsetX) * f);
        gy = y - TruncateToInt32NanZero(static_cast<float>(int64_t{layer.mAscent} - glyph->mOffsetY - layer.mOffsetY) * f);
        advance = TruncateToInt32NanZero(static_cast<float>(glyph->mWidth) * f);
        gap = n ? TruncateToInt32NanZero(static_cast<float>(kern) * f) : 0;
      }

      uint8_t channels[4];
      const uint32_t mult = layer.mColorMult, add = layer.mColorAdd;
      for (int ch = 0; ch < 4; ++ch) {
        const unsigned m = (mult >> (8 * ch)) & 0xFF, a = (add >> (8 * ch)) & 0xFF;
        channels[ch] = static_cast<uint8_t>(std::min(255u, m * givenChannels[ch] / 255 + a));
      }
      const int order = static_cast<int>(
          std::max<int64_t>(0, std::min<int64_t>(255, int64_t{glyph->mOrder} + layer.mBaseOrder + 128)));

      if (used == kMaxDrawItems) {
        full = true;  // the rest of the text is left out
        break;
      }
      const ActiveFontLayer::Box* box = active.FindBox(c);
      FontDrawItem& item = gFontDrawItems[used];
      // A glyph placed past the int32 range lies off every screen: held at the range's end
      // rather than wrapped round onto it.
      item.x = Clamp32(gx);
      item.y = Clamp32(gy);
      item.destWidth = box ? box->width : 0;
      item.destHeight = box ? box->height : 0;
      if (active.mTexture.Get()) {
        item.texture = active.mTexture;
        item.sourceX = box ? box->x : 0;
        item.sourceY = box ? box->y : 0;
        item.sourceWidth = item.destWidth;
        item.sourceHeight = item.destHeight;
      } else {
        // Realised at another size or scale: the glyph's own rectangle of the layer image,
        // stretched to its scaled box.
        item.texture = layer.mImage;
        item.sourceX = glyph->mImageX;
        item.sourceY = glyph->mImageY;
        item.sourceWidth = glyph->mImageWidth;
        item.sourceHeight = glyph->mImageHeight;
      }
      item.drawMode = layer.mDrawMode;
      std::copy(channels, channels + 4, item.colour);
      item.next = -1;
      FontDrawOrderList& list = gFontDrawOrderLists[order];
      if (list.last >= 0)
        gFontDrawItems[list.last].next = used;
      else
        list.first = used;
      list.last = used;
      ++used;

      if (boxes) boxes->push_back({item.x, item.y, item.destWidth, item.destHeight});
      nextPen = std::max(nextPen, pen + advance + gap);
    }
    pen = nextPen;
  }
  if (width) *width = Clamp32(pen - x);

  // Each queued glyph draws as a temporary image placed at its point: the source rectangle in
  // the glyph's colour, moved by the global draw offset like every image.
  for (const FontDrawOrderList& list : gFontDrawOrderLists) {
    for (int index = list.first; index >= 0; index = gFontDrawItems[index].next) {
      FontDrawItem& item = gFontDrawItems[index];
      TTexture* texture = item.texture.Get();
      if (!draw || !texture || texture->GetWidth() == 0) continue;
      StaticImage image;
      image.SetTexture(item.texture);
      image.SetSourceRect(static_cast<float>(item.sourceX), static_cast<float>(item.sourceY),
                          static_cast<float>(item.sourceWidth), static_cast<float>(item.sourceHeight));
      image.mRenderParams.mColorR = item.colour[2] / 255.0f;
      image.mRenderParams.mColorG = item.colour[1] / 255.0f;
      image.mRenderParams.mColorB = item.colour[0] / 255.0f;
      image.mRenderParams.mColorA = item.colour[3] / 255.0f;
      image.mAlpha = item.colour[3] / 255.0f;
      image.SetPosition(static_cast<float>(item.x), static_cast<float>(item.y), false);
      if (item.sourceWidth > 0 && item.sourceHeight > 0 &&
          (item.destWidth != item.sourceWidth || item.destHeight != item.sourceHeight))
        image.SetScaleXY(static_cast<float>(item.destWidth) / static_cast<float>(item.sourceWidth),
                         static_cast<float>(item.destHeight) / static_cast<float>(item.sourceHeight));
      if (!image.IsVisible()) continue;
      image.UpdateTransform();
      image.mRenderParams.mAlpha = image.mAlpha;
      texture->Draw(image.mRenderParams);
    }
  }
  // The queued items let go of their textures at once, so a texture never outlives its font
  // (nor the renderer) through this buffer.
  for (int i = 0; i < used; ++i) gFontDrawItems[i].texture = RefPtr<TTexture>();
}
