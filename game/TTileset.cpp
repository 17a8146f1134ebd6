/*
 * Keeps the list of tilesets named by a list file, reading each one from its own description file,
 * and tracks which one is selected. Tile images load lazily: selecting a tileset loads its tiles'
 * sprites once and marks it loaded. UnloadCurrentTileset releases them, so the next selection
 * loads them again. Preview images and number fonts are fetched while the list is read.
 */
#include "game/TTileset.h"

#include <tinyxml.h>

#include "app/TextUtils.h"
#include "app/XmlHelpers.h"
#include "graphics/fonts/TFontRegistry.h"

namespace {

std::vector<TTileset*> gTilesets;
// -1 means nothing is selected; it can also hold an index outside the list, as
// SelectTilesetByIndex stores indexes unchecked.
int gCurrent = -1;

TTile* LoadTile(const TiXmlElement* element) {
  TTile* tile = new TTile();
  tile->group = XmlGetInt(element, "group", 0);
  tile->type = XmlGetInt(element, "type", 0);
  tile->mast = XmlGetInt(element, "mast", 0);
  // Unlike the other numeric keys, a missing overcolor gives -1.
  tile->overcolor = XmlGetInt(element, "overcolor", -1);
  tile->sprite = XmlGetString(element, "sprite", "");
  return tile;
}

bool IsListIndex(int index) { return index >= 0 && static_cast<size_t>(index) < gTilesets.size(); }

}  // namespace

TTileset::~TTileset() {
  ClearAndDeleteAll(tiles);
  ClearAndDeleteAll(numberShapes);
}

TTileset* LoadTilesetDescription(const std::string& path) {
  // A tileset is returned even when the file cannot be read; it then has no tiles, shapes or
  // labels. The caller owns it.
  TTileset* tileset = new TTileset();
  TiXmlDocument* document = nullptr;
  TiXmlElement* root = LoadXmlFile(document, path);
  if (root) {
    for (const TiXmlElement* child = root->FirstChildElement("tile"); child;
         child = child->NextSiblingElement("tile"))
      tileset->tiles.push_back(LoadTile(child));
    for (const TiXmlElement* child = root->FirstChildElement("numbershapes"); child;
         child = child->NextSiblingElement("numbershapes"))
      tileset->numberShapes.push_back(LoadTile(child));
    std::vector<std::string> fonts;
    XmlGetStringList(root, "numbers", ',', fonts);
    TFontRegistry* registry = GetFontRegistry();
    for (const std::string& font : fonts)
      tileset->numberLabels.push_back(
          TTilesetNumberLabel{font, registry ? registry->GetFont(font) : nullptr});
  }
  delete document;
  return tileset;
}

void LoadTilesetList(const std::string& fileName) {
  TiXmlDocument* document = nullptr;
  TiXmlElement* root = LoadXmlFile(document, fileName);
  if (root) {
    for (const TiXmlElement* child = root->FirstChildElement("tileset"); child;
         child = child->NextSiblingElement("tileset")) {
      TTileset* tileset = LoadTilesetDescription(XmlGetString(child, "path", ""));
      // The name comes from the list entry, not the description. Lookups by name use the first
      // match, so a repeated name hides later tilesets.
      tileset->name = XmlGetString(child, "name", "");
      tileset->preview.Load(XmlGetString(child, "preview", ""));
      gTilesets.push_back(tileset);
    }
  }
  delete document;
}

void SelectTilesetByIndex(int index) {
  // The index is stored before it is checked, so an out-of-range index makes later unloads do
  // nothing. The previously selected tileset's images stay loaded.
  gCurrent = index;
  if (!IsListIndex(index)) return;
  TTileset* tileset = gTilesets[static_cast<size_t>(index)];
  if (tileset->loaded) return;
  for (TTile* tile : tileset->tiles) {
    tile->image.Unload();
    // Load takes the ".jpg" colour image with its ".png" alpha when both exist, else the
    // plain image.
    if (!tile->sprite.empty()) tile->image.Load(tile->sprite);
  }
  tileset->loaded = true;
}

// An unknown name selects nothing and leaves gCurrent as it was.
void SelectTileset(const std::string& name) { FindTileset(name); }

TTileset* FindTileset(const std::string& name) {
  for (size_t i = 0; i < gTilesets.size(); ++i)
    if (gTilesets[i]->name == name) {
      SelectTilesetByIndex(static_cast<int>(i));
      return gTilesets[i];
    }
  return nullptr;
}

// Same lookup as FindTileset, but it neither selects nor loads.
TTileset* PeekTileset(const std::string& name) {
  for (TTileset* tileset : gTilesets)
    if (tileset->name == name) return tileset;
  return nullptr;
}

void UnloadCurrentTileset() {
  if (!IsListIndex(gCurrent)) return;
  TTileset* tileset = gTilesets[static_cast<size_t>(gCurrent)];
  for (TTile* tile : tileset->tiles) tile->image.Unload();
  // gCurrent keeps its value, so selecting the same index again reloads the images.
  tileset->loaded = false;
}

void DestroyTilesetList() {
  ClearAndDeleteAll(gTilesets);
  gCurrent = -1;
}

const std::vector<TTileset*>& GetTilesets() { return gTilesets; }

int GetCurrentTilesetIndex() { return gCurrent; }
