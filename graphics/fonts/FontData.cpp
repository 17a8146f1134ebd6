#include "graphics/fonts/FontData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/SharedFiles.h"
#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/TextUtils.h"
#include "graphics/DrawObject.h"
#include "graphics/TTexture.h"
#include "graphics/TTextureCache.h"

namespace {

enum Command {
  kDefine,
  kCreateHorzSpanRectList,
  kSetDefaultPointSize,
  kSetCharMap,
  kCreateLayer,
  kCreateLayerFrom,
  kLayerRequireTags,
  kLayerExcludeTags,
  kLayerPointRange,
  kLayerSetPointSize,
  kLayerSetImage,
  kLayerSetDrawMode,
  kLayerSetColorMult,
  kLayerSetColorAdd,
  kLayerSetAscent,
  kLayerSetAscentPadding,
  kLayerSetLineSpacingOffset,
  kLayerSetOffset,
  kLayerSetCharWidths,
  kLayerSetSpacing,
  kLayerSetImageMap,
  kLayerSetCharOffsets,
  kLayerSetKerningPairs,
  kLayerSetBaseOrder,
  kLayerSetCharOrders,
  kCommandCount
};

struct CommandInfo {
  const wchar_t* word;
  size_t items;
};

const CommandInfo kCommands[kCommandCount] = {
    {L"DEFINE", 3},
    {L"CREATEHORZSPANRECTLIST", 4},
    {L"SETDEFAULTPOINTSIZE", 2},
    {L"SETCHARMAP", 3},
    {L"CREATELAYER", 2},
    {L"CREATELAYERFROM", 3},
    {L"LAYERREQUIRETAGS", 3},
    {L"LAYEREXCLUDETAGS", 3},
    {L"LAYERPOINTRANGE", 4},
    {L"LAYERSETPOINTSIZE", 3},
    {L"LAYERSETIMAGE", 3},
    {L"LAYERSETDRAWMODE", 3},
    {L"LAYERSETCOLORMULT", 3},
    {L"LAYERSETCOLORADD", 3},
    {L"LAYERSETASCENT", 3},
    {L"LAYERSETASCENTPADDING", 3},
    {L"LAYERSETLINESPACINGOFFSET", 3},
    {L"LAYERSETOFFSET", 3},
    {L"LAYERSETCHARWIDTHS", 4},
    {L"LAYERSETSPACING", 3},
    {L"LAYERSETIMAGEMAP", 4},
    {L"LAYERSETCHAROFFSETS", 4},
    {L"LAYERSETKERNINGPAIRS", 4},
    {L"LAYERSETBASEORDER", 3},
    {L"LAYERSETCHARORDERS", 4},
};

const wchar_t* const kWrongType = L"Invalid Paramater Type";

const std::wstring* TokenText(const DataElement& element) {
  return element.IsList() ? nullptr : &static_cast<const SingleDataElementW&>(element).mText;
}

// An integer argument is read as written: no define lookup, no unquoting.
bool ReadInt(const DataElement& element, int32_t& out) {
  const std::wstring* text = TokenText(element);
  int value = 0;
  if (!text || !WStrToInt(*text, value)) return false;
  out = value;
  return true;
}

// The low 8 bits of v x 255, truncated toward zero.
uint32_t ColorChannel(float v) {
  const float scaled = v * 255.0f;
  if (!std::isfinite(scaled)) return 0;
  const double truncated = std::fmod(std::trunc(static_cast<double>(scaled)), 256.0);
  return static_cast<uint32_t>(static_cast<int>(truncated)) & 0xFFu;
}

// The values of one rectangle or point of a per-character command: an integer list of exactly
// the wanted length, read as any integer list is, so a define or a quoted number may stand for
// a value, and a quoted define name for the whole rectangle or point.
bool ReadIntItems(DescParserW& parser, const DataElement& element, size_t count, int32_t* out) {
  std::vector<int32_t> values;
  if (!parser.GetIntList(element, values) || values.size() != count) return false;
  std::copy(values.begin(), values.end(), out);
  return true;
}

}  // namespace

CharData::KerningRow& CharData::MakeKerningRow(unsigned index) {
  if (index >= mKerningRows.size()) mKerningRows.resize(index + 1);
  if (!mKerningRows[index]) {
    mKerningRows[index].reset(new KerningRow());
    mKerningRows[index]->fill(0);
  }
  return *mKerningRows[index];
}

FontLayer::~FontLayer() = default;

