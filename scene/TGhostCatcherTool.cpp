/*
 * Runs the ghost catcher tool: LoadFromXml turns the description into folder-prefixed file names
 * and offsets, and LoadResources loads those images once until FreeResources clears them. OnApply
 * starts the fade and glow pulse, hides the finger, shows the last eye frame, may start a trail
 * burst and restarts the movie centred on the applied point. Update advances those animators and
 * drops the burst when it ends; OnTake and Reset return everything to rest. The movie maker is one
 * function-local static shared by every catcher tool.
 */
#include "scene/TGhostCatcherTool.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>

#include "app/TFile.h"
#include "app/XmlHelpers.h"
#include "scene/SceneServices.h"
#include "scene/TGhostCatchEffects.h"

namespace {
// Built on first use, so a maker can be installed before or after any other static setup.
TCatcherMovieMaker& MovieMaker() {
  static TCatcherMovieMaker maker;
  return maker;
}

// Loads a named image; names that leave the data folder are refused (logged).
void LoadNamed(StaticImage& image, const std::string& name) {
  if (name.empty()) return;
  if (!IsSafeDataName(name)) {
    SceneDebugLog("ghost catcher: image \"%s\" refused: not a relative name inside the data folder",
                  name.c_str());
    return;
  }
  image.Load(name);
}
}  // namespace

void SetCatcherMovieMaker(TCatcherMovieMaker maker) { MovieMaker() = std::move(maker); }
TCatcherMovieMaker GetCatcherMovieMaker() { return MovieMaker(); }

TGhostCatcherTool::TGhostCatcherTool() {
  // The movie is made only here, so a maker installed later reaches only tools constructed after
  // it.
  if (MovieMaker()) mMovie = MovieMaker()();
}

TGhostCatcherTool::~TGhostCatcherTool() = default;

void TGhostCatcherTool::LoadFromXml(const TiXmlElement* element) {
  TTool::LoadFromXml(element);
  if (!element) return;
  std::string folder = XmlGetString(element, "folder", "");
  // Names are appended with no separator: folder "x/" and shape "s" give "textures/tools/x/s"; an
  // empty name stays empty, so LoadNamed skips it.
  if (!folder.empty()) folder = "textures/tools/" + folder;
  auto inFolder = [&folder](const std::string& name) { return name.empty() ? name : folder + name; };
  mShape = inFolder(XmlGetString(element, "shape", ""));
  mTarget = inFolder(XmlGetString(element, "target", ""));
  mFinger = inFolder(XmlGetString(element, "finger", ""));
  mGlow = inFolder(XmlGetString(element, "glow", ""));
  mFingerX = XmlGetInt(element, "fingerx", 0);
  mFingerY = XmlGetInt(element, "fingery", 0);
  mEyeX = XmlGetInt(element, "eyex", 0);
  mEyeY = XmlGetInt(element, "eyey", 0);
  mGlowX = XmlGetInt(element, "glowx", 0);
  mGlowY = XmlGetInt(element, "glowy", 0);
  // Cleared so that loading a description again does not append a second set of eyes.
  mEyes.clear();
  for (const TiXmlElement* e = element->FirstChildElement("eye"); e; e = e->NextSiblingElement("eye")) {
    Eye eye;
    // The folder names an eye without "name" too.
    eye.mName = folder + XmlGetString(e, "name", "");
    eye.mDx = XmlGetInt(e, "x", 0);
    eye.mDy = XmlGetInt(e, "y", 0);
    mEyes.push_back(std::move(eye));
  }
  mVideoX = XmlGetInt(element, "videox", 0);
  mVideoY = XmlGetInt(element, "videoy", 0);
  mVideo = inFolder(XmlGetString(element, "video", ""));
  if (mMovie && !mVideo.empty()) {
    // A refused name leaves the movie with whatever file name it had before.
    if (IsSafeDataName(mVideo))
      mMovie->SetFileName(mVideo);
    else
      SceneDebugLog("ghost catcher: video \"%s\" refused: not a relative name inside the data folder",
                    mVideo.c_str());
  }
  mRunEffect = XmlGetBool(element, "runeffect", false);
}

void TGhostCatcherTool::LoadResources() {
  // Repeated calls do nothing until FreeResources clears the flag.
  if (mImagesLoaded) return;
  TTool::LoadResources();
  LoadNamed(mShapeImage, mShape);
  LoadNamed(mTargetImage, mTarget);
  LoadNamed(mFingerImage, mFinger);
  LoadNamed(mGlowImage, mGlow);
  for (Eye& eye : mEyes) LoadNamed(eye.mImage, eye.mName);
  if (mMovie) mMovie->LoadResources();
  mFingerImage.SetPosition(static_cast<float>(mFingerX), static_cast<float>(mFingerY), false);
  mImagesLoaded = true;
}

void TGhostCatcherTool::FreeResources() {
  TTool::FreeResources();
  // Each image is replaced by a default StaticImage; the names stay, so LoadResources can load
  // them again.
  mShapeImage = StaticImage();
  mTargetImage = StaticImage();
  mFingerImage = StaticImage();
  mGlowImage = StaticImage();
  for (Eye& eye : mEyes) eye.mImage = StaticImage();
  if (mMovie) mMovie->FreeResources();
  mImagesLoaded = false;
}

