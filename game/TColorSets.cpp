/*
 * Keeps one store of colour sets for the whole process, made on first use, and fills it from an
 * XML root: base colours in document order and named colours keyed by their id.
 */
#include "game/TColorSets.h"

#include <tinyxml.h>

#include "app/XmlHelpers.h"

namespace {

TColorSets* gColorSets = nullptr;

TFloatColor ReadColor(const TiXmlElement* element) {
  // An element without a colour attribute reads as fully transparent black.
  return XmlGetColor(element, "color", TFloatColor(0.0f, 0.0f, 0.0f, 0.0f));
}

}  // namespace

TColorSets* GetColorSets() {
  if (!gColorSets) gColorSets = new TColorSets();
  return gColorSets;
}

void DeleteColorSets() {
  delete gColorSets;
  gColorSets = nullptr;
}

void LoadColorSets(const TiXmlElement* root) {
  TColorSets* sets = GetColorSets();
  std::vector<const TiXmlElement*> base;
  if (root)
    for (const TiXmlElement* child = root->FirstChildElement("baseovercolor"); child;
         child = child->NextSiblingElement("baseovercolor"))
      base.push_back(child);
  // With a null root the base colours become empty, but named colours already stored stay.
  sets->mBaseColors.resize(base.size());
  for (size_t i = 0; i < base.size(); ++i) sets->mBaseColors[i] = ReadColor(base[i]);
  if (!root) return;
  // A repeated id keeps the colour of its last element.
  for (const TiXmlElement* child = root->FirstChildElement("overcolor"); child;
       child = child->NextSiblingElement("overcolor"))
    sets->mNamedColors[XmlGetString(child, "id", "")] = ReadColor(child);
}
