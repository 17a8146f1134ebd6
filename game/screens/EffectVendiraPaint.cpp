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
#include "app/DisplayState.h"
#include "graphics/RenderContext.h"
#include "graphics/TTexture.h"

EffectVendiraPaint::~EffectVendiraPaint() = default;

void EffectVendiraPaint::Load(const TiXmlElement* root) {
  std::vector<std::string> names;
  XmlGetStringList(root, "images", ';', names);
  SetPosition(static_cast<float>(XmlGetInt(root, "x", 0)), static_cast<float>(XmlGetInt(root, "y", 0)),
              false);
  mSpaceX = XmlGetInt(root, "spacex", 0);
  mSpaceY = XmlGetInt(root, "spacey", 0);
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
  // The offsets are summed in 64 bits: a gap may take any int, and a description's lines and
  // characters add up far past 32 bits long before a file grows too large to read.
  const int64_t columnStep = static_cast<int64_t>(mSpaceX) + cellWidth;
  const int64_t rowStep = static_cast<int64_t>(mSpaceY) + cellHeight;
  // Damage is summed over the file and logged once: a large mosaic must not flood the log.
  int64_t unknownCells = 0;
  int64_t rowOffset = 0;
  for (const TiXmlElement* lineElement : lineElements) {
    std::vector<AlphaStaticImage> line;
    const std::string text = XmlGetAttribute(lineElement, "line");
    int64_t columnOffset = 0;
    for (char c : text) {
      if (c >= '1' && c <= '9') {
        size_t image = static_cast<size_t>(c - '1');
        if (image < prototypes.size()) {
          AlphaStaticImage cell;
          cell.ShareTexture(prototypes[image]);
          cell.SetTextureName(prototypes[image].GetTextureName());
          cell.SetPosition(static_cast<float>(mX + static_cast<double>(columnOffset)),
                           static_cast<float>(mY + static_cast<double>(rowOffset)), false);
          line.push_back(std::move(cell));
        } else {
          // A digit past the image list places nothing; its column still counts.
          ++unknownCells;
        }
      }
      columnOffset += columnStep;
    }
    mLines.push_back(std::move(line));
    rowOffset += rowStep;
  }
  if (unknownCells > 0)
    GetLog()->Print("mosaic: %lld cells name no image and stay empty", static_cast<long long>(unknownCells));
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
  // A cell wholly outside the target shows nothing and is not handed to the renderer: a mosaic
  // reaching far past the screen costs a draw only for what the screen shows.
  double left = 0.0, top = 0.0, right = GetDesignWidth(), bottom = GetDesignHeight();
  if (SDL_Renderer* renderer = GetSdlRenderer()) ReachableArea(renderer, left, top, right, bottom);
  const double shiftX = GetGlobalDrawOffsetX(), shiftY = GetGlobalDrawOffsetY();
  for (auto& line : mLines)
    for (auto& cell : line) {
      // Cells are placed by their corner, unscaled.
      if (TTexture* texture = cell.mTexture.Get()) {
        const double x = static_cast<double>(cell.mX) + cell.mDrawOffsetX + shiftX;
        const double y = static_cast<double>(cell.mY) + cell.mDrawOffsetY + shiftY;
        if (!(x < right && x + texture->GetWidth() > left && y < bottom && y + texture->GetHeight() > top))
          continue;
      }
      cell.Draw(parentAlpha);
    }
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
