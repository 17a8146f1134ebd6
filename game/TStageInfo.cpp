/*
 * Builds the level catalogue from "stages.xml" into file-local tables and hands them out through
 * accessors. LoadStages empties the tables, then reads frames, the two stage lists, the background
 * and tileset defaults, the picture layouts and the secrets. It then gives each picture level of
 * the "stages" table its secret. Each stage owns its levels and a registered sound playlist, so a
 * stage is torn down through Clear before it is deleted. Frame textures are only named while
 * reading; LoadFrameTextures loads them afterwards.
 */
#include "game/TStageInfo.h"

#include <tinyxml.h>

#include "app/platform/TLog.h"
#include "app/XmlHelpers.h"
#include "app/sound/TSoundManager.h"
#include "game/TLevelInfo.h"
#include "game/TMosaicLayoutInfo.h"

namespace {

std::vector<TStageInfo*> gStages;
std::vector<TStageInfo*> gStagesUsual;
std::vector<TLevelFrame> gFrames;
std::vector<TLevelSecret> gSecrets;
std::vector<TBackInfo> gBacks;
std::vector<TTilesetRule> gTilesetRules;

// Any non-zero flag selects the "stagesusual" table.
std::vector<TStageInfo*>& Table(int usual) { return usual ? gStagesUsual : gStages; }

// Clear runs first so the playlist is removed from the sound manager. It also empties mLevels, so
// the destructor finds no levels to delete a second time.
void ClearTable(std::vector<TStageInfo*>& table) {
  for (TStageInfo* stage : table) {
    stage->Clear();
    delete stage;
  }
  table.clear();
}

// The list element's "folder" attribute is passed to every stage for its levels. Stages are
// appended in document order.
void LoadStageList(const TiXmlElement* element, std::vector<TStageInfo*>& table) {
  std::string folder = XmlGetString(element, "folder", "");
  for (const TiXmlElement* child = element->FirstChildElement("stage"); child;
       child = child->NextSiblingElement("stage")) {
    TStageInfo* stage = new TStageInfo();
    stage->Load(child, folder);
    table.push_back(stage);
  }
}

void LoadFrame(const TiXmlElement* element, TLevelFrame& frame) {
  frame.x = XmlGetInt(element, "x", 0);
  frame.y = XmlGetInt(element, "y", 0);
  frame.xback = XmlGetInt(element, "xback", 0);
  frame.yback = XmlGetInt(element, "yback", 0);
  frame.frame = XmlGetString(element, "frame", "");
  frame.id = XmlGetString(element, "id", "");
  // Only texture names are set here; LoadFrameTextures loads the textures once the table is
  // complete.
  frame.frameImage.SetTextureName(frame.frame);
  frame.frameImage.SetPosition(static_cast<float>(frame.x), static_cast<float>(frame.y), false);
  frame.backImage.SetTextureName(XmlGetString(element, "back", ""));
  frame.backImage.SetPosition(static_cast<float>(frame.xback), static_cast<float>(frame.yback), false);
}

void LoadSecret(const TiXmlElement* element, TLevelSecret& secret) {
  XmlGetStringList(element, "secrettileset", ',', secret.mSecretTilesets);
  XmlGetStringList(element, "secrets", ',', secret.mSecrets);
  // The points are emptied first so the entry holds only this element's points.
  secret.mSecretPoints.clear();
  XmlGetPointList(element, "secretpoints", secret.mSecretPoints);
  secret.framepocket = XmlGetString(element, "framepocket", "");
  secret.info = XmlGetString(element, "info", "");
}

// Called with the "stages" element only. Both tables are emptied even when that element is null,
// and the "stagesusual" list contributes no backgrounds or rules.
void LoadStageDefaults(const TiXmlElement* stages) {
  gBacks.clear();
  gTilesetRules.clear();
  if (!stages) return;
  for (const TiXmlElement* child = stages->FirstChildElement("back"); child;
       child = child->NextSiblingElement("back")) {
    TBackInfo back;
    back.back = XmlGetString(child, "back", "");
    back.hero = XmlGetString(child, "hero", "");
    gBacks.push_back(back);
  }
  for (const TiXmlElement* child = stages->FirstChildElement("tilesets"); child;
       child = child->NextSiblingElement("tilesets")) {
    TTilesetRule rule;
    // Rules keep document order. FindTilesetRule returns the first rule for a game type, so a
    // later rule with the same game type is never found.
    rule.gametype = XmlGetInt(child, "gametype", 0);
    rule.canchange = XmlGetBool(child, "canchange", false);
    rule.needreshuffle = XmlGetBool(child, "needreshuffle", false);
    XmlGetStringList(child, "tilesets", ',', rule.tilesets);
    gTilesetRules.push_back(rule);
  }
}

// Must run after gSecrets is read. Only picture levels of the "stages" table are visited; an index
// of -1 or one past the end of the secret table leaves the level unchanged.
void ApplySecrets() {
  for (TStageInfo* stage : gStages)
    for (TLevelInfo* level : stage->mLevels) {
      if (level->mKind != TLevelInfo::kKindMosaic) continue;
      TLevelInfoMosaic* mosaic = static_cast<TLevelInfoMosaic*>(level);
      if (mosaic->mSecretIdx >= 0 && static_cast<size_t>(mosaic->mSecretIdx) < gSecrets.size())
        mosaic->ApplySecret(gSecrets[static_cast<size_t>(mosaic->mSecretIdx)]);
    }
}

}  // namespace

