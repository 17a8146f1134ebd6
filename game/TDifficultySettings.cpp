/*
 * Holds the difficulty store, one global created on first use. LoadDifficultyRanges fills it from
 * the root element: the ranges come from its attributes, and each "settings" child becomes one
 * preset, in document order. Each preset writes its four values to the binary buffer and reads
 * them back in that same order.
 */
#include "game/TDifficultySettings.h"

#include <tinyxml.h>

#include "app/TBaseBuffer.h"
#include "app/XmlHelpers.h"

namespace {
TDifficultySettings* gDifficulty = nullptr;
}

void TBasePaintByNumberSettings::Read(TBaseBuffer& buffer) {
  fillcolorrecharge = buffer.ReadInt32();
  usetimer = buffer.ReadInt32();
  maxerrorscount = buffer.ReadInt32();
  secsperonecell = buffer.ReadFloat();
}

void TBasePaintByNumberSettings::Load(const TiXmlElement* element) {
  fillcolorrecharge = XmlGetInt(element, "fillcolorrecharge", fillcolorrecharge);
  usetimer = XmlGetInt(element, "usetimer", usetimer);
  maxerrorscount = XmlGetInt(element, "maxerrorscount", maxerrorscount);
  secsperonecell = XmlGetFloat(element, "secsperonecell", secsperonecell);
}

void TBasePaintByNumberSettings::Save(TBaseBuffer& buffer) const {
  buffer.WriteInt32(fillcolorrecharge);
  buffer.WriteInt32(usetimer);
  buffer.WriteInt32(maxerrorscount);
  buffer.WriteFloat(secsperonecell);
}

const TBasePaintByNumberSettings& TDifficultySettings::GetPreset(int index) const {
  // A function-local static keeps the returned reference valid after the call; it holds the member
  // defaults (recharge 30, 2.0 seconds per cell). With three presets loaded, index 3 fails 3 < 3
  // and gets this record.
  static const TBasePaintByNumberSettings fresh;
  if (index < 0 || static_cast<size_t>(index) >= presets.size()) return fresh;
  return presets[static_cast<size_t>(index)];
}

TDifficultySettings* GetDifficultySettings() {
  if (!gDifficulty) gDifficulty = new TDifficultySettings();
  return gDifficulty;
}

void DeleteDifficultySettings() {
  delete gDifficulty;
  gDifficulty = nullptr;
}

void LoadDifficultyRanges(const TiXmlElement* root) {
  if (!root) return;
  TDifficultySettings* store = GetDifficultySettings();
  // Absent attributes take these fixed defaults, not the store's current values, so reloading a
  // root without them resets the ranges.
  store->fillcolorrechargemin = XmlGetInt(root, "fillcolorrechargemin", 30);
  store->fillcolorrechargemax = XmlGetInt(root, "fillcolorrechargemax", 120);
  store->errorsmin = XmlGetInt(root, "errorsmin", 1);
  store->errorsmax = XmlGetInt(root, "errorsmax", 15);
  store->secsperonecellmin = XmlGetInt(root, "secsperonecellmin", 2);
  store->secsperonecellmax = XmlGetInt(root, "secsperonecellmax", 10);
  // Clearing first keeps a second load from adding to the presets of the first.
  store->presets.clear();
  for (const TiXmlElement* child = root->FirstChildElement("settings"); child;
       child = child->NextSiblingElement("settings")) {
    // Each preset starts from a fresh record, so its absent attributes take defaults, not the
    // previous preset's values.
    TBasePaintByNumberSettings preset;
    preset.Load(child);
    store->presets.push_back(preset);
  }
}
