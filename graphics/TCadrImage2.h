// TCadrImage2: an animation through separate images ("items"), one per frame, each with its
// own offset. It shows one item at a time, steps to the next after a fixed time and starts
// again from the first, for ever; it draws only while playing. Read from an element with
// "item" children (name, x, y).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/DrawObject.h"
#include "graphics/StaticImage.h"

class TiXmlElement;

class TCadrImage2Item {
 public:
  // "name" (the image), "x", "y".
  void LoadFromXml(const TiXmlElement* element);
  void Draw(float alpha);

  std::string mName;
  StaticImage mImage;
  int32_t mX = 0, mY = 0;              // the item's own offset
  int32_t mOffsetX = 0, mOffsetY = 0;  // the animation's position, truncated
  bool mPosIsCenter = false;
  float mAngle = 0.0f;  // radians; the animation's, copied in while the item is on show
};

class TCadrImage2 : public DrawObject {
 public:
  TCadrImage2() = default;
  ~TCadrImage2() override;
  TCadrImage2(const TCadrImage2&) = delete;
  TCadrImage2& operator=(const TCadrImage2&) = delete;

  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  void SetPosition(float x, float y, bool posIsCenter) override;
  void SetScaleXY(float sx, float sy) override;
  void Restart() override;
  void SetAngle(float radians) override { mOwnAngle = radians; }
  float GetAngle() override { return mOwnAngle; }

  // Keys: time (0.2), x, y, scalex, scaley, a, angle (degrees), additive; "item" children
  // are appended to the items already there.
  void LoadFromXml(const TiXmlElement* element, bool loadImages);
  void LoadImages();
  void UnloadImages();
  void SetAdditive(bool additive);

  float mOwnAngle = 0.0f;
  float mItemAlpha = 1.0f;  // "a": multiplies the parent alpha
  bool mPlaying = false;
  float mFrameTime = 0.0f;
  float mElapsed = 0.0f;
  int32_t mCurrentItem = 0;
  int32_t mItemCount = 0;
  std::vector<TCadrImage2Item*> mItems;  // owned
};
