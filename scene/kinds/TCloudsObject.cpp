#include "scene/kinds/TCloudsObject.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "app/DisplayState.h"
#include "app/TFile.h"
#include "app/TRenderer.h"
#include "app/XmlHelpers.h"
#include "graphics/RenderContext.h"
#include "graphics/TTexture.h"
#include "scene/SceneServices.h"

namespace {
bool HasPicture(StaticImage& image) { return image.GetTexture() && image.GetWidth() != 0; }

std::string SafeName(const std::string& name) {
  if (name.empty() || IsSafeDataName(name)) return name;
  SceneDebugLog("cloud picture name refused %s", name.c_str());
  return std::string();
}
}  // namespace

void TCloudsObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  int x = 0, y = 0, w = 0, h = 0;
  if (XmlGetRect(element, "rect", x, y, w, h, ",")) {
    mRect[0] = x;
    mRect[1] = y;
    mRect[2] = w;
    mRect[3] = h;
  } else {
    SceneDebugLog("cloud %s: no \"rect\" of four numbers; the area stays empty", mName.c_str());
  }
  std::string back = XmlGetString(element, "imgback", "");
  bool useFolder = XmlGetBool(element, "udf", true);
  std::string layer1 = XmlGetString(element, "imgclouds", "");
  mSpeed[0] = XmlGetFloat(element, "speed", 0.0f);
  std::string layer2 = XmlGetString(element, "imgclouds2", "");
  mSpeed[1] = XmlGetFloat(element, "speed2", 0.0f);
  mVertical = XmlGetBool(element, "up", false);
  mClip = XmlGetBool(element, "setcliprect", true);

  if (!back.empty()) mBackName = SafeName(folder.empty() ? "textures/" + back : folder + back);
  const std::string* layers[2] = {&layer1, &layer2};
  for (int i = 0; i < 2; ++i) {
    const std::string& name = *layers[i];
    if (name.empty()) continue;
    mLayerNames[i] = SafeName(!folder.empty() && useFolder ? folder + name : "textures/" + name);
  }
}

void TCloudsObject::LoadResources() {
  mBack.Load(mBackName);
  mBack.SetPosition(static_cast<float>(mRect[0]), static_cast<float>(mRect[1]), false);
  for (int i = 0; i < 2; ++i) mLayers[i].Load(mLayerNames[i]);
}

void TCloudsObject::FreeResources() {
  mBack.Unload();
  for (StaticImage& layer : mLayers) layer.Unload();
}

bool TCloudsObject::Update(float seconds) {
  if (!mVisible) return false;
  for (int i = 0; i < 2; ++i) {
    StaticImage& layer = mLayers[i];
    if (!HasPicture(layer)) continue;
    float size = static_cast<float>(mVertical ? layer.GetHeight() : layer.GetWidth());
    // The whole step is added, then wrapped by one picture at most: a layer faster than one
    // picture an update runs ahead of its area, whose copies still cover it (see Draw).
    float& offset = mOffset[i];
    offset += mSpeed[i] * seconds;
    if (size <= 0.0f) continue;
    if (!mVertical) {
      if (mSpeed[i] > 0.0f && offset > static_cast<float>(mRect[2])) offset -= size;
      if (mSpeed[i] <= 0.0f && offset < 0.0f) offset += size;
    } else {
      if (mSpeed[i] > 0.0f && offset > size) offset -= size;
      if (mSpeed[i] <= 0.0f && offset < size) offset += size;
    }
  }
  return false;
}

void TCloudsObject::Draw(float parentAlpha) {
  if (!mVisible) return;
  SDL_Renderer* renderer = GetSdlRenderer();
  if (mClip && renderer) {
    SDL_Rect clip = {mRect[0], mRect[1], mRect[2], mRect[3]};
    SetDesignClipRect(renderer, &clip);
  }
  if (HasPicture(mBack)) mBack.Draw(1.0f);
  // What the target shows, in the units the copies are placed in.
  double left = 0.0, top = 0.0, right = GetDesignWidth(), bottom = GetDesignHeight();
  if (renderer) ReachableArea(renderer, left, top, right, bottom);
  for (int i = 0; i < 2; ++i) {
    StaticImage& layer = mLayers[i];
    if (!HasPicture(layer)) continue;
    const double size = mVertical ? layer.GetTexture()->GetHeight() : layer.GetTexture()->GetWidth();
    if (!(size > 0.0)) continue;
    layer.mAlpha = mAlpha;
    layer.mRenderParams.mBlendMode = mBlendMode;
    const double shift = mVertical ? static_cast<double>(layer.mDrawOffsetY) + GetGlobalDrawOffsetY()
                                   : static_cast<double>(layer.mDrawOffsetX) + GetGlobalDrawOffsetX();
    const double nearEdge = (mVertical ? top : left) - shift;
    const double farEdge = (mVertical ? bottom : right) - shift;
    // Copies run from the offset toward smaller coordinates until one would lie wholly before
    // 0. Those wholly past the target's far edge or before its near edge show nothing and are
    // skipped: the first drawn is the one that starts within a picture of the far edge, so a
    // frame costs what the target shows, however far away the row starts. Where they fall
    // depends only on the offset's remainder by one picture, which is exact for any offset
    // (the offset itself may run far ahead of the area, where whole pictures are lost to
    // rounding).
    const double origin = mVertical ? mRect[1] : mRect[0];
    double p = origin + static_cast<double>(mOffset[i]);
    if (p >= farEdge) {
      const double start = origin + std::fmod(static_cast<double>(mOffset[i]), size);
      p = start - (std::floor((start - farEdge) / size) + 1.0) * size;
    }
    const double end = std::max(-size, nearEdge - size);
    for (; p > end; p -= size) {
      if (mVertical)
        layer.SetPosition(static_cast<float>(mRect[0]), static_cast<float>(p), false);
      else
        layer.SetPosition(static_cast<float>(p), static_cast<float>(mRect[1]), false);
      layer.Draw(parentAlpha);
    }
  }
  if (mClip && renderer) SDL_RenderSetClipRect(renderer, nullptr);
}