void FontLayer::CopySettingsFrom(const FontLayer& other) {
  mRequiredTags = other.mRequiredTags;
  mExcludedTags = other.mExcludedTags;
  mColorMult = other.mColorMult;
  mColorAdd = other.mColorAdd;
  mImage = other.mImage;
  mDrawMode = other.mDrawMode;
  mOffsetX = other.mOffsetX;
  mOffsetY = other.mOffsetY;
  mSpacing = other.mSpacing;
  mMinPointSize = other.mMinPointSize;
  mMaxPointSize = other.mMaxPointSize;
  mPointSize = other.mPointSize;
  mAscent = other.mAscent;
  mAscentPadding = other.mAscentPadding;
  mGlyphBottom = other.mGlyphBottom;
  mLineSpacingOffset = other.mLineSpacingOffset;
  mBaseOrder = other.mBaseOrder;
}

CharData* FontLayer::FindGlyphForEdit(unsigned code) {
  GlyphPage* page = GetPage(code);
  return page ? &(*page)[code & 0xFF] : nullptr;
}

CharData* FontData::MakeGlyph(FontLayer& layer, wchar_t character) {
  const unsigned code = static_cast<unsigned>(character) & 0xFFFFu;
  std::unique_ptr<FontLayer::GlyphPage>& page = layer.mGlyphPages[code >> 8];
  if (!page) {
    // A page is paid for from the descriptor's budget, as much as it weighs.
    if (!ChargeBytes(sizeof(FontLayer::GlyphPage))) return nullptr;
    page.reset(new FontLayer::GlyphPage());
  }
  return &(*page)[code & 0xFF];
}

FontData::FontData() {
  mOptions = kSemicolonEndsCommand;
  for (int i = 0; i < 256; ++i) mCharMap[i] = static_cast<uint8_t>(i);
}

namespace {

// The data read from descriptor files, by file and folder: FontData::Share. Never destroyed, so
// a font let go of at exit still finds it.
std::map<std::string, FontData*>& SharedFontData() {
  static auto* shared = new std::map<std::string, FontData*>();
  return *shared;
}

// The folder a descriptor's images are named from, in one spelling for every spelling that
// names the same folder the same way: runs of '/' and "." segments after the first are dropped
// (a leading "./" stays: what follows it might read as a "user:" name without it). A folder
// written with '\\' joins its images with '\\' and is kept as it is.
std::string ImageFolderKey(const std::string& path) {
  const std::string folder = ExtractFolder(path, false);
  if (folder.find('\\') != std::string::npos) return folder;
  std::string key;
  size_t start = 0;
  while (start <= folder.size()) {
    size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    const std::string segment = folder.substr(start, end - start);
    if (!segment.empty() && (segment != "." || key.empty())) key += (key.empty() ? "" : "/") + segment;
    start = end + 1;
  }
  return key;
}

}  // namespace

FontData* FontData::Share(const std::string& path) {
  std::string key = DataFileKey(path);
  // The file's bytes are kept with the data and compared: a descriptor rewritten within the
  // file system's clock tick, at its old size, keeps its key but is read afresh.
  std::string bytes;
  if (!key.empty() && ReadWholeFile(path, bytes)) {
    key += "\n" + ImageFolderKey(path);
  } else {
    key.clear();
  }
  auto found = key.empty() ? SharedFontData().end() : SharedFontData().find(key);
  if (found != SharedFontData().end() && found->second->mFileBytes == bytes) {
    FontData* data = found->second;
    ++data->mReferences;
    for (const std::string& line : data->mLoadLog) GetLog()->Print("%s", line.c_str());
    return data;
  }
  FontData* data = new FontData();
  ++data->mReferences;
  {
    const TLogRecorder recorder;
    data->Load(path);
    data->mLoadLog = recorder.GetLines();
  }
  if (!key.empty() && data->WasFileRead()) {
    data->mShareKey = key;
    data->mFileBytes = std::move(bytes);
    SharedFontData()[key] = data;
  }
  return data;
}

FontData::~FontData() {
  if (!mShareKey.empty()) {
    auto found = SharedFontData().find(mShareKey);
    if (found != SharedFontData().end() && found->second == this) SharedFontData().erase(found);
  }
  // Layers release their share of the images before the cache lets go of its own.
  mLayersByName.clear();
  mLayers.clear();
  mImageCache.clear();
}

bool FontData::Error(const std::wstring& message) {
  (void)message;  // descriptor errors are not reported; only the failure counts
  return false;
}

bool FontData::Load(const std::string& path) {
  if (mLoaded) return false;
  mCommandText.clear();
  mDescriptorPath = path;
  mLoaded = ParseFile(path);
  return true;
}

