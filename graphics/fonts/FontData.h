// FontData: the parsed form of one font descriptor file: the font's layers with their images
// and per-character glyphs, a character map, a default point size and the descriptor's
// defines. It supplies the descriptor's command set to the descriptor language reader and is
// shared, with a reference count, by an ImageFont and its duplicates, and by the other fonts
// built from the same descriptor file (Share): a descriptor named by forty fonts is held once.
//
// A glyph of character code c lives at entry c & 0xFF of the layer's glyph page c >> 8.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/RefPtr.h"
#include "graphics/fonts/DescParserW.h"

class TTexture;

// The glyph of one character in one layer.
class CharData {
 public:
  using KerningRow = std::array<int8_t, 256>;

  CharData() = default;
  CharData(const CharData&) = delete;
  CharData& operator=(const CharData&) = delete;
  virtual ~CharData() = default;

  // The kerning row for the following character's code >> 8, or null.
  const KerningRow* GetKerningRow(unsigned index) const {
    return index < mKerningRows.size() ? mKerningRows[index].get() : nullptr;
  }
  KerningRow& MakeKerningRow(unsigned index);

  int32_t mImageX = 0, mImageY = 0, mImageWidth = 0, mImageHeight = 0;
  int32_t mOffsetX = 0, mOffsetY = 0;
  std::vector<std::unique_ptr<KerningRow>> mKerningRows;
  int32_t mWidth = 0;  // the advance
  int32_t mOrder = 0;
};

class FontLayer {
 public:
  using GlyphPage = std::array<CharData, 256>;

  FontLayer() = default;
  FontLayer(const FontLayer&) = delete;
  FontLayer& operator=(const FontLayer&) = delete;
  virtual ~FontLayer();

  // Every setting (tags, colours, offsets, metrics, orders, draw mode) and a share of the image;
  // no glyphs.
  void CopySettingsFrom(const FontLayer& other);

  GlyphPage* GetPage(unsigned code) const { return mGlyphPages[(code >> 8) & 0xFF].get(); }
  CharData* FindGlyphForEdit(unsigned code);
  const CharData* FindGlyph(unsigned code) const {
    GlyphPage* page = GetPage(code);
    return page ? &(*page)[code & 0xFF] : nullptr;
  }

  std::vector<std::wstring> mRequiredTags;
  std::vector<std::wstring> mExcludedTags;
  std::array<std::unique_ptr<GlyphPage>, 256> mGlyphPages;
  uint32_t mColorMult = 0xFFFFFFFFu;
  uint32_t mColorAdd = 0;
  RefPtr<TTexture> mImage;
  int32_t mDrawMode = -1;
  int32_t mOffsetX = 0, mOffsetY = 0;
  int32_t mSpacing = 0;
  int32_t mMinPointSize = -1;
  int32_t mMaxPointSize = -1;
  int32_t mPointSize = 0;
  int32_t mAscent = 0;
  int32_t mAscentPadding = 0;
  int32_t mGlyphBottom = 0;
  int32_t mLineSpacingOffset = 0;
  int32_t mBaseOrder = 0;
};

class FontData : public DescParserW {
 public:
  FontData();
  ~FontData() override;

  bool Error(const std::wstring& message) override;
  bool HandleCommand(const ListDataElement& command) override;

  // Reads the descriptor once. The answer says whether a load ran (false only when the data was
  // already loaded); whether it succeeded is mLoaded.
  bool Load(const std::string& path);
  // The data of the descriptor at the path, its references counted one up for the caller (who
  // lets go by counting down, and deletes the data at 0). While one font holds the data read
  // from a descriptor file, every other name of that file in the same folder spelling (the
  // layer images are named from the folder as the path spells it) gets that data, and the log
  // gets again what reading the file logged; otherwise the data is new and loaded from the path.
  // A descriptor that could not be read is never shared, so each name logs its own failure.
  static FontData* Share(const std::string& path);
  bool GetLayer(const DataElement& element, FontLayer*& out);

  bool mLoaded = false;
  int32_t mReferences = 0;
  int32_t mDefaultPointSize = 0;
  std::array<uint8_t, 256> mCharMap;
  std::map<std::string, RefPtr<TTexture>> mImageCache;
  std::list<std::unique_ptr<FontLayer>> mLayers;
  std::map<std::wstring, FontLayer*> mLayersByName;
  std::string mDescriptorPath;

 private:
  // The key the data is shared under (empty while it is not), the bytes it was read from, and
  // the lines its load logged.
  std::string mShareKey;
  std::string mFileBytes;
  std::vector<std::string> mLoadLog;

  // The glyph of the character, making its page when it is missing; null when the descriptor's
  // budget cannot pay for the page.
  CharData* MakeGlyph(FontLayer& layer, wchar_t character);
  bool RunCommand(int command, const ListDataElement& args);
  bool AddLayer(const DataElement& nameElement, const FontLayer* source);
  bool SetImage(FontLayer& layer, const std::wstring& file);
  bool SetImageMap(FontLayer& layer, const std::vector<std::wstring>& chars, const ListDataElement& rects);
  bool SetKerningPairs(FontLayer& layer, const std::vector<std::wstring>& pairs,
                       const std::vector<int32_t>& values);
};
