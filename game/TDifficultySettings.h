// Difficulty: the four values that shape a game (timer, seconds per cell, fill recharge time,
// mistakes allowed), the ranges of the custom values and the presets read from
// "settings.xml". Presets 0..2 are casual, normal and expert; preset 3 holds the custom
// values a profile without a chosen mode starts from.
#pragma once

#include <vector>

class TiXmlElement;
class TBaseBuffer;

// Nothing derives from the record: its destructor is not virtual.
class TBasePaintByNumberSettings final {
 public:
  // The 16-byte record kept in the profile: fillcolorrecharge, usetimer, maxerrorscount as
  // int32, then secsperonecell as int32 thousandths.
  virtual void Read(TBaseBuffer& buffer);
  // Replaces each value whose attribute is present.
  virtual void Load(const TiXmlElement* element);
  virtual void Save(TBaseBuffer& buffer) const;

  int usetimer = 0;            // 0 no timer; any other value runs the timer
  int fillcolorrecharge = 30;  // seconds; 0 when switched off in custom mode
  int maxerrorscount = 0;      // 0 when switched off in custom mode
  float secsperonecell = 2.0f;
};

class TDifficultySettings {
 public:
  // Preset i, or the values of a new record when the file gave fewer presets.
  const TBasePaintByNumberSettings& GetPreset(int index) const;

  int fillcolorrechargemin = 0;
  int fillcolorrechargemax = 0;
  int errorsmin = 0;
  int errorsmax = 0;
  int secsperonecellmin = 0;
  int secsperonecellmax = 0;
  std::vector<TBasePaintByNumberSettings> presets;
};

// The store, created zeroed on first use.
TDifficultySettings* GetDifficultySettings();
void DeleteDifficultySettings();
// Reads the ranges (root attributes) and the "settings" presets from the root of
// "settings.xml"; a null element leaves the store as it is.
void LoadDifficultyRanges(const TiXmlElement* root);
