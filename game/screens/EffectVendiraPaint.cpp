#include "game/screens/EffectVendiraPaint.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include <tinyxml.h>

#include "app/Random.h"
#include "app/platform/TLog.h"
#include "app/XmlHelpers.h"

namespace {

// A mosaic holds at most this many lines of this many cells: far more than a menu can show.
const size_t kMaxMosaicSide = 256;
// The gap between cells, either way, in design pixels.
const int kMaxMosaicSpace = 1024;

int BoundedSpace(int value) { return std::max(-kMaxMosaicSpace, std::min(kMaxMosaicSpace, value)); }

}  // namespace

EffectVendiraPaint::~EffectVendiraPaint() = default;

void EffectVendiraPaint::Load(const TiXmlElement* root) {
  std::vector<std::string> names;
  XmlGetStringList(root, "images", ';', names);
  SetPosition(static_cast<float>(XmlGetInt(root, "x", 0)), static_cast<float>(XmlGetInt(root, "y", 0)),
              false);
  mSpaceX = BoundedSpace(XmlGetInt(root, "spacex", 0));
  mSpaceY = BoundedSpace(XmlGetInt(root, "spacey", 0));
  mCellAppearTime = XmlGetFloat(root, "cellappeartime", mCellAppearTime);
  mCellDelayTime = XmlGetFloat(root, "celldelaytime", mCellDelayTime);
  mPictureDelayTime = XmlGetFloat(root, "picturedelaytime", mPictureDelayTime);
  mLines.clear();
  if (names.empty()) return;

  std::vector<StaticImage> prototypes(names.size());
  for (size_t i = 0; i < names.size(); ++i) prototypes[i].Load(names[i]);
  // Every cell steps by the first image's size, whatever its own image measures.
  int cellWidth = 0;
  int cellHeight = 0;
  if (RefPtr<TTexture> first = prototypes[0].GetTexture()) {
    cellWidth = first->GetWidth();
    cellHeight = first->GetHeight();
  }

  std::vector<const TiXmlElement*> lineElements;
  XmlGetChildren(root, "line", lineElements);
  if (lineElements.size() > kMaxMosaicSide) {
    GetLog()->Print("mosaic of %d lines: only the first %d are used", static_cast<int>(lineElements.size()),
                    static_cast<int>(kMaxMosaicSide));
    lineElements.resize(kMaxMosaicSide);
  }
  // Damage is summed over the file and logged once: a cut mosaic must not flood the log.
  int longLines = 0;
  int longestLine = 0;
  int unknownCells = 0;
  int rowOffset = 0;
  for (const TiXmlElement* lineElement : lineElements) {
    std::vector<AlphaStaticImage> line;
    std::string text = XmlGetAttribute(lineElement, "line");
    if (text.size() > kMaxMosaicSide) {
      ++longLines;
      longestLine = std::max(longestLine, static_cast<int>(std::min<size_t>(text.size(), INT32_MAX)));
      text.resize(kMaxMosaicSide);
    }
    int columnOffset = 0;
    for (char c : text) {
      if (c >= '1' && c <= '9') {
        size_t image = static_cast<size_t>(c - '1');
        if (image < prototypes.size()) {
          AlphaStaticImage cell;
          cell.ShareTexture(prototypes[image]);
          cell.SetTextureName(prototypes[image].GetTextureName());
          cell.SetPosition(mX + static_cast<float>(columnOffset), mY + static_cast<float>(rowOffset), false);
          line.push_back(std::move(cell));
        } else {
          // A digit past the image list places nothing; its column still counts.
          ++unknownCells;
        }
      }
      columnOffset += mSpaceX + cellWidth;
    }
    mLines.push_back(std::move(line));
    rowOffset += mSpaceY + cellHeight;
  }
  if (longLines > 0) {
    GetLog()->Print("mosaic: %d lines of up to %d cells: only the first %d cells of each are used", longLines,
                    longestLine, static_cast<int>(kMaxMosaicSide));
  }
  if (unknownCells > 0) GetLog()->Print("mosaic: %d cells name no image and stay empty", unknownCells);
}

void EffectVendiraPaint::Restart(int order) {
  mState = kPainting;
  std::vector<AlphaStaticImage*> sequence;
  if (order == kBackwards) {
    for (auto line = mLines.rbegin(); line != mLines.rend(); ++line)
      for (auto cell = line->rbegin(); cell != line->rend(); ++cell) sequence.push_back(&*cell);
  } else {
    for (auto& line : mLines)
      for (auto& cell : line) sequence.push_back(&cell);
    if (order == kShuffled) {
      for (size_t i = 1; i < sequence.size(); ++i)
        std::swap(sequence[i], sequence[static_cast<size_t>(Rand()) % (i + 1)]);
    }
  }
  for (size_t i = 0; i < sequence.size(); ++i) {
    AlphaStaticImage* cell = sequence[i];
    cell->mStartDelay = static_cast<float>(i) * mCellDelayTime;
    cell->FadeAlpha(0.0f, 1.0f, std::fabs(mCellAppearTime));
  }
}

bool EffectVendiraPaint::Update(float seconds) {
  if (mState == kPainting) {
    for (auto& line : mLines)
      for (auto& cell : line) cell.Update(seconds);
    if (AllCellsShown()) {
      if (mPictureDelayTime != 0.0f) {
        mState = kWaiting;
        mWait.Start(0.0f, 1.0f, std::fabs(mPictureDelayTime), true);
      } else {
        Restart(Rand() % 3);
      }
    }
  } else if (mState == kWaiting) {
    if (mWait.Update(seconds)) {
      mState = kPainting;
      Restart(Rand() % 3);
    }
  }
  return true;
}

void EffectVendiraPaint::Draw(float parentAlpha) {
  for (auto& line : mLines)
    for (auto& cell : line) cell.Draw(parentAlpha);
}

bool EffectVendiraPaint::AllCellsShown() const {
  for (const auto& line : mLines)
    for (const auto& cell : line)
      if (!cell.IsFadeDone()) return false;
  return true;
}

int EffectVendiraPaint::GetCellCount() const {
  int count = 0;
  for (const auto& line : mLines) count += static_cast<int>(line.size());
  return count;
}
