/*
 * An object that shows one of several images and switches to the next, either at once or with a
 * crossfade. LoadFromXml reads the image names, per-frame positions, start frame, speed, delay and
 * loop and run types. LoadImages builds one StaticImage per name. StartSwitch advances mNext and
 * either copies it into mCurrent or starts a fade. Update finishes fades, fires delayed switches
 * and moves the object to the current frame's position. DrawImages draws the current image and,
 * while fading, the next one over it.
 */
#include "scene/TSwitcherObject.h"

#include <cmath>

#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/XmlHelpers.h"
#include "graphics/StaticImage.h"

TSwitcherObject::TSwitcherObject() { ResetAnimation(); }

TSwitcherObject::~TSwitcherObject() = default;

// Defaults: looped, run type "run", no speed or delay, not started.
void TSwitcherObject::ResetAnimation() {
  mCurrent = 0;
  mNext = 0;
  mImageCount = 0;
  mRunType = 1;
  mLoopType = 1;
  mSpeed = 0.0f;
  mDelay = 0.0f;
  mFading = 0;
  mTakesClicks = false;
  mStarted = false;
  mActivateOnShow = false;
  mDelayTimer.SetValue(0.0f);
}

void TSwitcherObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mFolder = folder;
  mNames.clear();
  std::vector<std::string> names;
  XmlGetStringList(element, "names", ';', names);
  for (const std::string& name : names) {
    // With no folder, the name is looked up under "textures/"; otherwise the folder is prefixed
    // directly.
    std::string path = folder.empty() ? "textures/" + name : folder + name;
    if (IsSafeDataName(path)) {
      mNames.push_back(name);
    } else {
      GetLog()->Print("refused image name %s", path.c_str());
      mNames.push_back(std::string());  // keeps the indices of the others
    }
  }
  // The count includes refused names.
  mImageCount = static_cast<int32_t>(mNames.size());
  // startcadr is not range-checked; AdvanceIndex and DrawImages cope with any value.
  mCurrent = XmlGetInt(element, "startcadr", 0);
  mNext = mCurrent;
  mTakesClicks = XmlGetBool(element, "onclick", false);
  mPositions.clear();
  XmlGetPointList(element, "poss", mPositions);
  mSpeed = XmlGetFloat(element, "speed", 0.0f);
  mDelay = XmlGetFloat(element, "delay", 0.0f);
  std::string anim = XmlGetString(element, "animtype");
  // Anything other than empty or "looped" means play once (0).
  mLoopType = (anim.empty() || anim == "looped") ? 1 : 0;
  std::string run = XmlGetString(element, "runtype");
  mRunType = (run.empty() || run == "run") ? 1 : 0;
  mActivateOnShow = XmlGetBool(element, "activate", false);
}

void TSwitcherObject::DeleteImages() { mImages.clear(); }

void TSwitcherObject::ClearChildren() {
  TObject::ClearChildren();
  DeleteImages();
}

void TSwitcherObject::LoadImages(const std::string& folder) {
  DeleteImages();
  for (size_t i = 0; i < mNames.size(); ++i) {
    std::unique_ptr<StaticImage> image(new StaticImage());
    // A refused name still gets an unloaded image, so image i stays paired with name i and
    // position i.
    if (!mNames[i].empty()) image->Load(folder.empty() ? "textures/" + mNames[i] : folder + mNames[i]);
    // Images beyond the position list keep their default place.
    if (i < mPositions.size())
      image->SetPosition(static_cast<float>(mPositions[i].first), static_cast<float>(mPositions[i].second),
                         false);
    mImages.push_back(std::move(image));
  }
}

void TSwitcherObject::LoadResources() {
  TObject::LoadResources();
  LoadImages(mFolder);
}

void TSwitcherObject::FreeResources() {
  // Only the images go: the children are part of the description, not resources.
  TObject::FreeResources();
  DeleteImages();
}

void TSwitcherObject::OnShow() {
  TObject::OnShow();
  if (mActivateOnShow) StartSwitch();
}

void TSwitcherObject::Activate(int32_t number, int32_t x, int32_t y) {
  (void)number;
  (void)x;
  (void)y;
  // Looped switchers switch on every activation; the others switch only on the first. The
  // arguments are ignored.
  if (mLoopType == 1 || !mStarted) {
    mStarted = true;
    mClickDelayRemaining = mDelayClick;
    StartSwitch();
  }
}

void TSwitcherObject::OnClicked(int32_t number, int32_t x, int32_t y) {
  (void)number;
  (void)x;
  (void)y;
  // Clicks do not set mStarted, so a non-looped switcher still switches on each click until
  // activated.
  if (mTakesClicks && (mLoopType == 1 || !mStarted)) StartSwitch();
}

void TSwitcherObject::StartSwitch() {
  // The timer runs for the absolute delay, and only with run type "run".
  if (mDelay != 0.0f && mRunType == 1) mDelayTimer.StartUnit(std::fabs(mDelay));
  AdvanceIndex();
  if (mSpeed != 0.0f) {
    // The current image fades from alpha 1 to 0 over |speed| seconds while the next one rises from
    // 0 to 1.
    mFade.Start(1.0f, 0.0f, std::fabs(mSpeed), true);
    mFading = 1;
  } else {
    // With speed 0 the switch takes effect at once.
    mCurrent = mNext;
  }
}

void TSwitcherObject::AdvanceIndex() {
  // Compared before the step: a saved index may be anything, up to the int32 maximum. An index
  // below the first picture counts up to it; without images the end is reached at once: 0
  // looped, -1 otherwise.
  if (mNext < mImageCount - 1)
    ++mNext;
  else
    mNext = mLoopType == 1 ? 0 : mImageCount - 1;
}

bool TSwitcherObject::Update(float seconds) {
  // When the timer's Update returns true under run type "run", StartSwitch runs, and it starts the
  // timer again, so each such return begins the next switch.
  if (mDelayTimer.IsRunning() && mDelayTimer.Update(seconds) && mRunType == 1) StartSwitch();
  if (mFading && mFade.Update(seconds)) {
    mFading = 0;
    mCurrent = mNext;
  }
  // The object's position follows the shown frame, when that frame has a position.
  if (mCurrent >= 0 && static_cast<size_t>(mCurrent) < mPositions.size()) {
    mX = static_cast<float>(mPositions[static_cast<size_t>(mCurrent)].first);
    mY = static_cast<float>(mPositions[static_cast<size_t>(mCurrent)].second);
  }
  // Always returns false.
  return false;
}

void TSwitcherObject::DrawSelf(float alpha) {
  TObject::DrawSelf(alpha);
  DrawImages();
}

void TSwitcherObject::DrawImages() {
  auto imageAt = [this](int32_t index) -> StaticImage* {
    if (index < 0 || static_cast<size_t>(index) >= mImages.size()) return nullptr;
    return mImages[static_cast<size_t>(index)].get();
  };
  StaticImage* current = imageAt(mCurrent);
  if (!current) return;
  // The object's size is taken from the image currently shown.
  mWidth = static_cast<float>(current->GetWidth());
  mHeight = static_cast<float>(current->GetHeight());
  if (mFading) {
    current->mAlpha = mFade.GetValue();
    current->Draw(1.0f);
    // An out-of-range mNext draws only the fading current image.
    if (StaticImage* next = imageAt(mNext)) {
      next->mAlpha = 1.0f - mFade.GetValue();
      next->Draw(1.0f);
    }
  } else {
    current->mAlpha = 1.0f;
    current->Draw(1.0f);
  }
}
