// The level catalogue read once from "stages.xml": two stage tables (play mode 0 uses
// "stages", play mode 1 "stagesusual"), each a list of stages that own their levels, plus the
// tables of decorative frames, level secrets, backgrounds and per-game-type tileset rules.
// Every accessor that takes a table flag means "stagesusual" when the flag is non-zero.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "graphics/StaticImage.h"

class TiXmlElement;
class TLevelInfo;
class TLevelInfoMosaic;

class TStageInfo {
 public:
  TStageInfo() = default;
  TStageInfo(const TStageInfo&) = delete;
  TStageInfo& operator=(const TStageInfo&) = delete;
  ~TStageInfo();

  void Load(const TiXmlElement* element, const std::string& folder);
  // Deletes the levels and removes the stage's sound playlist from the sound manager.
  void Clear();

  std::vector<TLevelInfo*> mLevels;  // owned
  std::string mMapImage;
  std::string mSlideShow;
  std::string mTempleInfo;
  std::string mSoundList;
  std::string mFrame;
};

struct TLevelFrame {
  int x = 0;
  int y = 0;
  int xback = 0;
  int yback = 0;
  std::string frame;
  std::string id;
  StaticImage frameImage;  // named by frame, placed at (x, y)
  StaticImage backImage;   // named by the "back" key, placed at (xback, yback)
};

struct TLevelSecret {
  std::vector<std::string> mSecretTilesets;
  std::vector<std::string> mSecrets;
  std::vector<std::pair<int, int>> mSecretPoints;
  std::string framepocket;
  std::string info;
};

struct TBackInfo {
  std::string back;
  std::string hero;
};

struct TTilesetRule {
  int gametype = 0;
  bool canchange = false;
  bool needreshuffle = false;
  std::vector<std::string> tilesets;
};

// Reads "stages.xml" into the tables; a missing file leaves them empty.
void LoadStages();
// The stages of a table.
const std::vector<TStageInfo*>& GetStageTable(int usual);
// The stage at an index of a table, or null outside the table.
TStageInfo* GetStage(int index, int usual);
// The picture level at (stage, level) of a table, or null when there is none there.
TLevelInfoMosaic* GetMosaicLevel(int stage, int level, int usual);
int CountLevels(int usual);
// The running number of a level: the levels of the stages before it plus the level index;
// the total level count for a stage index past the table.
int GetGlobalLevelIndex(int stage, int level, int usual);
const TTilesetRule* FindTilesetRule(int gametype);
// Loads the textures of both images of every frame.
void LoadFrameTextures();
// At program end: deletes every stage and level and empties every table.
void ClearLevelTables();

std::vector<TLevelFrame>& GetLevelFrames();
std::vector<TLevelSecret>& GetLevelSecrets();
std::vector<TBackInfo>& GetBackInfos();
std::vector<TTilesetRule>& GetTilesetRules();
