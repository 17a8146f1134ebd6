// ImageFont: the bitmap font. It shares one parsed descriptor (FontData) with its duplicates,
// and with every other font built from the same descriptor file while one of them lives (see
// FontData::Share), and adds its own point size, scale and tags, from which it realises the
// descriptor's layers:
// the layers that take part, each with the texture and glyph boxes text is drawn from.
// Realisation is lazy: changing size, scale or tags only marks the layers invalid, and the next
// measuring or drawing call realises them again. The metrics (GetAscent and the rest) are
// those of the last realisation.
//
// A layer used at its own size draws from its image with the glyphs' own rectangles. A layer
// realised at another point size or scale draws from the same image, each glyph's rectangle
// stretched to its scaled box, so text at any size or scale is visible.
//
// Drawing is main-thread only: every call queues its glyphs in one process-wide buffer of
// kMaxDrawItems items, sorted into 256 drawing orders, and a text past that many glyphs is cut.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "common/RefPtr.h"
#include "graphics/fonts/TMyFont.h"

class FontData;
class FontLayer;
class TTexture;

// Where one queued glyph is drawn: position and box size.
struct FontGlyphBox {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

// One layer realised for a font.
class ActiveFontLayer {
 public:
  struct Box {
    int32_t x = 0, y = 0, width = 0, height = 0;
  };
  using BoxPage = std::array<Box, 256>;
  // A page exists exactly where the source layer has a glyph page.
  using BoxPages = std::array<std::unique_ptr<BoxPage>, 256>;

  ActiveFontLayer() = default;
  virtual ~ActiveFontLayer() = default;

  const Box* FindBox(unsigned code) const {
    const BoxPage* page = mBoxPages ? (*mBoxPages)[(code >> 8) & 0xFF].get() : nullptr;
    return page ? &(*page)[code & 0xFF] : nullptr;
  }

  FontLayer* mSource = nullptr;
  // The layer's image when the layer is used at its own size, else empty.
  RefPtr<TTexture> mTexture;
  // The glyph boxes, which never change once made: shared by every font that realises the same
  // layer alike (the fonts of one descriptor at one size and scale, and their copies), so forty
  // fonts of one descriptor hold its boxes once.
  std::shared_ptr<const BoxPages> mBoxPages;
};

class ImageFont : public TMyFont {
 public:
  static const int kMaxDrawItems = 4096;

  explicit ImageFont(const std::string& descriptorPath);
  ImageFont& operator=(const ImageFont&) = delete;
  ~ImageFont() override;

  int32_t GetStringWidth(const std::wstring& text) override;
  int32_t GetStringWidthW(const std::wstring& text) override;
  int32_t GetCharWidthW(wchar_t c) override { return GetCharWidthAfterW(c, 0); }
  int32_t GetCharWidthAfterW(wchar_t c, wchar_t previous) override;
  TMyFont* Duplicate() override;

  virtual void GenerateActiveFontLayers();
  // x is the pen's start and y the baseline; colour is in the TArgbColor layout. boxes, when
  // given, receives one box per queued glyph and width the pen's advance; with draw false the
  // text is laid out but not drawn. rect is not used.
  virtual void DrawString(int32_t x, int32_t y, const std::wstring* text, const uint32_t* colour,
                          const void* rect, std::list<FontGlyphBox>* boxes, int32_t* width, bool draw);
  virtual void DrawStringW(int32_t x, int32_t y, const std::wstring* text, const uint32_t* colour,
                           const void* rect, std::list<FontGlyphBox>* boxes, int32_t* width, bool draw);
  virtual int32_t GetByteCharWidth(wchar_t c) { return GetByteCharWidthAfter(c, 0); }
  virtual int32_t GetByteCharWidthAfter(wchar_t c, wchar_t previous);
  virtual void DrawText(int32_t x, int32_t y, const std::wstring* text, const uint32_t* colour,
                        const void* rect, bool draw);
  virtual void DrawTextW(int32_t x, int32_t y, const std::wstring* text, const uint32_t* colour,
                         const void* rect, bool draw);
  // DrawTextW at a pen start and baseline given in 64 bits, for a layout whose sums of metrics
  // lie past the int32 range while the glyphs, offset by the font's own metrics, may still land
  // on screen. The same as DrawTextW wherever x and y fit an int32.
  void DrawTextAtW(int64_t x, int64_t y, const std::wstring* text, const uint32_t* colour);
  virtual void SetPointSize(int32_t pointSize);
  virtual int32_t GetPointSize() { return mPointSize; }
  virtual void SetScale(float scale);
  virtual int32_t GetDefaultPointSize();
  virtual void AddTag(const std::string& tag);
  virtual void RemoveTag(const std::string& tag);
  virtual bool HasTag(const std::string& tag);
  virtual std::wstring GetDefineText(const std::string& name);
  virtual void EnsureActiveFontLayers();

  float GetScale() const { return mScale; }
  const FontData* GetData() const { return mData; }
  const std::list<ActiveFontLayer>& GetActiveLayers() const { return mActiveLayers; }
  bool AreLayersValid() const { return mLayersValid; }

 private:
  ImageFont(const ImageFont& other);
  // The character code after the character map; wide selects the whole unit over the low byte.
  unsigned MapCode(wchar_t c, bool wide) const;
  int32_t CharWidthAfter(unsigned code, unsigned previous);
  void Draw(int64_t x, int64_t y, const std::wstring* text, const uint32_t* colour,
            std::list<FontGlyphBox>* boxes, int32_t* width, bool draw, bool wide);

  FontData* mData = nullptr;
  int32_t mPointSize = 0;
  std::vector<std::wstring> mTags;
  bool mLayersValid = false;
  std::list<ActiveFontLayer> mActiveLayers;
  float mScale = 1.0f;
};
