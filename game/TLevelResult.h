// TLevelResult: what the game board records when a level ends and hands to the level complete
// window, which keeps its own copy. The window reads only won, stars earned and preview type.
#pragma once

#include <cstdint>
#include <string>

struct TLevelResult {
  enum PreviewType : int32_t { kPreviewNormal = 0, kPreviewBig = 1, kPreviewBig15 = 2 };

  bool mWon = false;
  int32_t mScore = 0;
  int32_t mTime = 0;  // whole seconds played
  int32_t mReserved = 0;
  int32_t mLayType = 0;
  int32_t mStarsEarned = 0;  // how many of the level's star rules were met
  bool mNewRecord = false;   // the score beats the level's best
  std::string mLevelName;
  int32_t mPreviewType = kPreviewNormal;  // size class of the level's picture
};
