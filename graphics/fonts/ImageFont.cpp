#include "graphics/fonts/ImageFont.h"

#include <algorithm>
#include <cmath>

#include "app/TextUtils.h"
#include "graphics/TTexture.h"
#include "graphics/fonts/FontData.h"

namespace {

// v x num / den in single precision (the product first), truncated toward zero and kept in the
// int32 range whatever the descriptor holds.
int32_t ScaleValue(int64_t v, float num, float den) {
  const float scaled = static_cast<float>(v) * num / den;
  if (!(scaled == scaled)) return 0;
  if (scaled >= 2147483647.0f) return INT32_MAX;
  if (scaled <= -2147483648.0f) return INT32_MIN;
  return static_cast<int32_t>(scaled);
}

bool Contains(const std::vector<std::wstring>& tags, const std::wstring& tag) {
  return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

}  // namespace

ActiveFontLayer::ActiveFontLayer(const ActiveFontLayer& other)
    : mSource(other.mSource), mTexture(other.mTexture) {
  for (size_t i = 0; i < mBoxPages.size(); ++i)
    if (other.mBoxPages[i]) mBoxPages[i].reset(new BoxPage(*other.mBoxPages[i]));
}

ActiveFontLayer& ActiveFontLayer::operator=(const ActiveFontLayer& other) {
  if (this == &other) return *this;
  mSource = other.mSource;
  mTexture = other.mTexture;
  for (size_t i = 0; i < mBoxPages.size(); ++i)
    mBoxPages[i].reset(other.mBoxPages[i] ? new BoxPage(*other.mBoxPages[i]) : nullptr);
  return *this;
}

ImageFont::ImageFont(const std::string& descriptorPath) {
  mData = new FontData();
  ++mData->mReferences;
  mData->Load(descriptorPath);
  mPointSize = mData->mDefaultPointSize;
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
  ++mData->mReferences;
}

ImageFont::~ImageFont() {
  mActiveLayers.clear();
  if (--mData->mReferences == 0) delete mData;
  mData = nullptr;
}

TMyFont* ImageFont::Duplicate() { return new ImageFont(*this); }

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
  if (!mData->mLoaded) return;
  mActiveLayers.clear();
  mAscent = mAscentPadding = mHeight = mLineSpacingOffset = 0;
  bool first = true;
  for (const auto& layerPointer : mData->mLayers) {
    FontLayer& layer = *layerPointer;
    if (layer.mMinPointSize > mPointSize) continue;
    if (mPointSize > layer.mMaxPointSize && layer.mMaxPointSize != -1) continue;
    bool takesPart = true;
    for (const std::wstring& tag : layer.mRequiredTags) takesPart = takesPart && Contains(mTags, tag);
    for (const std::wstring& tag : mTags) takesPart = takesPart && !Contains(layer.mExcludedTags, tag);
    if (!takesPart) continue;

    mActiveLayers.emplace_back();
    ActiveFontLayer& active = mActiveLayers.back();
    active.mSource = &layer;
    const int32_t q = layer.mPointSize;
    float num = 1.0f, den = 1.0f;
    if (mScale == 1.0f && (q == 0 || q == mPointSize)) {
      active.mTexture = layer.mImage;
      for (size_t p = 0; p < 256; ++p) {
        if (!layer.mGlyphPages[p]) continue;
        active.mBoxPages[p].reset(new ActiveFontLayer::BoxPage());
        for (size_t i = 0; i < 256; ++i) {
          const CharData& glyph = (*layer.mGlyphPages[p])[i];
          (*active.mBoxPages[p])[i] = {glyph.mImageX, glyph.mImageY, glyph.mImageWidth, glyph.mImageHeight};
        }
      }
    } else {
      if (q == 0) {
        num = mScale;
      } else {
        num = static_cast<float>(mPointSize) * mScale;
        den = static_cast<float>(q);
      }
      // The scaled boxes lie side by side in one row, as a texture of the glyphs at this size
      // would hold them; drawing stretches each glyph of the layer image into its box.
      int64_t x = 0;
      for (size_t p = 0; p < 256; ++p) {
        if (!layer.mGlyphPages[p]) continue;
        active.mBoxPages[p].reset(new ActiveFontLayer::BoxPage());
        for (size_t i = 0; i < 256; ++i) {
          const CharData& glyph = (*layer.mGlyphPages[p])[i];
          ActiveFontLayer::Box& box = (*active.mBoxPages[p])[i];
          box.x = static_cast<int32_t>(std::max<int64_t>(INT32_MIN, std::min<int64_t>(INT32_MAX, x)));
          box.y = 0;
          box.width = ScaleValue(glyph.mImageWidth, num, den);
          box.height = ScaleValue(glyph.mImageHeight, num, den);
          x += box.width;
        }
      }
    }

    const int32_t ascent = ScaleValue(layer.mAscent, num, den);
    const int32_t bottom = ScaleValue(layer.mGlyphBottom, num, den);
    const int32_t padding = ScaleValue(layer.mAscentPadding, num, den);
    const int32_t spacingOffset = ScaleValue(layer.mLineSpacingOffset, num, den);
    mAscent = std::max(mAscent, ascent);
    mHeight = std::max(mHeight, bottom);
    mAscentPadding = first ? padding : std::min(mAscentPadding, padding);
    mLineSpacingOffset = first ? spacingOffset : std::max(mLineSpacingOffset, spacingOffset);
    first = false;
  }
}
