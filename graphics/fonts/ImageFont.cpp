/*
 * Builds, from descriptor data shared through FontData::Share, the layers active at the font's
 * point size, scale and tags. Copies share the data and count its references up, and the
 * destructor deletes the data when the count reaches zero. The point size, scale and tag setters
 * only mark the active layers stale, and EnsureActiveFontLayers rebuilds them when needed. A
 * rebuild selects layers by point range and tags, takes each layer's box pages from a shared
 * cache, and folds the scaled layer metrics into the font's ascent, height, padding and line
 * spacing offset.
 */
#include "graphics/fonts/ImageFont.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "app/NumberText.h"
#include "app/TextUtils.h"
#include "graphics/TTexture.h"
#include "graphics/fonts/FontData.h"

namespace {

// v x num / den in single precision (the product first), truncated toward zero and kept in the
// int32 range whatever the descriptor holds.
int32_t ScaleValue(int64_t v, float num, float den) {
  // For example, v = 10, num = 12, den = 16 gives 120 / 16 = 7.5, kept as 7.
  return TruncateToInt32NanZero(static_cast<float>(v) * num / den);
}

bool Contains(const std::vector<std::wstring>& tags, const std::wstring& tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The box pages of a layer realised at its own size (the glyphs' image rectangles), or at
// num / den of it (the scaled glyphs side by side in one row). Realisations alike are made once
// and shared while a font holds them; a live one keeps its font's data, and so its layer, alive.
std::shared_ptr<const ActiveFontLayer::BoxPages> RealiseBoxPages(const FontLayer& layer, bool ownSize,
                                                                 float num, float den) {
  using Key = std::tuple<const FontLayer*, bool, uint32_t, uint32_t>;
  // Keyed by the layer's address and the bit patterns of num and den, so 0.0 and -0.0 differ. The
  // weak pointers let a realisation die with the last active layer that holds it.
  static std::map<Key, std::weak_ptr<const ActiveFontLayer::BoxPages>> realised;
  static size_t purgeAt = 64;
  uint32_t numBits = 0, denBits = 0;
  std::memcpy(&numBits, &num, sizeof numBits);
  std::memcpy(&denBits, &den, sizeof denBits);
  const Key key(&layer, ownSize, numBits, denBits);
  auto found = realised.find(key);
  if (found != realised.end()) {
    // An expired entry falls through, is rebuilt and is overwritten below.
    if (auto held = found->second.lock()) return held;
  }

  auto pages = std::make_shared<ActiveFontLayer::BoxPages>();
  // The scaled boxes lie side by side in one row, as a texture of the glyphs at this size would
  // hold them; drawing stretches each glyph of the layer image into its box.
  int64_t x = 0;
  // Pages the layer lacks stay null in the realisation.
  for (size_t p = 0; p < 256; ++p) {
    if (!layer.mGlyphPages[p]) continue;
    (*pages)[p].reset(new ActiveFontLayer::BoxPage());
    for (size_t i = 0; i < 256; ++i) {
      const CharData& glyph = (*layer.mGlyphPages[p])[i];
      ActiveFontLayer::Box& box = (*(*pages)[p])[i];
      if (ownSize) {
        box = {glyph.mImageX, glyph.mImageY, glyph.mImageWidth, glyph.mImageHeight};
        continue;
      }
      // x runs in 64 bits over every entry of every page, empty glyphs included, and is clamped
      // only when stored.
      box.x = static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, x)));
      box.y = 0;
      box.width = ScaleValue(glyph.mImageWidth, num, den);
      box.height = ScaleValue(glyph.mImageHeight, num, den);
      x += box.width;
    }
  }
  realised[key] = pages;
  // Expired entries are swept only when the map reaches the threshold. The threshold then becomes
  // twice the live count plus 64 (10 live gives 84), which keeps the sweeps rare.
  if (realised.size() >= purgeAt) {
    for (auto it = realised.begin(); it != realised.end();)
      it = it->second.expired() ? realised.erase(it) : std::next(it);
    purgeAt = 2 * realised.size() + 64;
  }
  return pages;
}

}  // namespace

ImageFont::ImageFont(const std::string& descriptorPath) {
  // Share has already counted the reference for this font.
  mData = FontData::Share(descriptorPath);
  mPointSize = mData->mDefaultPointSize;
  // When the data failed to load, no layers are built, yet they are still marked valid.
  GenerateActiveFontLayers();
  mLayersValid = true;
}

