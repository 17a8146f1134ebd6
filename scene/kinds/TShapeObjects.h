// Kinds that change how an object is hit and drawn.
//   "shape"         TShapeObject        (45) an invisible clickable polygon
//   "click_button"  TClickButtonObject  (75) a button drawn from a released and a pressed
//                                            picture, hit where the picture shown is opaque
// Neither saves anything beyond the common object block.
#pragma once

#include <vector>

#include "graphics/StaticImage.h"
#include "scene/TObject.h"

class TShapeObject : public TObject {
 public:
  struct TPoint {
    int32_t mX = 0;
    int32_t mY = 0;
  };

  int32_t GetType() override { return 45; }
  // "points": "x.y;x.y;..." in room coordinates; the outline is closed when it has three or
  // more points, and two or more replace the object's rectangle with their bounding box.
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  bool ContainsPoint(int32_t x, int32_t y) override;

  std::vector<TPoint> mPoints;
};

class TClickButtonObject : public TObject {
 public:
  void Draw(float parentAlpha) override;
  int32_t GetType() override { return 75; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  void LoadResources() override;
  void FreeResources() override;
  // The first "img" child is the released picture, the second the pressed one.
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  bool ContainsPoint(int32_t x, int32_t y) override;

  StaticImage& ImageInUse() { return mPressed ? mPressedImage : mImage; }

  StaticImage mImage;
  StaticImage mPressedImage;
  bool mPressed = false;
};