bool FontData::GetLayer(const DataElement& element, FontLayer*& out) {
  const std::wstring* text = TokenText(element);
  if (!text) return false;
  auto found = mLayersByName.find(ToUpperW(*text));
  if (found == mLayersByName.end()) return Error(L"Undefined Layer");
  out = found->second;
  return true;
}

bool FontData::HandleCommand(const ListDataElement& command) {
  if (command.mItems.empty() || command.mItems[0]->IsList()) return Error(L"Unknown Command");
  const std::wstring word = ToUpperW(*TokenText(*command.mItems[0]));
  for (int i = 0; i < kCommandCount; ++i) {
    if (word != kCommands[i].word) continue;
    if (command.mItems.size() != kCommands[i].items) return Error(L"Invalid Number of Parameters");
    return RunCommand(i, command);
  }
  return Error(L"Unknown Command");
}

bool FontData::AddLayer(const DataElement& nameElement, const FontLayer* source) {
  const std::wstring* nameText = TokenText(nameElement);
  if (!nameText) return Error(kWrongType);
  // A layer is paid for from the descriptor's budget, with the tags it copies.
  size_t bytes = sizeof(FontLayer);
  if (source)
    for (const auto* tags : {&source->mRequiredTags, &source->mExcludedTags})
      for (const std::wstring& tag : *tags) bytes += sizeof(std::wstring) + tag.size() * sizeof(wchar_t);
  if (!ChargeBytes(bytes)) return false;
  const std::wstring name = ToUpperW(*nameText);
  mLayers.emplace_back(new FontLayer());
  if (source) mLayers.back()->CopySettingsFrom(*source);
  if (mLayersByName.count(name)) {
    Error(L"Layer Already Exists");
    return true;  // the new layer stays, without a name
  }
  mLayersByName[name] = mLayers.back().get();
  return true;
}

bool FontData::SetImage(FontLayer& layer, const std::wstring& file) {
  const std::string narrow = WideToNarrow(file);
  if (!IsSafeDataName(narrow)) {
    GetLog()->Print("refused file name %s", narrow.c_str());
    return Error(L"Failed to Load Image");
  }
  const std::string path = CombinePath(narrow, ExtractFolder(mDescriptorPath, false));
  auto cached = mImageCache.find(path);
  if (cached != mImageCache.end()) {
    layer.mImage = cached->second;
    return true;
  }
  gTextureAlphaMasks = false;
  RefPtr<TTexture> texture = GetTextureByName(path, false);
  gTextureAlphaMasks = true;
  if (!texture.Get()) return Error(L"Failed to Load Image");
  layer.mImage = texture;
  mImageCache[path] = texture;
  return true;
}

bool FontData::SetImageMap(FontLayer& layer, const std::vector<std::wstring>& chars,
                           const ListDataElement& rects) {
  if (!layer.mImage.Get()) return Error(L"Layer image not set");
  const int64_t imageWidth = layer.mImage->GetWidth();
  const int64_t imageHeight = layer.mImage->GetHeight();
  bool badPair = false;
  for (size_t i = 0; i < chars.size(); ++i) {
    int32_t r[4];
    if (chars[i].size() != 1 || !ReadIntItems(*this, *rects.mItems[i], 4, r)) {
      badPair = true;
      continue;
    }
    // Only a rectangle reaching outside the image fails; a negative width or height is kept as
    // written (such a glyph draws nothing).
    if (r[0] < 0 || r[1] < 0 || int64_t{r[0]} + r[2] > imageWidth || int64_t{r[1]} + r[3] > imageHeight)
      return Error(L"Image rectangle out of bounds");
    CharData* glyph = MakeGlyph(layer, chars[i][0]);
    if (!glyph) return Error(L"Font Too Large");
    glyph->mImageX = r[0];
    glyph->mImageY = r[1];
    glyph->mImageWidth = r[2];
    glyph->mImageHeight = r[3];
  }
  int64_t bottom = 0;
  for (const auto& page : layer.mGlyphPages) {
    if (!page) continue;
    for (const CharData& glyph : *page) {
      const int64_t glyphBottom = int64_t{glyph.mImageHeight} + glyph.mOffsetY;
      if (glyphBottom > bottom) bottom = glyphBottom;
    }
  }
  layer.mGlyphBottom = static_cast<int32_t>(bottom > INT32_MAX ? INT32_MAX : bottom);
  return badPair ? Error(kWrongType) : true;
}

