// Colour sets from "settings.xml": base highlight colours in document order and named
// highlight colours by id. Filled once at start-up; nothing draws with them yet.
#pragma once

#include <map>
#include <string>
#include <vector>

class TiXmlElement;

struct TColorSetColor {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

class TColorSets {
 public:
  std::vector<TColorSetColor> mBaseColors;
  std::map<std::string, TColorSetColor> mNamedColors;
};

// The store, made on first use.
TColorSets* GetColorSets();
void DeleteColorSets();
// Reads "baseovercolor" and "overcolor" children of the root of "settings.xml".
void LoadColorSets(const TiXmlElement* root);
