// THelpPage: one page of the help book of "help.xml": positioned texts (term keys looked up in
// the term table), images and frame animations, every position already moved by the page's
// offset. The help window draws the current page at its own position.
//
// "help.xml": the root element (any name) holds "page" elements in display order, with "DX"
// and "DY" (the page offset) and these children, each kind kept in file order:
//   text      "rect" x.y.w.h (or "x", "y", "w", "h" when "rect" is absent or has width 0),
//             "id" (term key), "color", "align" (-1 left, 0 centred, 1 right), "font"
//             ("default"), "fontsize" (kept, not used)
//   image     "x", "y" (top-left corner), "image" (texture name)
//   cadrimage "x", "y" and the frame-animation keys of TCadrImage
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/TFloatColor.h"
#include "graphics/StaticImage.h"

class TCadrImage;
class TiXmlElement;

struct THelpText {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
  std::wstring text;
  int32_t align = 0;
  TFloatColor color{0.0f, 0.0f, 0.0f, 0.0f};
  int32_t fontSize = 0;
  std::string font;
};

struct THelpImage {
  StaticImage image;
  int32_t x = 0;
  int32_t y = 0;
};

class THelpPage {
 public:
  THelpPage() = default;
  THelpPage(const THelpPage&) = delete;
  THelpPage& operator=(const THelpPage&) = delete;
  // Deletes the images (releasing their textures) and the animations.
  ~THelpPage();

  // Reads one "page" element.
  void Load(const TiXmlElement* element);
  // Every animation from its start frame, playing without end.
  void RestartAnimations();
  void UpdateAnimations(float seconds);

  int32_t mOffsetX = 0;
  int32_t mOffsetY = 0;
  std::vector<THelpText> mTexts;
  std::vector<THelpImage*> mImages;      // owned
  std::vector<TCadrImage*> mAnimations;  // owned
  std::vector<std::pair<int32_t, int32_t>> mAnimationPositions;
};

// Reads the pages of a help file, in order, into the (emptied) list. A missing or unreadable
// file, or one without "page" elements, gives no page.
void LoadHelpPages(const std::string& fileName, std::vector<THelpPage*>& pages);
