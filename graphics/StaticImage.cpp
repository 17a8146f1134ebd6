/*
 * Places, draws and hit-tests one texture. Loading fills mTexture, and the setters only store
 * fields. UpdateTransform turns position, scale, angle, source rectangle and centre into
 * mRenderParams just before each Draw hands them to the texture. HitTest maps a point back to
 * texture pixels to read the alpha mask. AlphaStaticImage drives mAlpha from a value animator: it
 * waits out mStartDelay first, and in back-and-forth mode it turns the fade round at each end
 * unless the listener stops it.
 */
#include "graphics/StaticImage.h"

#include <cmath>

#include "graphics/RenderContext.h"
#include "graphics/TTextureCache.h"

StaticImage::~StaticImage() { Unload(); }

void StaticImage::Load(const std::string& name) {
  Unload();
  // An empty name returns after the release, so the image has no texture but keeps its former
  // texture name.
  if (name.empty()) return;
  mTextureName = name;
  mTexture = GetTextureColorAlpha(name, name, true);
  // When the colour and alpha pair gives no texture, the single-picture loader is tried.
  if (!mTexture) mTexture = ::GetTexture(name);
}

void StaticImage::LoadMasked(const std::string& name) {
  Unload();
  if (name.empty()) return;
  mTextureName = name;
  mTexture = GetPalettedTexture(name);
}

void StaticImage::Unload() { mTexture.Reset(); }

void StaticImage::SetPosition(float x, float y, bool posIsCenter) {
  DrawObject::SetPosition(x, y, posIsCenter);
  mPosIsCenter = posIsCenter;
}

float StaticImage::GetX() {
  if (!mPosIsCenter) return mX;
  // For a centred image with a source rectangle, x is mX plus half the rectangle's width: mX 100
  // and width 40 give 120.
  return mRenderParams.mSourceW != 0.0f ? mX + mRenderParams.mSourceW * 0.5f : mX;
}

float StaticImage::GetY() {
  if (!mPosIsCenter) return mY;
  return mRenderParams.mSourceH != 0.0f ? mY + mRenderParams.mSourceH * 0.5f : mY;
}

void StaticImage::SetScaleXY(float sx, float sy) {
  mScaleX = sx;
  mScaleY = sy;
}

int32_t StaticImage::GetWidth() {
  if (mRenderParams.mSourceW > 0.0f) return static_cast<int32_t>(mRenderParams.mSourceW);
  return mTexture ? static_cast<int32_t>(mTexture->GetWidth()) : 0;
}

int32_t StaticImage::GetHeight() {
  if (mRenderParams.mSourceH > 0.0f) return static_cast<int32_t>(mRenderParams.mSourceH);
  return mTexture ? static_cast<int32_t>(mTexture->GetHeight()) : 0;
}

void StaticImage::SetRotationCentre(float cx, float cy) {
  mRenderParams.mCentreX = cx;
  mRenderParams.mCentreY = cy;
  mRenderParams.mFlags |= kRenderCentreGiven;
  mExplicitCentre = true;
}

void StaticImage::SetSourceRect(float x, float y, float w, float h) {
  mRenderParams.mSourceX = x;
  mRenderParams.mSourceY = y;
  mRenderParams.mSourceW = w;
  mRenderParams.mSourceH = h;
  mRenderParams.mFlags |= kRenderSourceRect;
}

void StaticImage::UpdateTransform() {
  TRenderParams& p = mRenderParams;
  p.mTransform = TMatrix3::Identity() * TMatrix3::Diagonal(mScaleX, mScaleY);
  // The translation starts at the placed point plus the image's own and the global draw offset;
  // the branches below shift it so the chosen centre lands there.
  float tx = mX + mDrawOffsetX + static_cast<float>(GetGlobalDrawOffsetX());
  float ty = mY + mDrawOffsetY + static_cast<float>(GetGlobalDrawOffsetY());
  p.mAngle = mAngle;
  const bool hasSource = (p.mFlags & kRenderSourceRect) != 0;
  if (mPosIsCenter) {
    // The image turns about the point it is placed by.
    float originX = 0.0f, originY = 0.0f;
    if (hasSource) {
      originX = p.mSourceX;
      originY = p.mSourceY;
      p.mCentreX = p.mSourceX + p.mSourceW * 0.5f;
      p.mCentreY = p.mSourceY + p.mSourceH * 0.5f;
      p.mFlags |= kRenderCentreGiven;
    } else if (mTexture && !mExplicitCentre) {
      p.mCentreX = static_cast<float>(mTexture->GetWidth()) * 0.5f;
      p.mCentreY = static_cast<float>(mTexture->GetHeight()) * 0.5f;
      p.mFlags |= kRenderCentreGiven;
    }
    // Puts the scaled centre on the placed point: a 64 x 32 texture at scale 2 placed at x 100 has
    // centre 32, so tx is 100 - 32 * 2 = 36.
    tx -= (p.mCentreX - originX) * mScaleX;
    ty -= (p.mCentreY - originY) * mScaleY;
  } else if (!mExplicitCentre) {
    p.mCentreX = 0.0f;
    p.mCentreY = 0.0f;
    p.mFlags &= ~static_cast<uint32_t>(kRenderCentreGiven);
  } else {
    // An explicit centre on an uncentred image is also put on the point, measured from the source
    // rectangle's left and top.
    tx -= (p.mCentreX - p.mSourceX) * mScaleX;
    ty -= (p.mCentreY - p.mSourceY) * mScaleY;
  }
  p.mTransform.SetTranslation(tx, ty);
}

