/*
 * Builds an image widget from a ui description and draws it each frame. Up to three pictures are
 * loaded: a main one, an overlay shown while checked and one shown while draw2 is set. The
 * widget's size comes from the description or from the main texture, plus the extra rectangle's w
 * and h. Each draw first works out a fit scale and centring offset for draw mode 1, then draws the
 * pictures at their own offsets with the parent's alpha times the widget's. While hovered with the
 * finger flag set, the widget picks its named cursor.
 */
#include "widgets/TMyImage.h"

#include <algorithm>

#include "graphics/TTexture.h"
#include "widgets/TUIWidgetBoxes.h"
#include "widgets/WidgetServices.h"
#include "widgets/WindowEvents.h"

namespace {
// A missing texture counts as 0 wide and 0 high, so a description with no size and no picture
// gives a widget only as large as its extra rectangle.
int32_t TextureWidth(const StaticImage& image) {
  return image.mTexture ? static_cast<int32_t>(image.mTexture->GetWidth()) : 0;
}
int32_t TextureHeight(const StaticImage& image) {
  return image.mTexture ? static_cast<int32_t>(image.mTexture->GetHeight()) : 0;
}
bool HasTexture(const StaticImage& image) { return static_cast<bool>(image.mTexture); }
}  // namespace

TMyImage::TMyImage(TMyWindowContainer* parent) {
  if (parent) parent->AddChild(this);
}

TMyImage::~TMyImage() = default;

int TMyImage::GetType() const { return kWindowImage; }

void TMyImage::InitFromDescription(const TUIMyImage* box) {
  if (!box) return;
  mId = box->mId;
  mName = box->mName;
  mVAlign = box->mVAlign;
  mHAlign = box->mHAlign;
  mImage.Load(box->mImage);
  mImage2.Load(box->mImage2);
  mCheckedImage.Load(box->mImageChecked);
  mChecked = box->mChecked;
  mDraw2 = box->mDraw2;
  // A zero in the description means the texture's size: mW 0, a 64-wide texture and extra w 8 make
  // the widget 72 wide.
  const int32_t width = box->mW != 0 ? box->mW : TextureWidth(mImage);
  const int32_t height = box->mH != 0 ? box->mH : TextureHeight(mImage);
  mExtraRect[0] = box->mExtraRect.x;
  mExtraRect[1] = box->mExtraRect.y;
  mExtraRect[2] = box->mExtraRect.w;
  mExtraRect[3] = box->mExtraRect.h;
  SetRect(box->mX, box->mY, width + mExtraRect[2], height + mExtraRect[3]);
  mFingerCursor = box->mDoFinger;
  mMouseReactions = box->mDoFinger;
  mDrawMode = box->mDrawMode;
  mCursorName = box->mCursorOver;
  mAlpha = box->mAlpha;
  mNeedCache = box->mNeedCache;
  mImage.SetPosition(static_cast<float>(GetX()), static_cast<float>(GetY()), false);
  mDraw1X = box->mDraw1X;
  mDraw1Y = box->mDraw1Y;
  mDraw2X = box->mDraw2X;
  mDraw2Y = box->mDraw2Y;
  mCheckedX = box->mCheckedX;
  mCheckedY = box->mCheckedY;
  // This replaces the value taken from the finger flag above, so mouse reactions follow only
  // mAllowMouseReaction.
  mMouseReactions = box->mAllowMouseReaction;
}

void TMyImage::LoadImage(const std::string& name) {
  // The global is read while the texture loads; it is set for this one load and then put back to
  // true.
  gTextureAlphaMasks = mNeedCache;
  mImage.Load(name);
  gTextureAlphaMasks = true;
}

float TMyImage::ComputeFit() {
  mFitOffsetX = 0;
  mFitOffsetY = 0;
  const int32_t iw = mImage.GetWidth();
  const int32_t ih = mImage.GetHeight();
  // A picture without a size cannot be fitted (it would divide by zero): natural size instead.
  if (mDrawMode != 1 || iw <= 0 || ih <= 0) return 1.0f;
  const int32_t ww = GetWidth();
  const int32_t wh = GetHeight();
  // Example: a 200 x 100 widget with a 100 x 100 picture gives s = min(2, 1) = 1, an x offset of
  // (200 - 100) / 2 = 50 and a y offset of 0.
  const float s = std::min(static_cast<float>(ww) / static_cast<float>(iw),
                           static_cast<float>(wh) / static_cast<float>(ih));
  mFitOffsetX = (ww - static_cast<int32_t>(static_cast<float>(iw) * s)) / 2;
  mFitOffsetY = (wh - static_cast<int32_t>(static_cast<float>(ih) * s)) / 2;
  return s;
}

void TMyImage::DrawContent() {
  if (!mShown) return;
  const float s = ComputeFit();
  // Both overlays take the same scale so they stay in step with the main picture; their x and y
  // offsets are not scaled.
  mImage.SetScale(s);
  if (HasTexture(mCheckedImage)) mCheckedImage.SetScale(s);
  if (HasTexture(mImage2)) mImage2.SetScale(s);

  const int32_t baseX = GetX() + mDrawOriginX + mFitOffsetX;
  const int32_t baseY = GetY() + mDrawOriginY + mFitOffsetY;
  const float alpha = GetParentAlpha() * mAlpha;
  mImage.SetPosition(static_cast<float>(baseX + mDraw1X), static_cast<float>(baseY + mDraw1Y), false);
  // The main picture's tint is reset to opaque white on every draw, whatever was set on it before.
  mImage.mRenderParams.mColorR = mImage.mRenderParams.mColorG = mImage.mRenderParams.mColorB = 1.0f;
  mImage.mRenderParams.mColorA = 1.0f;
  mImage.Draw(alpha);
  if (HasTexture(mCheckedImage) && mChecked) {
    mCheckedImage.SetPosition(static_cast<float>(baseX + mCheckedX), static_cast<float>(baseY + mCheckedY),
                              false);
    mCheckedImage.Draw(alpha);
  }
  if (HasTexture(mImage2) && mDraw2) {
    mImage2.SetPosition(static_cast<float>(baseX + mDraw2X), static_cast<float>(baseY + mDraw2Y), false);
    mImage2.Draw(alpha);
  }
}

void TMyImage::OnMouseEnter() {
  // The base handler may delete this widget, so its members are read only while the guard reports
  // it alive.
  TWindowGuard guard(this);
  TMyWindow::OnMouseEnter();
  // The cursor the description names, an empty name included; one the set lacks changes nothing.
  if (guard.IsAlive() && mFingerCursor) SelectNamedWidgetCursor(mCursorName);
}

void TMyImage::OnMouseLeave() {
  if (mFingerCursor) SelectWidgetCursor(std::string());
  TMyWindow::OnMouseLeave();
}

TMyImage* CreateMyImage(const TUIMyImage* box, TMyWindowContainer* parent) {
  if (!box) return nullptr;
  // The widget joins the parent before the description places and sizes it.
  TMyImage* image = new TMyImage(parent);
  image->InitFromDescription(box);
  return image;
}
