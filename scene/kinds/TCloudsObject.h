// "cloud": TCloudsObject (kind 0). A still background picture and, over it, two picture layers
// that scroll without end inside a rectangle of the room, each at its own speed, horizontally
// or (with "up") vertically. Each layer is a row (column) of copies of its picture laid edge to
// edge from its offset toward smaller coordinates; the offset wraps by one picture so the
// moving edge never shows a gap. The object's own image and children are not drawn.
// Nothing is saved beyond the common block.
#pragma once

#include "graphics/StaticImage.h"
#include "scene/TObject.h"

class TCloudsObject : public TObject {
 public:
  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  void LoadResources() override;
  void FreeResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;

  std::string mBackName;
  std::string mLayerNames[2];
  int32_t mRect[4] = {0, 0, 0, 0};  // x, y, width, height
  float mSpeed[2] = {0.0f, 0.0f};
  float mOffset[2] = {0.0f, 0.0f};
  bool mVertical = false;
  bool mClip = true;
  StaticImage mBack;
  StaticImage mLayers[2];
};
