/*
 * Copies a scene object's drawable settings from an XML element onto a StaticImage: the texture
 * name (joined to the folder and vetted), position, angle, alpha, visibility and draw offset.
 * Scale, rotation centre and blend mode are set only when their keys are given, so otherwise the
 * image keeps its current values.
 */
#include "graphics/DrawObjectXml.h"

#include <tinyxml.h>

#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/XmlHelpers.h"
#include "graphics/StaticImage.h"

namespace {
const float kRadiansPerDegree = 0.017453292f;
}

void LoadDrawObjectFromXml(const TiXmlElement* element, StaticImage& image, const std::string& folder) {
  if (!element) return;

  std::string name = XmlGetString(element, "filename");
  // "image" is read only when "filename" is missing or empty.
  if (name.empty()) name = XmlGetString(element, "image");
  std::string textureName = folder + name;
  // The folder is joined first, so the check covers the whole path.
  if (!IsSafeDataName(textureName)) {
    GetLog()->Print("refused image name %s", textureName.c_str());
    // Only the name is cleared; the remaining keys are still applied.
    textureName.clear();
  }
  image.SetTextureName(textureName);

  bool posIsCenter = XmlGetBool(element, "pos_is_center", false);
  int x = XmlGetInt(element, "x", 0);
  int y = XmlGetInt(element, "y", 0);
  image.SetPosition(static_cast<float>(x), static_cast<float>(y), posIsCenter);

  // An angle of 90 becomes about 1.5708 radians.
  image.SetAngle(static_cast<float>(XmlGetInt(element, "angle", 0)) * kRadiansPerDegree);
  image.mAlpha = XmlGetFloat(element, "alpha", 1.0f);
  image.SetVisible(XmlGetBool(element, "visible", true, "v"));
  image.mDrawOffsetX = static_cast<float>(XmlGetInt(element, "trancex", 0));
  image.mDrawOffsetY = static_cast<float>(XmlGetInt(element, "trancey", 0));

  float scx = XmlGetFloat(element, "scx", -1.0f);
  float scy = XmlGetFloat(element, "scy", -1.0f);
  // -1 marks a missing key, so an explicit -1 in either skips scaling too.
  if (scx != -1.0f && scy != -1.0f) image.SetScaleXY(scx, scy);

  int tcx = XmlGetInt(element, "tcx", -1);
  int tcy = XmlGetInt(element, "tcy", -1);
  if (tcx != -1 && tcy != -1) image.SetRotationCentre(static_cast<float>(tcx), static_cast<float>(tcy));

  // Checking for the attribute first keeps the current blend mode when the key is absent; the
  // false default alone would force alpha blending.
  if (element->Attribute("additive"))
    image.mRenderParams.mBlendMode = XmlGetBool(element, "additive", false) ? kBlendAdditive : kBlendAlpha;
}
