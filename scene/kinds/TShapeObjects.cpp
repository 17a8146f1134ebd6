/*
 * Implements a polygon hit area and a two-picture button. A shape reads its outline from "points",
 * marks itself dummy, replaces its rectangle with the points' bounding box and closes the outline.
 * ContainsPoint then runs a rectangle test first and an even-odd crossing test second, both
 * shifted by the owner offset. The click button shows its pressed picture from a successful click
 * until the next mouse-up.
 */
#include "scene/kinds/TShapeObjects.h"

#include <tinyxml.h>

#include "app/XmlHelpers.h"
#include "graphics/DrawObjectXml.h"
#include "scene/kinds/PuzzleSupport.h"

// ---------------------------------------------------------------------------------------------
// Shape

void TShapeObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  // Set after the base load, so the XML cannot clear it.
  mDummy = true;
  mPoints.clear();
  for (const std::string& piece : puzzle::Split(XmlGetString(element, "points", ""), ';')) {
    std::vector<std::string> parts = puzzle::Split(piece, '.');
    // A piece without exactly one dot, such as "10" or "1.2.3", is skipped.
    if (parts.size() != 2) continue;
    // Each coordinate is read from the part's first character: a part that starts with a blank
    // reads 0, so "0.0; 100.0" is two points at (0, 0).
    mPoints.push_back(TPoint{puzzle::ParseDecimal(parts[0]), puzzle::ParseDecimal(parts[1])});
  }
  if (mPoints.size() >= 2) {
    // Example: points (10,20) and (40,5) give mX 10, mY 5, width 31 and height 16.
    int32_t minX = 10000, minY = 10000, maxX = -10000, maxY = -10000;
    for (const TPoint& p : mPoints) {
      if (p.mX < minX) minX = p.mX;
      if (p.mY < minY) minY = p.mY;
      if (p.mX > maxX) maxX = p.mX;
      if (p.mY > maxY) maxY = p.mY;
    }
    mX = static_cast<float>(minX);
    mY = static_cast<float>(minY);
    // Widened to 64 bits so the difference cannot overflow before the +1.
    mWidth = static_cast<float>(static_cast<int64_t>(maxX) - minX + 1);
    mHeight = static_cast<float>(static_cast<int64_t>(maxY) - minY + 1);
  }
  if (mPoints.size() >= 3) {
    const TPoint& first = mPoints.front();
    const TPoint& last = mPoints.back();
    // Repeating the first point lets the pairwise loop in ContainsPoint cover the closing edge.
    // Two points stay an open segment.
    if (first.mX != last.mX || first.mY != last.mY) mPoints.push_back(first);
  }
}

bool TShapeObject::ContainsPoint(int32_t x, int32_t y) {
  float left = mX + GetOwnerOffsetX();
  float top = mY + GetOwnerOffsetY();
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  // Locked or hidden shapes never hit. The box is half-open: left edge in, right edge out.
  bool inRect = !mLocked && mVisible && left <= fx && fx < left + mWidth && top <= fy && fy < top + mHeight;
  if (mPoints.size() <= 2 || !inRect) return inRect;
  // Even-odd crossing test over the closed outline: the same answers as 32-bit arithmetic
  // wherever that does not overflow. Points and offsets are 32-bit, so differences fit in 34
  // bits and their product in 68: it is taken in 128 bits.
  using Wide = __int128;
  // The polygon uses truncated offsets, while the rectangle test above uses the float offsets.
  int64_t offX = puzzle::Trunc(GetOwnerOffsetX());
  int64_t offY = puzzle::Trunc(GetOwnerOffsetY());
  bool inside = false;
  for (size_t i = 0; i + 1 < mPoints.size(); ++i) {
    int64_t xi = mPoints[i].mX + offX, yi = mPoints[i].mY + offY;
    int64_t xj = mPoints[i + 1].mX + offX, yj = mPoints[i + 1].mY + offY;
    // An edge counts when y is above one end and at or below the other. A horizontal edge fails
    // both tests, so the division below never sees zero.
    if ((yi < y && y <= yj) || (yj < y && y <= yi)) {
      // Toggles when the point lies left of the edge's crossing at height y. Edge (0,0)-(10,10)
      // and point (3,5): 3 < 5*10/10 = 5, so it toggles.
      if (Wide(x - xi) < Wide(y - yi) * Wide(xj - xi) / Wide(yj - yi)) inside = !inside;
    }
  }
  return inside;
}

// ---------------------------------------------------------------------------------------------
// Click button

void TClickButtonObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  const TiXmlElement* first = element ? element->FirstChildElement("img") : nullptr;
  const TiXmlElement* second = first ? first->NextSiblingElement("img") : nullptr;
  if (first) LoadDrawObjectFromXml(first, mImage, folder);
  if (second) LoadDrawObjectFromXml(second, mPressedImage, folder);
}

bool TClickButtonObject::OnClick(const TObjectMouseEvent& event) {
  // Cleared first, so a failed click also leaves the released picture shown.
  mPressed = false;
  if (!TObject::OnClick(event)) return false;
  mPressed = true;
  return true;
}

bool TClickButtonObject::OnMouseUp(const TObjectMouseEvent& event) {
  mPressed = false;
  return TObject::OnMouseUp(event);
}

bool TClickButtonObject::ContainsPoint(int32_t x, int32_t y) {
  // The base rectangle hits first; otherwise the shown picture's own hit test decides.
  if (TObject::ContainsPoint(x, y)) return true;
  return puzzle::ImageHit(ImageInUse(), x, y);
}

void TClickButtonObject::LoadResources() {
  TObject::LoadResources();
  mImage.Load(mImage.GetTextureName());
  mPressedImage.Load(mPressedImage.GetTextureName());
}

void TClickButtonObject::FreeResources() {
  TObject::FreeResources();
  mImage.Unload();
  mPressedImage.Unload();
}

void TClickButtonObject::Draw(float parentAlpha) {
  (void)parentAlpha;
  TObject::Draw(1.0f);
  if (mVisible) ImageInUse().Draw(1.0f);
}
