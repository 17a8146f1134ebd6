// Tilesets: named visual sets of the board, each described by a file of its own (tiles with
// sprite images, number shapes, number fonts) and listed in "tilesets/tilesets.xml" with a
// name and a preview image. One tileset is current at a time; making one current loads the
// textures of its tiles, which stay loaded until the board releases them at the next level.
#pragma once

#include <string>
#include <vector>

#include "graphics/StaticImage.h"

class ImageFont;
class TiXmlElement;

struct TTile {
  int group = 0;
  int type = 0;
  int mast = 0;
  int overcolor = -1;
  std::string sprite;
  StaticImage image;  // empty until the tileset becomes current
};

// A number font of a tileset: its name in the "numbers" list and the registered font, or null.
struct TTilesetNumberLabel {
  std::string fontName;
  ImageFont* font = nullptr;  // owned by the font registry
};

class TTileset {
 public:
  TTileset() = default;
  TTileset(const TTileset&) = delete;
  TTileset& operator=(const TTileset&) = delete;
  ~TTileset();

  std::vector<TTile*> tiles;         // owned
  std::vector<TTile*> numberShapes;  // owned
  std::vector<TTilesetNumberLabel> numberLabels;
  StaticImage preview;
  std::string name;
  bool loaded = false;
};

// Reads the list file and every tileset it names; a missing file leaves the list empty.
void LoadTilesetList(const std::string& fileName);
// Builds a tileset from its own description (empty when the file cannot be read).
TTileset* LoadTilesetDescription(const std::string& path);
// Makes the tileset current and loads its tile textures unless they are loaded; an index
// outside the list only becomes the current index.
void SelectTilesetByIndex(int index);
// The first tileset of exactly that name becomes current; nothing when there is none.
void SelectTileset(const std::string& name);
// As SelectTileset, returning the tileset or null.
TTileset* FindTileset(const std::string& name);
// The first tileset of exactly that name, left as it is (not made current), or null.
TTileset* PeekTileset(const std::string& name);
void UnloadCurrentTileset();
void DestroyTilesetList();
const std::vector<TTileset*>& GetTilesets();
// The current index; -1 before the first selection.
int GetCurrentTilesetIndex();