TStageInfo::~TStageInfo() {
  for (TLevelInfo* level : mLevels) delete level;
}

void TStageInfo::Load(const TiXmlElement* element, const std::string& folder) {
  mMapImage = XmlGetString(element, "mapimage", "");
  mSlideShow = XmlGetString(element, "slideshow", "");
  mTempleInfo = XmlGetString(element, "templeinfo", "");
  mSoundList = XmlGetString(element, "soundlist", "");
  mFrame = XmlGetString(element, "frame", "");
  // The stage's playlist is built from its "sound" children and registered with the sound
  // manager's sound group; the board loads its sounds when a level of the stage starts.
  if (!mSoundList.empty())
    if (TSoundManager* sound = GetSoundManager())
      sound->AddSoundPlayList(mSoundList, element, "sound", false, 0);
  // Levels from an earlier load are deleted, so loading a stage again neither leaks nor duplicates
  // them.
  for (TLevelInfo* level : mLevels) delete level;
  mLevels.clear();
  for (const TiXmlElement* child = element->FirstChildElement("level"); child;
       child = child->NextSiblingElement("level")) {
    std::string type = XmlGetString(child, "type", "");
    TLevelInfo* level = nullptr;
    // A missing type means a picture level. Example: types "", "xo" and "puzzle" give a picture
    // level, an xo level and a logged skip. The stage then has two levels, and level indices after
    // a skipped element no longer match positions in the XML.
    if (type.empty() || type == "mahjong") {
      level = new TLevelInfoMosaic();
    } else if (type == "xo" || type == "click" || type == "m3") {
      level = new TLevelInfo();
      level->mKind = type == "xo"      ? TLevelInfo::kKindXo
                     : type == "click" ? TLevelInfo::kKindClick
                                       : TLevelInfo::kKindM3;
    } else {
      GetLog()->Print("stages.xml: level of unknown type %s skipped", type.c_str());
      continue;
    }
    level->Load(child, folder);
    mLevels.push_back(level);
  }
}

void TStageInfo::Clear() {
  for (TLevelInfo* level : mLevels) delete level;
  mLevels.clear();
  if (!mSoundList.empty())
    if (TSoundManager* sound = GetSoundManager()) sound->RemoveSoundPlayList(mSoundList);
}