bool FontData::SetKerningPairs(FontLayer& layer, const std::vector<std::wstring>& pairs,
                               const std::vector<int32_t>& values) {
  bool badPair = false;
  for (size_t i = 0; i < pairs.size(); ++i) {
    if (pairs[i].size() != 2) {
      badPair = true;
      continue;
    }
    const unsigned first = static_cast<unsigned>(pairs[i][0]) & 0xFFFFu;
    const unsigned second = static_cast<unsigned>(pairs[i][1]) & 0xFFFFu;
    if (!layer.GetPage(first)) return true;  // this and every later pair take no effect
    CharData& glyph = *layer.FindGlyphForEdit(first);
    if (!glyph.GetKerningRow(second >> 8)) {
      // A row, and the places the glyph's list of rows grows by, are paid for from the
      // descriptor's budget.
      const size_t places = glyph.mKerningRows.size() > (second >> 8) ? 0 : (second >> 8) + 1 - glyph.mKerningRows.size();
      if (!ChargeBytes(sizeof(CharData::KerningRow) + places * sizeof(glyph.mKerningRows[0]))) return false;
    }
    glyph.MakeKerningRow(second >> 8)[second & 0xFF] = static_cast<int8_t>(values[i] & 0xFF);
  }
  return badPair ? Error(kWrongType) : true;
}

