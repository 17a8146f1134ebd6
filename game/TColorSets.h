// Colour sets from "settings.xml": base highlight colours in document order and named
// highlight colours by id. Filled once at start-up; nothing draws with them yet.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/TFloatColor.h"

class TiXmlElement;

class TColorSets {
 public:
  std::vector<TFloatColor> mBaseColors;
  std::map<std::string, TFloatColor> mNamedColors;
};

// The store, made on first use.
TColorSets* GetColorSets();
void DeleteColorSets();
// Reads "baseovercolor" and "overcolor" children of the root of "settings.xml".
void LoadColorSets(const TiXmlElement* root);
