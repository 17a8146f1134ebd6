#include "scene/kinds/TTagObject.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "app/TFile.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/kinds/PuzzleSupport.h"

namespace {

const float kSlideSeconds = 0.08f;

// A uniform draw from 0..n-1 out of the engine's 15-bit generator, rejecting the draws that
// would favour the low values.
int DrawBelow(int n) {
  const int range = 32768;
  const int limit = range - range % n;
  int r = 0;
  do {
    r = Rand() & 0x7FFF;
  } while (r >= limit);
  return r % n;
}

// A restored stage may be the largest int32: it stays there rather than overflow.
void NextStage(int32_t& stage) {
  if (stage < INT32_MAX) ++stage;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cells

void TTagCell::SlideTo(TTagCell& destination) {
  if (destination.mValue != 0 || mMover.mRunning || destination.mMover.mRunning) return;
  destination.mImage = std::move(mImage);
  destination.mValue = mValue;
  mValue = 0;
  destination.mMover.Start(static_cast<float>(mX), static_cast<float>(mY), static_cast<float>(destination.mX),
                           static_cast<float>(destination.mY), kSlideSeconds, 0.0f, 0, false);
}

// ---------------------------------------------------------------------------------------------
// Puzzle

TTagObject::TTagObject() {
  for (TTagCell& cell : mCells) cell.mListener = this;
}

bool TTagObject::IsDealableTileList(const std::vector<TTileEntry>& entries) {
  if (entries.size() != kCells) return false;
  bool namedWithheld = false, empty = false;
  for (const TTileEntry& e : entries) {
    if (e.mValue == kWithheldValue && !e.mFileName.empty()) namedWithheld = true;
    if (e.mValue == 0) empty = true;
  }
  return namedWithheld && empty;
}

int TTagObject::CountInversions(const std::vector<TTileEntry>& entries) {
  int count = 0;
  for (size_t i = 0; i < entries.size(); ++i)
    for (size_t j = i + 1; j < entries.size(); ++j)
      if (entries[j].mValue != 0 && entries[j].mValue < entries[i].mValue) ++count;
  return count;
}

bool TTagObject::CanShuffleChangeParity(const std::vector<TTileEntry>& entries) {
  if (entries.size() != kCells) return false;
  // Whether values i before j make an inversion.
  const auto inverted = [](int32_t i, int32_t j) { return j != 0 && j < i; };
  // The shuffle reaches every order of the entries outside the withheld cell and the last one,
  // and any two orders are joined by exchanges of neighbours in that run of cells (cells 2 and 4
  // are neighbours there, the withheld tile between them). The count's parity is the same for
  // every order exactly when no such exchange of two different values changes it.
  std::vector<int32_t> values;
  for (int k = 0; k < kCells; ++k) {
    if (k == kWithheldCell || k == kCells - 1) continue;
    const int32_t v = entries[static_cast<size_t>(k)].mValue;
    if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
  }
  const int32_t withheld = entries[kWithheldCell].mValue;
  for (size_t a = 0; a < values.size(); ++a)
    for (size_t b = a + 1; b < values.size(); ++b) {
      const int32_t x = values[a], y = values[b];
      // x, y side by side, exchanged: only their own pair changes.
      const int pair = static_cast<int>(inverted(x, y)) + static_cast<int>(inverted(y, x));
      if (pair % 2 != 0) return true;
      // x in cell 2 and y in cell 4, exchanged: their pairs with the withheld tile change too.
      const int across = pair + static_cast<int>(inverted(x, withheld)) + static_cast<int>(inverted(withheld, y)) +
                         static_cast<int>(inverted(y, withheld)) + static_cast<int>(inverted(withheld, x));
      if (across % 2 != 0) return true;
    }
  return false;
}

void TTagObject::Shuffle(std::vector<TTileEntry>& entries) {
  if (!IsDealableTileList(entries)) return;
  bool parityCanChange = false;
  for (bool first = true;; first = false) {
    for (size_t k = 1; k < entries.size(); ++k) {
      size_t j = static_cast<size_t>(DrawBelow(static_cast<int>(k) + 1));
      if (j != k) std::swap(entries[k], entries[j]);
    }
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].mValue == kWithheldValue) {
        std::swap(entries[i], entries[kWithheldCell]);
        break;
      }
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].mValue == 0) {
        std::swap(entries[i], entries.back());
        break;
      }
    if (CountInversions(entries) % 2 == 0) return;
    // Repeated values can make every order's count odd: shuffling again would never end, so
    // such a list is dealt as this shuffle left it.
    if (first) parityCanChange = CanShuffleChangeParity(entries);
    if (!parityCanChange) return;
  }
}

void TTagObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mMoveSound = XmlGetString(element, "move_sound", "");
  int index = 0;
  for (const TiXmlElement* pos = element ? element->FirstChildElement("pos") : nullptr; pos && index < kCells;
       pos = pos->NextSiblingElement("pos"), ++index) {
    mCells[index].mX = XmlGetInt(pos, "x", 0);
    mCells[index].mY = XmlGetInt(pos, "y", 0);
  }
  std::vector<TTileEntry> entries;
  for (const TiXmlElement* image = element ? element->FirstChildElement("image") : nullptr; image;
       image = image->NextSiblingElement("image")) {
    if (entries.size() > kCells) break;  // already too many: refused below
    TTileEntry entry;
    entry.mFileName = XmlGetString(image, "filename", "");
    entry.mValue = XmlGetInt(image, "val", 0);
    if (!entry.mFileName.empty() && !IsSafeDataName(entry.mFileName)) {
      SceneDebugLog("tag_object %s: tile picture %s refused", mName.c_str(), entry.mFileName.c_str());
      entry.mFileName.clear();
    }
    entries.push_back(entry);
  }
  for (int k = 0; k < kCells; ++k) {
    mCells[k].mImage.reset();
    mCells[k].mValue = 0;
    mCells[k].mTarget = k + 1;
  }
  mCells[kCells - 1].mTarget = 0;
  if (!IsDealableTileList(entries)) {
    SceneDebugLog("tag_object %s: the tiles must be 16, with a 13 that has a picture and a 0; none dealt",
                  mName.c_str());
    return;
  }
  Shuffle(entries);
  for (int k = 0; k < kCells; ++k) {
    if (entries[k].mFileName.empty()) continue;
    mCells[k].mImage.reset(new StaticImage());
    mCells[k].mImage->SetTextureName(entries[k].mFileName);
    mCells[k].mImage->SetPosition(static_cast<float>(mCells[k].mX), static_cast<float>(mCells[k].mY), true);
    mCells[k].mValue = entries[k].mValue;
  }
  if (mCells[kWithheldCell].mImage) mCells[kWithheldCell].mImage->SetVisible(false);
}

bool TTagObject::FindEmptyNeighbour(int row, int col, int& outRow, int& outCol) const {
  const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  for (const auto& s : steps) {
    int r = row + s[0], c = col + s[1];
    if (r < 0 || r > 3 || c < 0 || c > 3) continue;
    if (!mCells[r * 4 + c].mImage) {
      outRow = r;
      outCol = c;
      return true;
    }
  }
  return false;
}

bool TTagObject::OnClick(const TObjectMouseEvent& event) {
  if (mLocked) return false;
  if (event.mButton != 1) return TObject::OnClick(event);
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      TTagCell& cell = mCells[row * 4 + col];
      if (!cell.mImage || !puzzle::ImageHit(*cell.mImage, event.mX, event.mY)) continue;
      int toRow = 0, toCol = 0;
      if (FindEmptyNeighbour(row, col, toRow, toCol)) {
        if (!mMoveSound.empty()) ScenePlaySound(mMoveSound);
        cell.SlideTo(mCells[toRow * 4 + toCol]);
        return TObject::OnClick(event);
      }
      PlaySoundThroughSpace("wrong");
    }
  }
  return TObject::OnClick(event);
}

bool TTagObject::Update(float seconds) {
  TObject::Update(seconds);
  for (TTagCell& cell : mCells) {
    if (!cell.mMover.mRunning) continue;
    bool ended = cell.mMover.Update(seconds);
    if (cell.mImage) cell.mImage->SetPosition(cell.mMover.mCurrentX, cell.mMover.mCurrentY, true);
    if (ended) cell.mListener->OnTileMoved();
  }
  return false;
}

void TTagObject::OnTileMoved() {
  if (IsSolved()) OnWin();
}

bool TTagObject::IsSolved() const {
  for (const TTagCell& cell : mCells)
    if (cell.mValue != cell.mTarget) return false;
  return true;
}

void TTagObject::OnWin() {
  PlaySoundThroughSpace("onwin");
  RunAfterEventActions(0);
}

void TTagObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  if (!mVisible) return;
  for (TTagCell& cell : mCells)
    if (cell.mImage) cell.mImage->Draw(1.0f);
}

void TTagObject::LoadResources() {
  TObject::LoadResources();
  mResourcesLoaded = true;
  for (TTagCell& cell : mCells)
    if (cell.mImage) cell.mImage->Load(cell.mImage->GetTextureName());
}

void TTagObject::FreeResources() {
  TObject::FreeResources();
  mResourcesLoaded = false;
  for (TTagCell& cell : mCells)
    if (cell.mImage) cell.mImage->Unload();
}

