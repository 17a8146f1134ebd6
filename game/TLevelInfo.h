// One level of the catalogue in "stages.xml". Picture levels are TLevelInfoMosaic (kind 3);
// the other kinds keep only their kind and path, so that they still count in the level
// totals that size a profile's results.
#pragma once

#include <string>
#include <utility>
#include <vector>

class TiXmlElement;
struct TLevelSecret;

class TLevelInfo {
 public:
  enum { kKindM3 = 0, kKindXo = 1, kKindClick = 2, kKindMosaic = 3 };

  virtual ~TLevelInfo() = default;
  // mPath := folder + "filename" without its leading blanks (no separator added).
  virtual void Load(const TiXmlElement* element, const std::string& folder);

  int mKind = kKindM3;
  std::string mPath;
  std::string mName;
  std::string mTileset;
};

class TLevelInfoMosaic : public TLevelInfo {
 public:
  TLevelInfoMosaic() { mKind = kKindMosaic; }
  void Load(const TiXmlElement* element, const std::string& folder) override;
  void ApplySecret(const TLevelSecret& secret);

  int mLayType = 0;
  float mTime = 20.0f;
  int mStartX = 0;
  int mStartY = 0;
  int mMaxErrors = 0;
  std::string mTitle;
  std::string mSound;
  std::string mFrame;
  std::string mFramePocket;
  int mPreviewType = 1;
  int mHiddenCells = 1;
  // The star-rule keys of each star slot (one slot per difficulty mode); at least four slots.
  std::vector<std::vector<std::string>> mStars;
  int mBackIdx = -1;
  std::vector<std::string> mSecretTilesets;
  std::vector<std::string> mSecrets;
  std::vector<std::pair<int, int>> mSecretPoints;
  int mSecretIdx = -1;
  std::string mInfo;
  std::vector<std::string> mSecretInfo;
};

// Splits a "stars" value: slots at ';', keys at ','; at least four slots, and every empty slot
// after the first copies the first.
void ParseStarSlots(const std::string& value, std::vector<std::vector<std::string>>& slots);
