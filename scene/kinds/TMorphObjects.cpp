/*
 * Implements three cross-fading picture objects. TMorphingObject draws a second picture over its
 * own and fades it between the min and max alpha, resting after each finished fade for "pause" and
 * "pause2" in turn. The double variant also drives the base image's alpha the opposite way through
 * a counter fade. TMorphingObject2 fades one of its two pictures out; after "pause" it fades the
 * other in, and once that reaches full alpha it fades it out again. All pictures are named
 * relative to the folder and loaded with the alpha-mask switch set from mCheckOnlyBounds.
 */
#include "scene/kinds/TMorphObjects.h"

#include "app/TFile.h"
#include "app/XmlHelpers.h"
#include "graphics/TTexture.h"
#include "scene/SceneServices.h"

namespace {
// An empty name stays empty; a joined name that fails IsSafeDataName is logged and replaced by an
// empty one.
std::string PictureName(const std::string& folder, const std::string& name) {
  if (name.empty()) return name;
  std::string full = folder + name;
  if (IsSafeDataName(full)) return full;
  SceneDebugLog("morph picture name refused %s", full.c_str());
  return std::string();
}

// Loads with the alpha-mask switch set to the opposite of "cob", then turns it back on.
void LoadPicture(StaticImage& image, bool checkOnlyBounds) {
  gTextureAlphaMasks = !checkOnlyBounds;
  image.Load(image.mTextureName);
  // The switch is set back to true, not to its earlier value.
  gTextureAlphaMasks = true;
}

// Half-open: a point on the right or bottom edge is outside.
bool InsideImage(StaticImage& image, float x, float y) {
  float left = image.GetX();
  float top = image.GetY();
  return left <= x && x < left + static_cast<float>(image.GetWidth()) && top <= y &&
         y < top + static_cast<float>(image.GetHeight());
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// Morphing object

TMorphingObject::TMorphingObject() : mPauses(std::make_shared<TMorphPauses>()) { mActive = true; }

void TMorphingObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mMorph.mTextureName = PictureName(folder, XmlGetString(element, "mname", ""));
  mTime = XmlGetFloat(element, "time", 2.0f);
  mMinAlpha = XmlGetFloat(element, "min_alpha", 0.0f);
  mMaxAlpha = XmlGetFloat(element, "max_alpha", 1.0f);
  mPauses->mPause = XmlGetFloat(element, "pause", 0.0f);
  mPauses->mPause2 = XmlGetFloat(element, "pause2", mPauses->mPause);
  int32_t mx = XmlGetInt(element, "mx", -1);
  int32_t my = XmlGetInt(element, "my", -1);
  // A missing coordinate on either axis makes both come from the object's position; for example,
  // mx 50 with no my uses the object's x and y.
  if (mx == -1 || my == -1) {
    mx = TruncCoord(GetX());
    my = TruncCoord(GetY());
  }
  mMorph.SetPosition(static_cast<float>(mx), static_cast<float>(my), false);
  ResetMorph();
}

void TMorphingObject::LoadResources() {
  TObject::LoadResources();
  LoadPicture(mMorph, mCheckOnlyBounds);
  // A base with no size takes the picture's size, so the ContainsPoint rectangle covers it.
  if (mWidth == 0.0f && mMorph.GetWidth() > 0) mWidth = static_cast<float>(mMorph.GetWidth());
  if (mHeight == 0.0f && mMorph.GetHeight() > 0) mHeight = static_cast<float>(mMorph.GetHeight());
}

void TMorphingObject::FreeResources() {
  TObject::FreeResources();
  mMorph.Unload();
}

void TMorphingObject::Draw(float parentAlpha) {
  TObject::Draw(parentAlpha);
  if (mVisible && mMorph.GetTexture()) mMorph.Draw(parentAlpha);
}

void TMorphingObject::ResetMorph() { mMorph.SetAlpha(mMinAlpha); }

void TMorphingObject::StartFade(bool up) {
  if (up)
    mMorph.FadeAlpha(mMinAlpha, mMaxAlpha, mTime);
  else
    mMorph.FadeAlpha(mMaxAlpha, mMinAlpha, mTime);
}

// A fade up starts only when this activation turns an inactive object active.
void TMorphingObject::Activate(int32_t number, int32_t x, int32_t y) {
  bool wasActive = mActive;
  TObject::Activate(number, x, y);
  if (!wasActive) StartFadeUp();
}

// The direction comes from exact equality: a picture at min alpha fades up, and any other alpha,
// such as max after a finished fade, fades down.
void TMorphingObject::Turn() { StartFade(mMorph.mAlpha == mMinAlpha); }

// The picture follows the object's scale and position on each update, while active. A running
// pause holds the fade, and its end turns the direction.
bool TMorphingObject::Update(float seconds) {
  TObject::Update(seconds);
  if (!mActive) return false;
  mMorph.SetScaleXY(mScaleX, mScaleY);
  mMorph.SetPosition(GetX(), GetY(), false);
  if (mPauseTimer.mRunning) {
    mPauseTimer.Update(seconds);
    if (!mPauseTimer.mRunning) Turn();
    return false;
  }
  mMorph.Update(seconds);
  if (mMorph.IsFadeDone()) {
    // mNext flips at each finished fade. For example, pause 1 and pause2 3 rest 1 s, then 3 s,
    // then 1 s. A pause of 0 turns immediately.
    float pause = mPauses->mNext == 0 ? mPauses->mPause : mPauses->mPause2;
    mPauses->mNext = 1 - mPauses->mNext;
    if (pause > 0.0f)
      mPauseTimer.Start(pause);
    else
      Turn();
  }
  return false;
}

bool TMorphingObject::ContainsPoint(int32_t x, int32_t y) {
  float fx = static_cast<float>(x);
  float fy = static_cast<float>(y);
  float left = GetX();
  float top = GetY();
  if (left <= fx && fx < left + mWidth && top <= fy && fy < top + mHeight) return true;
  return InsideImage(mMorph, fx, fy);
}

// ---------------------------------------------------------------------------------------------
// Double morphing object

TDoubleMorphingObject::TDoubleMorphingObject() { mCounterFade.mFinishWhenEqual = true; }

// The opposite fade starts at max while the morph picture sits at min.
void TDoubleMorphingObject::ResetMorph() {
  TMorphingObject::ResetMorph();
  mCounterFade.SetValue(mMaxAlpha);
  if (mImage) mImage->mAlpha = mMaxAlpha;
}

// The counter fade runs the other way; for example, fading up moves the picture from min to max
// and the base image from max to min.
void TDoubleMorphingObject::StartFade(bool up) {
  TMorphingObject::StartFade(up);
  if (up)
    mCounterFade.Start(mMaxAlpha, mMinAlpha, mTime, true);
  else
    mCounterFade.Start(mMinAlpha, mMaxAlpha, mTime, true);
}

bool TDoubleMorphingObject::Update(float seconds) {
  TMorphingObject::Update(seconds);
  mCounterFade.Update(seconds);
  // The base image's alpha is copied from the counter fade on every update.
  if (mImage) mImage->mAlpha = mCounterFade.GetValue();
  return false;
}

// ---------------------------------------------------------------------------------------------
// Two-picture morphing object

void TMorphingObject2::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  // The first picture starts opaque and the second transparent; coordinates default to the
  // object's. With "active" left true, the first picture begins fading out at once.
  TObject::LoadFromXml(element, folder);
  mImage1.mTextureName = PictureName(folder, XmlGetString(element, "mname1", ""));
  mImage2.mTextureName = PictureName(folder, XmlGetString(element, "mname2", ""));
  mTime = XmlGetFloat(element, "time", 2.0f);
  mPause = XmlGetFloat(element, "pause", 1.0f);
  bool active = XmlGetBool(element, "active", true);
  int32_t x1 = XmlGetInt(element, "x1", -1);
  int32_t y1 = XmlGetInt(element, "y1", -1);
  int32_t x2 = XmlGetInt(element, "x2", -1);
  int32_t y2 = XmlGetInt(element, "y2", -1);
  mImage1.SetAlpha(1.0f);
  mImage2.SetAlpha(0.0f);
  int32_t ox = TruncCoord(GetX());
  int32_t oy = TruncCoord(GetY());
  if (x1 == -1 || y1 == -1) x1 = ox, y1 = oy;
  if (x2 == -1 || y2 == -1) x2 = ox, y2 = oy;
  mImage1.SetPosition(static_cast<float>(x1), static_cast<float>(y1), false);
  mImage2.SetPosition(static_cast<float>(x2), static_cast<float>(y2), false);
  mCurrent = &mImage1;
  if (active) StartFade(false);
}