void StaticImage::Draw(float parentAlpha) {
  // The transform is rebuilt on every draw, so changed fields need no separate call.
  if (!mTexture || mTexture->GetWidth() == 0 || !mVisible) return;
  UpdateTransform();
  mRenderParams.mAlpha = mAlpha * parentAlpha;
  mTexture->Draw(mRenderParams);
}

bool StaticImage::IsOpaqueAt(int x, int y, int threshold) {
  if (!mTexture || x < 0 || y < 0) return false;
  // Compared in 64 bits, so a zero-width or zero-height texture rejects every pixel.
  if (static_cast<int64_t>(x) > static_cast<int64_t>(mTexture->GetWidth()) - 1 ||
      static_cast<int64_t>(y) > static_cast<int64_t>(mTexture->GetHeight()) - 1)
    return false;
  return mTexture->GetMaskAt(x, y) >= threshold;
}

namespace {
// Truncation toward zero that gives up (false) on values an int cannot hold.
bool TruncToInt(double v, int& out) {
  // The negated test also turns away NaN.
  if (!(v > -2147483648.0 && v < 2147483648.0)) return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

bool StaticImage::HitTest(int x, int y) {
  // A zero (or non-finite) scale shows nothing, so nothing can be hit.
  if (!(mScaleX != 0.0f && mScaleY != 0.0f) || !std::isfinite(mScaleX) || !std::isfinite(mScaleY))
    return false;
  double px = x, py = y;
  // The point is made relative to GetX and GetY, turned back by the angle, and shifted by half the
  // scaled size.
  if (mExplicitCentre) {
    int originX = 0, originY = 0;
    if (!TruncToInt(GetX(), originX) || !TruncToInt(GetY(), originY)) return false;
    double dx = static_cast<double>(x) - originX;
    double dy = static_cast<double>(y) - originY;
    float c = std::cos(-mAngle), s = std::sin(-mAngle);
    int u = 0, v = 0;
    if (!TruncToInt(dx * c - dy * s, u) || !TruncToInt(dy * c + dx * s, v)) return false;
    int ix = 0, iy = 0;
    if (!TruncToInt(GetWidth() * mScaleX * 0.5f + u, ix) || !TruncToInt(GetHeight() * mScaleY * 0.5f + v, iy))
      return false;
    px = ix;
    py = iy;
  }
  int lx = 0, ly = 0;
  // Dividing by the scale gives texture pixels: scale 2 and point (10, 7) read pixel (5, 3). A
  // result an int cannot hold counts as a miss.
  if (!TruncToInt(px * (1.0f / mScaleX), lx) || !TruncToInt(py * (1.0f / mScaleY), ly)) return false;
  return IsOpaqueAt(lx, ly, 63);
}

AlphaStaticImage::~AlphaStaticImage() = default;

void AlphaStaticImage::SetAlpha(float a) {
  mBackAndForth = 0;
  mFade.SetValue(a);
  mAlpha = a;
}

void AlphaStaticImage::FadeAlpha(float from, float to, float seconds) {
  // mAlpha jumps to the start at once, so a draw before the next Update already shows it.
  mFade.Start(from, to, std::fabs(seconds), true);
  mAlpha = from;
}

bool AlphaStaticImage::Update(float seconds) {
  // A finished fade returns true before any start delay is counted down.
  if (mFade.IsFinished()) return true;
  if (mStartDelay > 0.0f) {
    mStartDelay -= seconds;
    if (mStartDelay > 0.0f) return false;
    // The Update the delay runs out in only notifies the listener; the time past the delay is
    // dropped, and the fade steps from the next Update.
    if (mListener) mListener->OnDelayDone();
    return false;
  }
  bool endedNow = false;
  if (mFade.IsRunning()) endedNow = mFade.Update(seconds);
  mAlpha = mFade.GetValue();
  if (mBackAndForth == 1 && endedNow) {
    bool stop = mListener && mListener->OnFadeTurn(mAlpha);
    // The fade restarts from where it ended back to its former start with the same duration, so
    // each end turns the movement round.
    if (!stop) mFade.Start(mFade.GetValue(), mFade.mFrom, mFade.mDuration, true);
  }
  return IsFadeDone();
}