ImageFont::ImageFont(const ImageFont& other)
    : TMyFont(other),
      mData(other.mData),
      mPointSize(other.mPointSize),
      mTags(other.mTags),
      mLayersValid(other.mLayersValid),
      mActiveLayers(other.mActiveLayers),
      mScale(other.mScale) {
  // The copy shares the active layers and their box pages, and holds one more reference to the
  // data.
  ++mData->mReferences;
}

ImageFont::~ImageFont() {
  // Active layers point into the data's layers, so they are cleared before the data may be
  // deleted.
  mActiveLayers.clear();
  if (--mData->mReferences == 0) delete mData;
  mData = nullptr;
}

TMyFont* ImageFont::Duplicate() { return new ImageFont(*this); }

// Layers are rebuilt lazily by EnsureActiveFontLayers.
void ImageFont::SetPointSize(int32_t pointSize) {
  mPointSize = pointSize;
  mLayersValid = false;
}

void ImageFont::SetScale(float scale) {
  mScale = scale;
  mLayersValid = false;
}

int32_t ImageFont::GetDefaultPointSize() { return mData->mDefaultPointSize; }

void ImageFont::AddTag(const std::string& tag) {
  if (HasTag(tag)) return;
  // Upper-cased to match the layer tags, which FontData stores upper-cased.
  mTags.push_back(ToUpperW(StringToWide(tag)));
  mLayersValid = false;
}

void ImageFont::RemoveTag(const std::string& tag) {
  auto found = std::find(mTags.begin(), mTags.end(), ToUpperW(StringToWide(tag)));
  if (found == mTags.end()) return;
  mTags.erase(found);
  mLayersValid = false;
}

bool ImageFont::HasTag(const std::string& tag) { return Contains(mTags, ToUpperW(StringToWide(tag))); }

std::wstring ImageFont::GetDefineText(const std::string& name) {
  const DataElement* value = mData->GetDefine(StringToWide(name));
  return value ? DescParserW::ToString(*value) : std::wstring();
}

void ImageFont::EnsureActiveFontLayers() {
  if (mLayersValid) return;
  GenerateActiveFontLayers();
  mLayersValid = true;
}

void ImageFont::GenerateActiveFontLayers() {
  // Unloaded data leaves the previous layers and metrics as they were.
  if (!mData->mLoaded) return;
  mActiveLayers.clear();
  mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
  bool first = true;
  for (const auto& layerPointer : mData->mLayers) {
    FontLayer& layer = *layerPointer;
    if (layer.mMinPointSize > mPointSize) continue;
    // A maximum of -1 means no upper limit.
    if (mPointSize > layer.mMaxPointSize && layer.mMaxPointSize != -1) continue;
    bool takesPart = true;
    // A layer takes part only when the font has every tag the layer requires and the layer
    // excludes none of the font's tags.
    for (const std::wstring& tag : layer.mRequiredTags) takesPart = takesPart && Contains(mTags, tag);
    for (const std::wstring& tag : mTags) takesPart = takesPart && !Contains(layer.mExcludedTags, tag);
    if (!takesPart) continue;

    mActiveLayers.emplace_back();
    ActiveFontLayer& active = mActiveLayers.back();
    active.mSource = &layer;
    const int32_t q = layer.mPointSize;
    float num = 1.0f, den = 1.0f;
    // A layer point size of 0 scales by mScale alone. A layer size of 16 at point size 12 and
    // scale 1 gives num 12, den 16, so every value is multiplied by 0.75.
    const bool ownSize = mScale == 1.0f && (q == 0 || q == mPointSize);
    if (ownSize) {
      // Only a layer drawn at its own size takes the layer image as its texture.
      active.mTexture = layer.mImage;
    } else if (q == 0) {
      num = mScale;
    } else {
      num = static_cast<float>(mPointSize) * mScale;
      den = static_cast<float>(q);
    }
    active.mBoxPages = RealiseBoxPages(layer, ownSize, num, den);

    const int32_t ascent = ScaleValue(layer.mAscent, num, den);
    const int32_t bottom = ScaleValue(layer.mGlyphBottom, num, den);
    const int32_t padding = ScaleValue(layer.mAscentPadding, num, den);
    const int32_t spacingOffset = ScaleValue(layer.mLineSpacingOffset, num, den);
    mAscent = std::max(mAscent, ascent);
    mHeight = std::max(mHeight, bottom);
    // The first layer seeds padding and spacing; seeding them from 0 would skew the min and max.
    mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
    mLineSpacingOffset = first ? spacingOffset : std::max(mLineSpacingOffset, spacingOffset);
    first = false;
  }
}
