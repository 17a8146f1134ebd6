#include "graphics/TGameCursor.h"

#include <SDL.h>
#include <tinyxml.h>

#include <cstdio>

#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/XmlHelpers.h"
#include "app/platform/TPlatform.h"
#include "graphics/TTexture.h"

void TGameCursor::ReadFromXml(const TiXmlElement* element) {
  mName = XmlGetAttribute(element, "name");
  mFileName = XmlGetAttribute(element, "filename");
  if (!IsSafeDataName(mFileName)) {
    GetLog()->Print("refused image name %s", mFileName.c_str());
    mFileName.clear();
  }
  XmlGetRect(element, "rect", mRectX, mRectY, mRectW, mRectH, ",");
  // A hot spot that is missing or not two integers stays at the top-left corner.
  const std::string hotSpot = XmlGetAttribute(element, "hotspot");
  int hx = 0;
  int hy = 0;
  if (std::sscanf(hotSpot.c_str(), "%d,%d", &hx, &hy) == 2) {
    mHotSpotX = hx;
    mHotSpotY = hy;
  }
  mFrames = XmlGetInt(element, "frames", 1);
  mSpeed = XmlGetFloat(element, "speed", 0.0f);
  mSystem = XmlGetBool(element, "system", false);
}

void TGameCursor::LoadImage() { mImage.Load(mFileName); }

bool TGameCursor::HasImage() const { return mImage.mTexture && mImage.mTexture->GetWidth() > 0; }

int32_t TGameCursor::GetUsableFrames() {
  if (mFrames <= 1 || !HasImage()) return 1;
  // The grid needs at least one whole column; any other rect shows as a single frame.
  if (mRectW <= 0 || static_cast<uint32_t>(mRectW) > mImage.mTexture->GetWidth()) return 1;
  return mFrames;
}

void TGameCursor::GetFrameRect(int32_t frame, int32_t& x, int32_t& y, int32_t& w, int32_t& h) {
  const int32_t texW = HasImage() ? static_cast<int32_t>(mImage.mTexture->GetWidth()) : 0;
  const int32_t texH = HasImage() ? static_cast<int32_t>(mImage.mTexture->GetHeight()) : 0;
  if (GetUsableFrames() == 1) {
    if (mRectW > 0) {
      x = mRectX;
      y = mRectY;
      w = mRectW;
      h = mRectH;
    } else {
      x = 0;
      y = 0;
      w = texW;
      h = texH;
    }
    return;
  }
  const int32_t columns = texW / mRectW;  // at least 1: the rect is not wider than the texture
  x = frame % columns * mRectW;
  y = frame / columns * mRectH;
  w = mRectW;
  h = mRectH;
}

void TGameCursor::ShowFrame(int32_t frame) {
  int32_t x = 0, y = 0, w = 0, h = 0;
  GetFrameRect(frame, x, y, w, h);
  mImage.SetSourceRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w),
                       static_cast<float>(h));
}

void TGameCursor::Update(float seconds) {
  mFrameTimer += seconds;
  if (mFrameTimer < mSpeed) return;
  const int32_t frames = GetUsableFrames();
  mCurrentFrame = mCurrentFrame + 1 >= frames ? 0 : mCurrentFrame + 1;
  mFrameTimer = 0.0f;
  ShowFrame(mCurrentFrame);
}

void TGameCursor::Select() {
  mFrameTimer = 0.0f;
  mCurrentFrame = 0;
  ShowFrame(0);
}

void TGameCursor::Draw(int32_t x, int32_t y) {
  // The hot spot lies on the point: the image's top-left corner is the point minus the hot spot.
  mImage.SetScale(1.0f);
  mImage.SetPosition(static_cast<float>(x - mHotSpotX), static_cast<float>(y - mHotSpotY), false);
  mImage.mAlpha = 1.0f;
  mImage.Draw(1.0f);
}

void TGameCursor::DrawCentered(int32_t x, int32_t y) {
  mImage.SetScale(1.0f);
  mImage.SetPosition(static_cast<float>(x), static_cast<float>(y), true);
  mImage.mAlpha = 1.0f;
  mImage.Draw(1.0f);
}

void TSystemGameCursor::Update(float) {}

void TSystemGameCursor::Select() {
  TPlatform* platform = GetPlatform();
  if (!platform) return;
  // "assets/" + the file name, ".png" added when it has no extension. A missing, unreadable or
  // oversized picture leaves the cursor on screen as it is.
  std::string path = "assets/" + mFileName;
  if (path.find('.') == std::string::npos) path += ".png";
  SDL_Surface* image = mFileName.empty() ? nullptr : LoadImageSurface(path);
  platform->SetColorCursor(image, mHotSpotX, mHotSpotY);
  if (image) SDL_FreeSurface(image);
}

void TSystemGameCursor::Draw(int32_t, int32_t) {}

TGameCursor* CreateGameCursor(bool system) {
  if (system) return new TSystemGameCursor();
  return new TGameCursor();
}
