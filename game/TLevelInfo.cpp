/*
 * Reads level entries from catalogue elements. The base record builds the file path, and the
 * picture record calls it before reading its own attributes. The "stars" value is split into
 * slots, and a secret replaces the picture's secret fields wholesale.
 */
#include "game/TLevelInfo.h"

#include <tinyxml.h>

#include "app/TextUtils.h"
#include "app/XmlHelpers.h"
#include "game/TStageInfo.h"

void TLevelInfo::Load(const TiXmlElement* element, const std::string& folder) {
  std::string name = XmlGetString(element, "filename", "");
  // Only spaces, and only leading ones, are trimmed; an absent or all-space name leaves the path
  // as the bare folder.
  size_t first = name.find_first_not_of(' ');
  name = first == std::string::npos ? std::string() : name.substr(first);
  mPath = folder + name;
}

void ParseStarSlots(const std::string& value, std::vector<std::vector<std::string>>& slots) {
  std::vector<std::string> parts;
  SplitString(value.c_str(), ';', parts);
  // There are always at least four slots: "a,b;c" gives {a,b}, {c}, {}, {}, and the loop below
  // copies {a,b} into the last two.
  slots.assign(parts.size() < 4 ? 4 : parts.size(), std::vector<std::string>());
  for (size_t i = 0; i < parts.size(); ++i) SplitString(parts[i].c_str(), ',', slots[i]);
  for (size_t i = 1; i < slots.size(); ++i)
    if (slots[i].empty()) slots[i] = slots[0];
}

void TLevelInfoMosaic::Load(const TiXmlElement* element, const std::string& folder) {
  TLevelInfo::Load(element, folder);
  mLayType = XmlGetInt(element, "laytype", 0);
  mName = XmlGetString(element, "name", "");
  mTime = XmlGetFloat(element, "time", 20.0f);
  // The title is taken from mPath, so this must follow the base Load that sets it.
  mTitle = ExtractFileTitle(mPath);
  mTileset = XmlGetString(element, "tileset", "");
  XmlGetStringList(element, "secrettileset", ',', mSecretTilesets);
  XmlGetStringList(element, "secrets", ',', mSecrets);
  mSecretPoints.clear();
  XmlGetPointList(element, "secretpoints", mSecretPoints);
  mMaxErrors = XmlGetInt(element, "maxerrors", 0);
  mSound = XmlGetString(element, "sound", "");
  mFrame = XmlGetString(element, "frame", "");
  mFramePocket = XmlGetString(element, "framepocket", "");
  mStartX = XmlGetInt(element, "startx", 0);
  mStartY = XmlGetInt(element, "starty", 0);
  mPreviewType = XmlGetInt(element, "previewtype", 1);
  mHiddenCells = XmlGetInt(element, "hiddencells", 1);
  mBackIdx = XmlGetInt(element, "backidx", -1);
  mSecretIdx = XmlGetInt(element, "secretidx", -1);
  mInfo = XmlGetString(element, "info", "");
  ParseStarSlots(XmlGetString(element, "stars", ""), mStars);
}

void TLevelInfoMosaic::ApplySecret(const TLevelSecret& secret) {
  mSecretTilesets = secret.mSecretTilesets;
  mSecrets = secret.mSecrets;
  mSecretPoints = secret.mSecretPoints;
  mFramePocket = secret.framepocket;
  // A secret carries one info string, so the list ends with exactly that one entry.
  mSecretInfo.clear();
  mSecretInfo.push_back(secret.info);
}