void TTagObject::OnShow() {
  TObject::OnShow();
  if (mWithheldShown && mCells[kWithheldCell].mImage) mCells[kWithheldCell].mImage->SetVisible(true);
}

void TTagObject::Activate(int32_t number, int32_t x, int32_t y) {
  (void)number, (void)x, (void)y;
  if (mCells[12].mImage) mCells[12].mImage->SetVisible(false);
  NextStage(mStage);
}

void TTagObject::Unlock() {
  NextStage(mStage);
  mLocked = false;
  mWithheldShown = true;
  if (mCells[kWithheldCell].mImage) mCells[kWithheldCell].mImage->SetVisible(true);
}

std::string TTagObject::GetHintText(const TObjectMouseEvent& event) {
  (void)event;
  if (mLocked && mStage >= 0 && mStage < static_cast<int32_t>(mHintsLocked.size()))
    return mHintsLocked[mStage];
  return std::string();
}

void TTagObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteInt32(mStage);
  buffer.WriteBool(mWithheldShown);
  for (TTagCell& cell : mCells) {
    TBufferBin block;
    block.WriteInt32(cell.mValue);
    if (cell.mValue != 0) {
      block.WriteString(cell.mImage ? cell.mImage->GetTextureName() : std::string());
      block.WriteInt32(cell.mImage ? puzzle::Trunc(cell.mImage->mX) : cell.mX);
      block.WriteInt32(cell.mImage ? puzzle::Trunc(cell.mImage->mY) : cell.mY);
      block.WriteBool(!cell.mImage || cell.mImage->IsVisible());
    }
    buffer.WriteBuffer(block);
  }
}

bool TTagObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  struct TSavedCell {
    int32_t mValue = 0;
    std::string mName;
    int32_t mX = 0, mY = 0;
    bool mVisible = true;
  };
  int32_t stage = buffer.ReadInt32();
  bool withheld = buffer.ReadBool();
  if (buffer.ReadPastEnd()) {
    SceneDebugLog("tag_object %s: state cut short", mName.c_str());
    return false;
  }
  // Values are only compared with the cells' targets, so any value, repeated or not, and any
  // number of tiles is kept. A picture name a data file may not have is taken as missing.
  TSavedCell saved[kCells];
  for (TSavedCell& s : saved) {
    TBufferBin block;
    if (!SceneReadNested(buffer, block)) {
      SceneDebugLog("tag_object %s: cell state damaged", mName.c_str());
      return false;
    }
    s.mValue = block.ReadInt32();
    if (s.mValue != 0) {
      s.mName = block.ReadString();
      s.mX = block.ReadInt32();
      s.mY = block.ReadInt32();
    }
    if (block.ReadPastEnd()) {
      SceneDebugLog("tag_object %s: cell state damaged", mName.c_str());
      return false;
    }
    // A tile hidden by an activation stays hidden; a state written without the byte shows it.
    if (s.mValue != 0 && block.Remaining() > 0) s.mVisible = block.ReadBool();
    if (!s.mName.empty() && !IsSafeDataName(s.mName)) {
      SceneDebugLog("tag_object %s: saved tile picture %s refused", mName.c_str(), s.mName.c_str());
      s.mName.clear();
    }
  }
  mStage = stage;
  mWithheldShown = withheld;
  // The tiles' images are reused by name, textures and all; a name not on the board gets a
  // new image, which takes its texture now when the puzzle's resources are loaded.
  std::vector<std::unique_ptr<StaticImage>> pool;
  for (TTagCell& cell : mCells) {
    cell.mMover.mRunning = false;
    if (cell.mImage) pool.push_back(std::move(cell.mImage));
  }
  for (int k = 0; k < kCells; ++k) {
    TTagCell& cell = mCells[k];
    cell.mValue = saved[k].mValue;
    if (cell.mValue == 0) continue;
    for (auto& image : pool)
      if (image && image->GetTextureName() == saved[k].mName) {
        cell.mImage = std::move(image);
        break;
      }
    if (!cell.mImage) {
      cell.mImage.reset(new StaticImage());
      cell.mImage->SetTextureName(saved[k].mName);
      if (mResourcesLoaded) cell.mImage->Load(saved[k].mName);
    }
    cell.mImage->SetVisible(saved[k].mVisible);
    cell.mImage->SetPosition(static_cast<float>(saved[k].mX), static_cast<float>(saved[k].mY), true);
  }
  if (!mWithheldShown && mCells[kWithheldCell].mImage) mCells[kWithheldCell].mImage->SetVisible(false);
  return true;
}