bool FontData::RunCommand(int command, const ListDataElement& args) {
  const auto& a = args.mItems;
  FontLayer* layer = nullptr;
  // Commands after the first two name their layer in the first argument.
  if (command >= kLayerRequireTags) {
    if (!GetLayer(*a[1], layer)) return Error(kWrongType);
  }
  int32_t number = 0;
  std::vector<int32_t> ints;
  std::vector<float> floats;
  std::vector<std::wstring> strings;
  switch (command) {
    case kDefine: {
      const std::wstring* nameText = TokenText(*a[1]);
      if (!nameText || IsLiteral(ToUpperW(*nameText))) return Error(kWrongType);
      DataElement* value = nullptr;
      if (a[2]->IsList()) {
        ListDataElement* list = new ListDataElement();
        if (!ResolveList(static_cast<const ListDataElement&>(*a[2]), *list)) {
          delete list;
          return false;
        }
        value = list;
      } else if (const DataElement* named = GetDefine(*TokenText(*a[2]))) {
        if (!ChargeElements(*named)) return false;
        value = named->Duplicate();
      } else {
        value = a[2]->Duplicate();
      }
      SetDefine(*nameText, value);
      return true;
    }
    case kCreateHorzSpanRectList: {
      const std::wstring* nameText = TokenText(*a[1]);
      std::vector<int32_t> widths;
      if (!nameText || !GetIntList(*a[2], ints) || ints.size() != 4 || !GetIntList(*a[3], widths))
        return Error(kWrongType);
      // One value charged a rectangle, its four numbers with it: a width written in the command
      // (a digit and a separator at least) is charged once as it is split and once here, within
      // the file's one a byte; widths named by a define are charged as they are read and again
      // here, so naming them again and again cannot make values without bound.
      if (!ChargeCount(static_cast<long>(widths.size()) + 1)) return false;
      ListDataElement* list = new ListDataElement();
      uint32_t x = static_cast<uint32_t>(ints[0]);  // wraps instead of overflowing
      for (int32_t width : widths) {
        ListDataElement* rect = new ListDataElement();
        const int32_t values[4] = {static_cast<int32_t>(x), ints[1], width, ints[3]};
        for (int32_t value : values) rect->mItems.push_back(new SingleDataElementW(std::to_wstring(value)));
        list->mItems.push_back(rect);
        x += static_cast<uint32_t>(width);
      }
      SetDefine(*nameText, list);
      return true;
    }
    case kSetDefaultPointSize:
      if (!ReadInt(*a[1], number)) return Error(kWrongType);
      mDefaultPointSize = number;
      return true;
    case kSetCharMap: {
      std::vector<std::wstring> to;
      if (!GetStringList(*a[1], strings) || !GetStringList(*a[2], to)) return Error(kWrongType);
      if (strings.size() != to.size()) return Error(L"List Size Mismatch");
      bool badPair = false;
      for (size_t i = 0; i < strings.size(); ++i) {
        if (strings[i].size() != 1 || to[i].size() != 1) {
          badPair = true;
          continue;
        }
        mCharMap[strings[i][0] & 0xFF] = static_cast<uint8_t>(to[i][0] & 0xFF);
      }
      return badPair ? Error(kWrongType) : true;
    }
    case kCreateLayer:
      return AddLayer(*a[1], nullptr);
    case kCreateLayerFrom: {
      FontLayer* source = nullptr;
      if (!TokenText(*a[1])) return Error(kWrongType);
      if (!GetLayer(*a[2], source)) return Error(kWrongType);
      return AddLayer(*a[1], source);
    }
    case kLayerRequireTags:
    case kLayerExcludeTags: {
      if (!GetStringList(*a[2], strings)) return Error(kWrongType);
      auto& tags = command == kLayerRequireTags ? layer->mRequiredTags : layer->mExcludedTags;
      for (const std::wstring& tag : strings) tags.push_back(ToUpperW(tag));
      return true;
    }
    case kLayerPointRange: {
      int32_t maximum = 0;
      if (!ReadInt(*a[2], number) || !ReadInt(*a[3], maximum)) return Error(kWrongType);
      layer->mMinPointSize = number;
      layer->mMaxPointSize = maximum;
      return true;
    }
    case kLayerSetImage: {
      std::wstring file;
      if (!GetString(*a[2], file)) return Error(kWrongType);
      return SetImage(*layer, file);
    }
    case kLayerSetDrawMode:
      if (!ReadInt(*a[2], number) || (number != 0 && number != 1)) return Error(kWrongType);
      layer->mDrawMode = number;
      return true;
    case kLayerSetColorMult:
    case kLayerSetColorAdd: {
      if (!GetFloatList(*a[2], floats) || floats.size() != 4) return Error(kWrongType);
      const uint32_t color =
          TArgbColor(static_cast<int>(ColorChannel(floats[0])), static_cast<int>(ColorChannel(floats[1])),
                     static_cast<int>(ColorChannel(floats[2])), static_cast<int>(ColorChannel(floats[3])));
      (command == kLayerSetColorMult ? layer->mColorMult : layer->mColorAdd) = color;
      return true;
    }
    case kLayerSetPointSize:
    case kLayerSetAscent:
    case kLayerSetAscentPadding:
    case kLayerSetLineSpacingOffset:
    case kLayerSetSpacing:
    case kLayerSetBaseOrder: {
      if (!ReadInt(*a[2], number)) return Error(kWrongType);
      int32_t* field = command == kLayerSetPointSize       ? &layer->mPointSize
                       : command == kLayerSetAscent        ? &layer->mAscent
                       : command == kLayerSetAscentPadding ? &layer->mAscentPadding
                       : command == kLayerSetSpacing       ? &layer->mSpacing
                       : command == kLayerSetBaseOrder     ? &layer->mBaseOrder
                                                           : &layer->mLineSpacingOffset;
      *field = number;
      return true;
    }
    case kLayerSetOffset:
      if (!GetIntList(*a[2], ints) || ints.size() != 2) return Error(kWrongType);
      layer->mOffsetX = ints[0];
      layer->mOffsetY = ints[1];
      return true;
    case kLayerSetCharWidths:
    case kLayerSetCharOrders:
    case kLayerSetKerningPairs: {
      if (!GetStringList(*a[2], strings) || !GetIntList(*a[3], ints)) return Error(kWrongType);
      if (strings.size() != ints.size()) return Error(L"List Size Mismatch");
      if (command == kLayerSetKerningPairs) return SetKerningPairs(*layer, strings, ints);
      bool badPair = false;
      for (size_t i = 0; i < strings.size(); ++i) {
        if (strings[i].size() != 1) {
          badPair = true;
          continue;
        }
        CharData* glyph = MakeGlyph(*layer, strings[i][0]);
        if (!glyph) return Error(L"Font Too Large");
        (command == kLayerSetCharWidths ? glyph->mWidth : glyph->mOrder) = ints[i];
      }
      return badPair ? Error(kWrongType) : true;
    }
    case kLayerSetImageMap:
    case kLayerSetCharOffsets: {
      ListDataElement values;
      if (!GetStringList(*a[2], strings) || !GetList(*a[3], values)) return Error(kWrongType);
      if (strings.size() != values.mItems.size()) return Error(L"List Size Mismatch");
      if (command == kLayerSetImageMap) return SetImageMap(*layer, strings, values);
      bool badPair = false;
      for (size_t i = 0; i < strings.size(); ++i) {
        int32_t point[2];
        if (strings[i].size() != 1 || !ReadIntItems(*this, *values.mItems[i], 2, point)) {
          badPair = true;
          continue;
        }
        CharData* glyph = MakeGlyph(*layer, strings[i][0]);
        if (!glyph) return Error(L"Font Too Large");
        glyph->mOffsetX = point[0];
        glyph->mOffsetY = point[1];
      }
      return badPair ? Error(kWrongType) : true;
    }
    default:
      return Error(L"Unknown Command");
  }
}
