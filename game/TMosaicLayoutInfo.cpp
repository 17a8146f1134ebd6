/*
 * Keeps the catalogue's clue-strip layouts in one global table, one record per "mosaicinfo" child
 * in document order. The table is reloaded in place and can be released on demand.
 * GetMosaicLayouts hands out the table itself, so references into it go stale on the next load or
 * clear.
 */
#include "game/TMosaicLayoutInfo.h"

#include <tinyxml.h>

#include "app/XmlHelpers.h"

namespace {
std::vector<TMosaicLayoutInfo> gLayouts;
}

void TMosaicLayoutInfo::Load(const TiXmlElement* element) {
  id = XmlGetString(element, "id", "");
  crossvert = XmlGetString(element, "crossvert", "textures/tilesets/numbercrossvert");
  crosshorz = XmlGetString(element, "crosshorz", "textures/tilesets/numbercrosshorz");
  over = XmlGetString(element, "over", "textures/tilesets/over");
  highlight = XmlGetString(element, "highlight", "textures/tilesets/highlight");
  overnumbers = XmlGetString(element, "overnumbers", "textures/tilesets/overnumbers");
  chain = XmlGetString(element, "chain", "textures/tilesets/chain");
  rowback = XmlGetString(element, "rowback", "textures/gui/gamescreen/rowback");
  colback = XmlGetString(element, "colback", "textures/gui/gamescreen/colback");
  rowbackline = XmlGetString(element, "rowbackline", "textures/gui/gamescreen/rowbackline");
  colbackline = XmlGetString(element, "colbackline", "textures/gui/gamescreen/colbackline");
  basenumbers = XmlGetString(element, "basenumbers", "textures/tilesets/basenumbers");
  basenumberslines = XmlGetString(element, "basenumberslines", "textures/tilesets/basenumberslines");
  hintfont = XmlGetString(element, "hintfont", hintfont);
  collnumbersheight = XmlGetInt(element, "collnumbersheight", collnumbersheight);
  rownumberswidth = XmlGetInt(element, "rownumberswidth", rownumberswidth);
  drawnumberhints = XmlGetBool(element, "drawnumberhints", drawnumberhints);
  hintx = XmlGetInt(element, "hintx", hintx);
  hinty = XmlGetInt(element, "hinty", hinty);
}

void LoadMosaicLayouts(const TiXmlElement* element) {
  // The children are gathered first so the table can be sized once to their count.
  std::vector<const TiXmlElement*> children;
  if (element)
    for (const TiXmlElement* child = element->FirstChildElement("mosaicinfo"); child;
         child = child->NextSiblingElement("mosaicinfo"))
      children.push_back(child);
  // Resizing keeps existing records in the leading slots, so on a reload their fonts, sizes and
  // flags carry over wherever attributes are absent. A null element empties the table.
  gLayouts.resize(children.size());
  for (size_t i = 0; i < children.size(); ++i) gLayouts[i].Load(children[i]);
}

std::vector<TMosaicLayoutInfo>& GetMosaicLayouts() { return gLayouts; }

// Swapping with an empty vector also frees the storage, which clear alone would keep.
void ClearMosaicLayouts() { std::vector<TMosaicLayoutInfo>().swap(gLayouts); }
