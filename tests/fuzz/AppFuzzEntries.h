// Fuzz entry points for the engine's own readers: the XML layer, INI files and the term table.
// libFuzzer drives them from fuzz_xml, fuzz_ini and fuzz_terms here (-DVENDIRA_FUZZ=ON, clang
// only), and the replay test (tests/app/AppFuzzReplayTest.cpp) runs them on the seed corpus
// and damaged copies of it in every normal test run. They read through the file layer, so they
// expect a working folder with an "assets/" folder (the test fixture's or FuzzSandbox.h's).
// Besides surviving any bytes, each checks a property and aborts when it does not hold.
#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "app/IniFile.h"
#include "app/TTermTable.h"
#include "app/XmlGuard.h"
#include "app/XmlHelpers.h"

namespace appfuzz {

inline void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz property failed: %s\n", what);
  std::abort();
}

inline void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (size) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// What the XML loader hands to the guard and the parser: line ends as LF, cut at a zero byte.
inline std::string Normalised(const uint8_t* data, size_t size) {
  std::string text;
  for (size_t i = 0; i < size && data[i]; ++i) {
    if (data[i] == '\r') {
      text.push_back('\n');
      if (i + 1 < size && data[i + 1] == '\n') ++i;
    } else {
      text.push_back(static_cast<char>(data[i]));
    }
  }
  return text;
}

// The next node of a depth-first walk below top, with the depth kept up to date.
inline const TiXmlNode* Next(const TiXmlNode* node, const TiXmlNode* top, int& depth) {
  if (node->FirstChild()) {
    ++depth;
    return node->FirstChild();
  }
  while (node != top && !node->NextSibling()) {
    node = node->Parent();
    --depth;
  }
  return node == top ? nullptr : node->NextSibling();
}

// Whatever the guard lets through with tight limits, TinyXML must build within them.
inline void CheckGuardAgainstParser(const uint8_t* data, size_t size) {
  TXmlGuardLimits limits;
  limits.maxDepth = 6;
  limits.attributePairsPerByte = 0;  // no element of two attributes or more passes
  std::string text = Normalised(data, size);
  if (!CheckXmlText(text.c_str(), limits).ok) return;
  text.append(8, '\0');
  TiXmlDocument document;
  document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  int depth = 1;
  for (const TiXmlNode* node = document.FirstChild(); node; node = Next(node, &document, depth)) {
    const TiXmlElement* element = node->ToElement();
    if (!element) continue;
    // The limit counts elements opened for content; an empty (or broken) element may sit one
    // level below the deepest of them, but it holds nothing.
    Check(depth <= limits.maxDepth || (depth == limits.maxDepth + 1 && !element->FirstChild()),
          "nesting within the guard's limit");
    int attributes = 0;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) ++attributes;
    Check(attributes <= 1, "attributes within the guard's limit");
  }
}

inline void ReadEveryAttribute(TiXmlElement* root) {
  int depth = 0;
  for (const TiXmlNode* node = root; node; node = Next(node, root, depth)) {
    const TiXmlElement* element = node->ToElement();
    if (!element) continue;
    XmlGetText(element);
    std::vector<const TiXmlElement*> children;
    XmlGetChildren(element, "a", children);
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next()) {
      const char* name = a->Name();
      XmlGetInt(element, name, 1, "v");
      XmlGetFloat(element, name, 1.0f, "v");
      XmlGetBool(element, name, true, "v");
      XmlGetIntOrFraction(element, name, 1366, 0);
      int r[4] = {0, 0, 0, 0};
      XmlGetRect(element, name, r[0], r[1], r[2], r[3], ".");
      XmlGetRect(element, name, r[0], r[1], r[2], r[3], " ,");
      XmlGetColor(element, name, TFloatColor());
      std::vector<std::string> strings;
      XmlGetStringList(element, name, ',', strings);
      std::vector<std::pair<int, int>> points;
      XmlGetPointList(element, name, points);
      std::vector<std::pair<float, float>> pairs;
      XmlGetFloatPairList(element, name, pairs);
      std::vector<float> floats;
      XmlGetFloatList(element, name, floats);
    }
  }
}

}  // namespace appfuzz

inline void FuzzXmlFile(const uint8_t* data, size_t size) {
  appfuzz::CheckGuardAgainstParser(data, size);
  appfuzz::WriteFile("assets/fuzz.xml", data, size);
  TiXmlElement* root = LoadXmlDocument("fuzz.xml");
  if (root) appfuzz::ReadEveryAttribute(root);
  ReleaseXmlDocument();
}

inline void FuzzIniFile(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  IniFile_t ini;
  ini.Parse(text, size, true);
  appfuzz::WriteFile("assets/fuzz.ini", data, size);
  ini.LoadFromFile("fuzz.ini", false);  // the same text again merges into the same sections
  IniFile_t once;
  once.Parse(text, size, true);
  appfuzz::Check(once.GetSectionCount() == ini.GetSectionCount(), "reloading merges into the same sections");
  for (const auto& section : ini.mSections) {
    for (const auto& value : section.second.mValues) {
      std::string found;
      section.second.GetString(value.first, "", found);
      appfuzz::Check(found == value.second, "GetString gives the stored value");
      section.second.GetInt(value.first, 0);
      section.second.GetFloat(value.first, 0.0f);
    }
  }
}

inline void FuzzTermTableFile(const uint8_t* data, size_t size) {
  appfuzz::WriteFile("assets/termins.xml", data, size);
  TTermTable table;
  table.Load("termins.xml");
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const std::string& key : {std::string("GameName"), std::string("star_time"), bytes.substr(0, 16)}) {
    table.GetTerm(key);
    table.GetTerm(key, {L"a", L"$$"});
    table.GetTermNarrow(key);
  }
  std::wstring wide = table.ToWide(bytes);
  for (wchar_t unit : wide) appfuzz::Check(unit >= 0 && unit <= 0xFFFF, "wide text holds UTF-16 units");
  appfuzz::Check(table.ToWide(table.ToNarrow(wide)) == wide, "UTF-8 round trip of decoded text");
}