void TMorphingObject2::LoadResources() {
  TObject::LoadResources();
  LoadPicture(mImage1, mCheckOnlyBounds);
  LoadPicture(mImage2, mCheckOnlyBounds);
  // The object's position and size are taken from the first picture, as loaded.
  mX = static_cast<float>(TruncCoord(mImage1.GetX()));
  mY = static_cast<float>(TruncCoord(mImage1.GetY()));
  mWidth = static_cast<float>(mImage1.GetWidth());
  mHeight = static_cast<float>(mImage1.GetHeight());
}

void TMorphingObject2::FreeResources() {
  TObject::FreeResources();
  mImage1.Unload();
  mImage2.Unload();
}

void TMorphingObject2::Draw(float parentAlpha) {
  (void)parentAlpha;
  // Everything is drawn at full alpha, whatever the parent's alpha.
  TObject::Draw(1.0f);
  if (!mVisible) return;
  if (mImage1.GetTexture()) mImage1.Draw(1.0f);
  if (mImage2.GetTexture()) mImage2.Draw(1.0f);
}

void TMorphingObject2::StartFade(bool fadeIn) {
  if (fadeIn) {
    mCurrent->FadeAlpha(0.0f, 1.0f, mTime);
  } else {
    mCurrent->FadeAlpha(1.0f, 0.0f, mTime);
    // The pause is timed from the start of the fade-out, so the next picture can begin fading in
    // while this one is still fading.
    if (mPause > 0.0f) mPauseTimer.Start(mPause);
  }
}

void TMorphingObject2::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  StartFade(false);
}

bool TMorphingObject2::Update(float seconds) {
  TObject::Update(seconds);
  if (mPauseTimer.mRunning) {
    mPauseTimer.Update(seconds);
    if (!mPauseTimer.mRunning) {
      // When the pause ends, the other picture becomes current and fades in.
      mCurrent = mCurrent == &mImage1 ? &mImage2 : &mImage1;
      StartFade(true);
    }
  }
  AlphaStaticImage* images[2] = {&mImage1, &mImage2};
  for (AlphaStaticImage* image : images) {
    bool wasRunning = image->mFade.IsRunning();
    image->Update(seconds);
    // A fade that ends at alpha exactly 1 is a fade-in, and it starts fading the current picture
    // out again.
    if (wasRunning && image->IsFadeDone() && image->mAlpha == 1.0f) StartFade(false);
  }
  return false;
}

// Only the two pictures' rectangles are hit, not the object's own.
bool TMorphingObject2::ContainsPoint(int32_t x, int32_t y) {
  float fx = static_cast<float>(x);
  float fy = static_cast<float>(y);
  return InsideImage(mImage1, fx, fy) || InsideImage(mImage2, fx, fy);
}