void LoadStages() {
  TiXmlDocument* document = nullptr;
  TiXmlElement* root = LoadXmlFile(document, "stages.xml");
  // This return comes before any table is cleared, so tables from an earlier successful call
  // survive a file that yields no root.
  if (!root) {
    delete document;
    return;
  }
  ClearTable(gStages);
  ClearTable(gStagesUsual);
  gFrames.clear();
  if (const TiXmlElement* frames = root->FirstChildElement("frames")) {
    for (const TiXmlElement* child = frames->FirstChildElement("frame"); child;
         child = child->NextSiblingElement("frame")) {
      // Each frame is built in place and filled through back(), so no frame with its images is
      // copied.
      gFrames.emplace_back();
      LoadFrame(child, gFrames.back());
    }
  }
  const TiXmlElement* stages = root->FirstChildElement("stages");
  if (stages) LoadStageList(stages, gStages);
  if (const TiXmlElement* usual = root->FirstChildElement("stagesusual")) LoadStageList(usual, gStagesUsual);
  // Reuses the "stages" element, which may be null.
  LoadStageDefaults(stages);
  LoadMosaicLayouts(root);
  gSecrets.clear();
  if (const TiXmlElement* secrets = root->FirstChildElement("secrets")) {
    for (const TiXmlElement* child = secrets->FirstChildElement("level"); child;
         child = child->NextSiblingElement("level")) {
      gSecrets.emplace_back();
      LoadSecret(child, gSecrets.back());
    }
  }
  // Applied last because both the levels and the secret table must be complete.
  ApplySecrets();
  // The document is deleted only after every reader has finished with its elements.
  delete document;
}

const std::vector<TStageInfo*>& GetStageTable(int usual) { return Table(usual); }

TStageInfo* GetStage(int index, int usual) {
  std::vector<TStageInfo*>& table = Table(usual);
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return nullptr;
  return table[static_cast<size_t>(index)];
}

TLevelInfoMosaic* GetMosaicLevel(int stage, int level, int usual) {
  TStageInfo* info = GetStage(stage, usual);
  if (!info || level < 0 || static_cast<size_t>(level) >= info->mLevels.size()) return nullptr;
  TLevelInfo* record = info->mLevels[static_cast<size_t>(level)];
  // A level of another kind yields null rather than a cast.
  return record->mKind == TLevelInfo::kKindMosaic ? static_cast<TLevelInfoMosaic*>(record) : nullptr;
}

// Sums the level counts of every stage in the table; an empty table gives 0, which makes the
// percent reward's statistic 0.
int CountLevels(int usual) {
  int count = 0;
  for (TStageInfo* stage : Table(usual)) count += static_cast<int>(stage->mLevels.size());
  return count;
}

// Example with stages of 12, 10 and 15 levels: stage 2, level 3 gives 12 + 10 + 3 = 25, while
// stage 5 or a negative stage gives 37. The level index is not checked against the stage's size.
int GetGlobalLevelIndex(int stage, int level, int usual) {
  std::vector<TStageInfo*>& table = Table(usual);
  int index = 0;
  for (size_t i = 0; i < table.size(); ++i) {
    if (static_cast<int>(i) == stage) return index + level;
    index += static_cast<int>(table[i]->mLevels.size());
  }
  return index;
}

const TTilesetRule* FindTilesetRule(int gametype) {
  for (const TTilesetRule& rule : gTilesetRules)
    if (rule.gametype == gametype) return &rule;
  return nullptr;
}

// Call after LoadStages; a frame table read later has only names until this runs again.
void LoadFrameTextures() {
  for (TLevelFrame& frame : gFrames) {
    frame.frameImage.Load(frame.frameImage.GetTextureName());
    frame.backImage.Load(frame.backImage.GetTextureName());
  }
}

// Also empties the picture layouts that LoadStages reads.
void ClearLevelTables() {
  ClearTable(gStages);
  ClearTable(gStagesUsual);
  gBacks.clear();
  gTilesetRules.clear();
  gFrames.clear();
  gSecrets.clear();
  ClearMosaicLayouts();
}

// These references stay valid across calls, but the next LoadStages or ClearLevelTables replaces
// their contents.
std::vector<TLevelFrame>& GetLevelFrames() { return gFrames; }
std::vector<TLevelSecret>& GetLevelSecrets() { return gSecrets; }
std::vector<TBackInfo>& GetBackInfos() { return gBacks; }
std::vector<TTilesetRule>& GetTilesetRules() { return gTilesetRules; }