void TGhostCatcherTool::SetLevel(float level) {
  mTargetAlpha = 1.0f - std::min(level, 1.0f);
  const float frames = static_cast<float>(mEyes.size()) * level;
  const int32_t count = static_cast<int32_t>(mEyes.size());
  // With 4 eyes, level 0.5 gives 2.0 and index 2 (mEyes[1]); level 10000 gives 40000, which
  // reaches the count and shows the last eye. Comparing before the cast keeps huge products out of
  // the int conversion; a negative level gives 0, so no eye is drawn.
  mEyeIndex = frames >= static_cast<float>(count) ? count : std::max(0, static_cast<int32_t>(frames));
}

void TGhostCatcherTool::StartCatchEffect(int32_t x, int32_t y) {
  mCatchEffect = std::make_unique<TEffectCatchGhostFull>(x, y, x, y + 250);
}

void TGhostCatcherTool::GlowToRest() {
  // Started at zero, then marked finished and inactive, so it sits at rest rather than pulsing.
  mGlowPulse.Start(0.0f, 0.0f, 0.0f, 0.0f);
  mGlowPulse.mFinished = true;
  mGlowPulse.mActive = false;
}

void TGhostCatcherTool::ResetMovie() {
  if (!mMovie) return;
  // Posts the movie's end events before its resources are freed, so a restart begins from a
  // finished state.
  mMovie->ResetAsFinished();
  mMovie->FreeResources();
}

void TGhostCatcherTool::OnApply(int32_t x, int32_t y, int32_t use) {
  TTool::OnApply(x, y, use);
  mFade.Start(0.0f, 1.0f, 0.5f, true);
  mGlowPulse.mHalf = true;
  mGlowPulse.Start(0.0f, 1.0f, 0.0f, 0.3f);
  mFingerImage.mVisible = false;
  mCatching = 1;
  // Any level of 1 or more gives a target alpha of 0 and the last eye frame.
  SetLevel(10000.0f);
  if (mRunEffect) StartCatchEffect(x, y);
  if (mMovie) {
    ResetMovie();
    mMovie->Start();
    // Halving the width leaves only the colour half: a 400 by 100 picture is placed at (x - 100, y
    // - 50).
    const float w = static_cast<float>(mMovie->GetPictureWidth()) / 2.0f;  // colour half only
    const float h = static_cast<float>(mMovie->GetPictureHeight());
    mMovie->SetPos(static_cast<float>(x) - w / 2.0f, static_cast<float>(y) - h / 2.0f, true);
  }
}

void TGhostCatcherTool::OnTake(int32_t a, int32_t b) {
  (void)a, (void)b;
  mCatchEffect.reset();
  mFingerImage.mVisible = true;
  mCatching = 0;
  mFade.Start(0.0f, 0.0f, 0.0f, false);
  mFade.SetValue(0.0f);
  GlowToRest();
  ResetMovie();
}

void TGhostCatcherTool::Reset() {
  TTool::Reset();
  mTargetAlpha = 0.0f;
  mCatching = 0;
  GlowToRest();
  mCatchEffect.reset();
  ResetMovie();
}

void TGhostCatcherTool::Update(float seconds) {
  TTool::Update(seconds);
  // mCatching stays 1 only until the fade's Update answers true; then the finger shows again.
  if (mCatching == 1 && mFade.Update(seconds)) {
    mFingerImage.mVisible = true;
    mCatching = 0;
  }
  mGlowPulse.Update(seconds);
  mGlowImage.mAlpha = mGlowPulse.GetValue();
  if (mCatchEffect) {
    mCatchEffect->Update(seconds);
    if (mCatchEffect->IsFinished()) mCatchEffect.reset();
  }
  if (mMovie) mMovie->Update(seconds);
}

void TGhostCatcherTool::DrawAtCursor(int32_t x, int32_t y, int32_t a, int32_t b) {
  // The movie is drawn first, then the trails, then the tool, and the target image last, on top.
  if (mMovie) mMovie->DrawFrame();
  if (mCatchEffect) mCatchEffect->Draw(1.0f);
  TTool::DrawAtCursor(x, y, a, b);
  const std::pair<int32_t, int32_t> hot = GetHotPoint();
  mTargetImage.SetPosition(static_cast<float>(x + hot.first), static_cast<float>(y + hot.second), true);
  mTargetImage.mAlpha = mTargetAlpha;
  mTargetImage.Draw(1.0f);
}

void TGhostCatcherTool::DrawInPanel(int32_t x, int32_t y, int32_t a, int32_t b) {
  TTool::DrawInPanel(x, y, a, b);
  if (mFingerImage.mVisible) {
    mFingerImage.SetPosition(static_cast<float>(x + mFingerX), static_cast<float>(y + mFingerY), false);
    mFingerImage.Draw(1.0f);
  }
  mGlowImage.SetPosition(static_cast<float>(x + mGlowX), static_cast<float>(y + mGlowY), false);
  mGlowImage.Draw(1.0f);
  // mEyeIndex is 1-based, so 0 and anything past the last eye draw nothing.
  if (mEyeIndex >= 1 && static_cast<size_t>(mEyeIndex) <= mEyes.size()) {
    Eye& eye = mEyes[static_cast<size_t>(mEyeIndex - 1)];
    eye.mImage.SetPosition(static_cast<float>(x + mEyeX + eye.mDx), static_cast<float>(y + mEyeY + eye.mDy),
                           false);
    eye.mImage.Draw(1.0f);
  }
}
