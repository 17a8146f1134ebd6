// Numbers no honest data file writes, for the float keys of the game's XML files: not-a-number,
// infinities, and numbers past the float range (read as infinities). Each reaches every step that
// takes the key as a float, and the steps that turn it into an integer, an index or a count; the
// sanitizer build checks each such conversion.
#pragma once

#include <tinyxml.h>

#include <set>
#include <string>
#include <vector>

namespace hostile {

inline const std::vector<std::string>& Numbers() {
  static const std::vector<std::string> numbers = {"nan", "inf", "-inf", "1e39", "-1e39"};
  return numbers;
}

// Every key the game reads as a float from an XML file (XmlGetFloat, XmlGetIntOrFraction,
// XmlGetFloatList, XmlGetFloatPairList, XmlGetFloatPieces, and atof of a key's pieces), across
// rooms, their effectors, tools and pockets, the UI descriptions, the sound list, the cursors, the
// levels, the difficulty settings and the paint effect. A name some reader takes as an integer or
// a text is also changed there, which that reader takes as any other damaged text.
inline const std::set<std::string>& FloatKeys() {
  static const std::set<std::string> keys = {
      // Scene objects, their images and frames (scene/, scene/kinds/, graphics/).
      "a", "addangle", "alpha", "alpha_time", "angle", "appeartime", "awaytime", "blink", "completevalue",
      "ctime", "da", "def_val", "delay", "delayafter", "delayclick", "delays", "delaytime", "diff",
      "disappeartime", "dt", "dtd", "fps", "framedelay", "h", "max_alpha", "maxa", "maxalpha", "maxangle",
      "maxt", "maxweightdif", "min_alpha", "mina", "minalpha", "minmax", "mint", "morphing_time", "mov_time",
      "movetime", "moving_time", "offset", "out_time", "pause", "pause2", "power", "powertime", "prev_time",
      "releasetime", "repeatrand", "repeattime", "rightangle", "rot_time", "rtime", "rx", "ry", "scale",
      "scalex", "scaley", "scx", "scy", "showtime", "sminmax", "soffset", "sounds", "speed", "speed2",
      "startAngle", "startagaintime", "startx", "starty", "stime", "sweepAngle", "tag", "tbc", "tbcd", "tbr",
      "tbrd", "text_alpha_time", "time", "time_per_div", "time_tack", "time_tick", "toolpower", "turns", "u1",
      "u2", "unlock_time", "unpushtime", "v1", "v2", "val", "value", "w", "x", "y",
      // UI descriptions (widgets/).
      "alphamax", "alphamin", "alphatime", "blockedx", "blockedy", "draw1x", "draw1y", "draw2x", "draw2y",
      "fillalpha", "float_param", "hidetime", "over2x", "over2y", "overx", "overy", "scalemax", "scalemin",
      "scaletime", "stay", "time1", "topx", "topy", "uptime", "x1", "x2", "y1", "y2",
      // The sound list, the levels, the difficulty settings and the paint effect (app/, game/).
      "volume", "secsperonecell", "cellappeartime", "celldelaytime", "picturedelaytime"};
  return keys;
}

// The value a key of that name gets: the number, as often as its list form wants it.
inline std::string ValueFor(const std::string& key, const std::string& number) {
  if (key == "minmax" || key == "sminmax") return number + "," + number + ";" + number + "," + number;
  if (key == "ctime" || key == "delays") return number + "," + number + "," + number;
  if (key == "sounds") return "a," + number + ";b," + number;
  // Lists split at ';' (a mover's times, a trajectory's, a sheet's), read by the rest as the
  // number before the ';'.
  if (key == "time" || key == "movetime" || key == "delayafter") return number + ";" + number;
  return number;
}

// The XML text with every attribute named in `keys` set to the number (its list form where the
// key is a list), and the keys named in `spared` left as they are. A text TinyXML cannot read,
// or one without such a key, comes back unchanged.
inline std::string WithNumber(const std::string& xml, const std::string& number,
                              const std::set<std::string>& spared = {},
                              const std::set<std::string>& keys = FloatKeys()) {
  TiXmlDocument document;
  document.Parse(xml.c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (document.Error()) return xml;
  bool changed = false;
  std::vector<TiXmlNode*> open = {&document};
  while (!open.empty()) {
    TiXmlNode* node = open.back();
    open.pop_back();
    if (TiXmlElement* element = node->ToElement()) {
      for (TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        if (keys.count(a->Name()) && !spared.count(a->Name())) {
          a->SetValue(ValueFor(a->Name(), number).c_str());
          changed = true;
        }
    }
    for (TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling()) open.push_back(child);
  }
  if (!changed) return xml;
  TiXmlPrinter printer;
  document.Accept(&printer);
  return printer.Str();
}

// Every key the particle systems and sprite animations read as a float from their INI files
// (IniSection_t::GetFloat, and atof of a list's pieces).
inline const std::set<std::string>& IniFloatKeys() {
  static const std::set<std::string> keys = {"fLifetime",
                                             "fParticleLifeMin",
                                             "fParticleLifeMax",
                                             "fDirection",
                                             "fSpread",
                                             "fSpeedMin",
                                             "fSpeedMax",
                                             "fGravityMin",
                                             "fGravityMax",
                                             "fRadialAccelMin",
                                             "fRadialAccelMax",
                                             "fTangentialAccelMin",
                                             "fTangentialAccelMax",
                                             "fSizeStart",
                                             "fSizeEnd",
                                             "fSizeVar",
                                             "fSpinStart",
                                             "fSpinEnd",
                                             "fSpinVar",
                                             "colColorStartR",
                                             "colColorStartG",
                                             "colColorStartB",
                                             "colColorStartA",
                                             "colColorEndR",
                                             "colColorEndG",
                                             "colColorEndB",
                                             "colColorEndA",
                                             "fColorVar",
                                             "fAlphaVar",
                                             "SrcAreaSizeX",
                                             "SrcAreaSizeY",
                                             "X",
                                             "Y",
                                             "Scale",
                                             "Scales",
                                             "Angle",
                                             "Angles"};
  return keys;
}

// The INI text (lines ending in CR LF) with the value of every key in IniFloatKeys set to the
// number (three times over for a list), and every such key the text lacks added to each section.
inline std::string WithNumberIni(const std::string& ini, const std::string& number) {
  std::string out;
  size_t start = 0;
  bool inSection = false;
  auto addMissing = [&](const std::set<std::string>& seen) {
    for (const std::string& key : IniFloatKeys())
      if (!seen.count(key)) out += key + "=" + number + "\r\n";
  };
  std::set<std::string> seen;
  while (start < ini.size()) {
    size_t end = ini.find("\r\n", start);
    if (end == std::string::npos) end = ini.size();
    std::string line = ini.substr(start, end - start);
    start = end + 2;
    if (!line.empty() && line[0] == '[') {
      if (inSection) addMissing(seen);
      inSection = true;
      seen.clear();
    } else {
      const size_t equals = line.find('=');
      const std::string key = equals == std::string::npos ? std::string() : line.substr(0, equals);
      if (IniFloatKeys().count(key)) {
        seen.insert(key);
        const bool list = key == "Scales" || key == "Angles";
        line = key + "=" + (list ? number + "," + number + "," + number : number);
      }
    }
    out += line + "\r\n";
  }
  if (inSection) addMissing(seen);
  return out;
}

}  // namespace hostile
