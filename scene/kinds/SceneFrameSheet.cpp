/*
 * Wraps an owned frame animation, plain or timed, for the scene object kinds. Before Create every
 * operation does nothing or returns a default, and save and load still keep the record's shape.
 * The sheet keeps its own corner (mX, mY). ApplyPlace turns that corner into the inner image's
 * position. It runs after each change of place, scale or angle and before every draw. The texture
 * loads under a temporarily set alpha-mask flag.
 */
#include "scene/kinds/SceneFrameSheet.h"

#include "app/TBaseBuffer.h"
#include "app/TFile.h"
#include "graphics/TCadrImage.h"
#include "graphics/TTexture.h"
#include "scene/SceneServices.h"

TSceneFrameSheet::TSceneFrameSheet() = default;
TSceneFrameSheet::~TSceneFrameSheet() = default;

// A second Create destroys the earlier animation with its frames, name and state.
void TSceneFrameSheet::Create(bool timed, const TiXmlElement* element) {
  if (timed) {
    std::unique_ptr<TTimeCadrImage> anim(new TTimeCadrImage());
    anim->LoadFrameTimes(element);
    mAnim = std::move(anim);
  } else {
    mAnim.reset(new TCadrImage());
  }
}

void TSceneFrameSheet::SetStayOnLast(bool stay) {
  if (mAnim) mAnim->mStayOnLast = stay;
}

void TSceneFrameSheet::SetSheetSize(int32_t width, int32_t height) {
  if (!mAnim) return;
  mAnim->mSheetWidth = width;
  mAnim->mSheetHeight = height;
}

void TSceneFrameSheet::SetFileName(const std::string& name) {
  if (!mAnim) return;
  // An empty name is accepted as is. A refused name is cleared so a later Load gets no path from
  // it.
  if (!name.empty() && !IsSafeDataName(name)) {
    SceneDebugLog("frame sheet name refused %s", name.c_str());
    mAnim->mFileName.clear();
    return;
  }
  mAnim->mFileName = name;
}

const std::string& TSceneFrameSheet::GetFileName() const {
  // A function-local static, so the returned reference stays valid even without an animation.
  static const std::string empty;
  return mAnim ? mAnim->mFileName : empty;
}

void TSceneFrameSheet::SetFrames(int32_t count, int32_t frameWidth, int32_t frameHeight, float frameTime) {
  if (!mAnim) return;
  mAnim->SetFrames(count, frameWidth, frameHeight, frameTime);
}

int32_t TSceneFrameSheet::GetFrameCount() const {
  return mAnim ? static_cast<int32_t>(mAnim->mFrames.size()) : 0;
}

void TSceneFrameSheet::PlaceAt(int32_t x, int32_t y) {
  mX = static_cast<float>(x);
  mY = static_cast<float>(y);
  ApplyPlace();
}

void TSceneFrameSheet::ApplyPlace() {
  if (!mAnim) return;
  StaticImage& image = mAnim->mImage;
  float x = mX;
  float y = mY;
  // With a turning centre of its own the image is placed by that centre.
  if (image.mExplicitCentre) {
    const TRenderParams& p = image.mRenderParams;
    // The offset is the centre's distance from the frame's source corner, scaled. With centre 32,
    // source 0 and scale 2, x moves by 64.
    x += (p.mCentreX - p.mSourceX) * image.GetScaleX();
    y += (p.mCentreY - p.mSourceY) * image.GetScaleY();
  }
  image.SetPosition(x, y, false);
}

float TSceneFrameSheet::GetX() const { return mX; }
float TSceneFrameSheet::GetY() const { return mY; }

void TSceneFrameSheet::SetScale(float s) {
  if (!mAnim) return;
  mAnim->SetScale(s);
  ApplyPlace();
}

void TSceneFrameSheet::SetAngle(float radians) {
  if (!mAnim) return;
  // Unturned, the image keeps no centre of its own (it is placed by its corner).
  if (radians == 0.0f && !mAnim->mImage.mExplicitCentre)
    mAnim->mImage.SetAngle(0.0f);
  else
    mAnim->SetAngle(radians);
  ApplyPlace();
}

void TSceneFrameSheet::SetVisible(bool visible) {
  if (mAnim) mAnim->SetVisible(visible);
}

bool TSceneFrameSheet::HasTexture() const { return mAnim && mAnim->mImage.GetTexture(); }

void TSceneFrameSheet::Load(bool masks) {
  if (!mAnim) return;
  // The global flag is restored right after this one load, so other textures loaded later keep
  // their own setting.
  bool saved = gTextureAlphaMasks;
  gTextureAlphaMasks = masks;
  mAnim->mImage.Load(mAnim->mFileName);
  gTextureAlphaMasks = saved;
  // The frame on show gives the new texture its source rectangle.
  if (mAnim->mCurrentFrame >= 0 && static_cast<size_t>(mAnim->mCurrentFrame) < mAnim->mFrames.size())
    mAnim->SetFrame(mAnim->mCurrentFrame);
}

void TSceneFrameSheet::Unload() {
  if (mAnim) mAnim->mImage.Unload();
}

void TSceneFrameSheet::Update(float seconds) {
  if (mAnim) mAnim->Update(seconds);
}

void TSceneFrameSheet::Draw(float alpha) {
  if (!mAnim || !mAnim->mImage.GetTexture()) return;
  // Placement is reapplied before each draw because the source corner used by ApplyPlace follows
  // the frame on show, and updates change frames.
  ApplyPlace();
  mAnim->Draw(alpha);
}

void TSceneFrameSheet::Restart(int32_t loops) {
  // A plain sheet without frames does not play; a timed one runs its times all the same.
  if (mAnim) mAnim->Restart(loops);
}

void TSceneFrameSheet::Stop() {
  if (mAnim) mAnim->Stop();
}

bool TSceneFrameSheet::IsPlaying() const {
  if (!mAnim) return false;
  // A timed animation reports its own playing flag rather than the base one.
  if (const TTimeCadrImage* timed = dynamic_cast<const TTimeCadrImage*>(mAnim.get())) return timed->mTPlaying;
  return mAnim->mPlaying;
}

int32_t TSceneFrameSheet::GetCurrentFrame() const { return mAnim ? mAnim->mCurrentFrame : 0; }

void TSceneFrameSheet::SaveState(TBaseBuffer& buffer) const {
  if (mAnim) {
    mAnim->SaveState(buffer);
    return;
  }
  // No animation: an idle record of the same shape.
  buffer.WriteBool(false);
  buffer.WriteInt32(0);
  buffer.WriteInt32(0);
  buffer.WriteInt32(0);
  buffer.WriteInt32(1);
}

bool TSceneFrameSheet::LoadState(TBaseBuffer& buffer) {
  if (mAnim) return mAnim->LoadState(buffer);
  // The 17 bytes are read and dropped. A record cut short shows up as a read past the end.
  buffer.ReadByte();
  for (int i = 0; i < 4; ++i) buffer.ReadInt32();
  return !buffer.ReadPastEnd();
}
