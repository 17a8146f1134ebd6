#include "graphics/TCadrImage.h"

#include <cmath>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "app/TBaseBuffer.h"
#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/XmlHelpers.h"

namespace {

// Frame i of w x h on a grid of `columns` a row; a frame without width or height stays at the
// sheet's corner. A frame with an edge past the int32 range lies beyond every sheet: it is the
// empty rectangle, which shows nothing, as the frame itself would.
TFrameRect FrameAt(int64_t i, int64_t columns, int32_t w, int32_t h) {
  TFrameRect r;
  r.w = w;
  r.h = h;
  if (w == 0 || h == 0) return r;
  const int64_t x = (i % columns) * w;
  const int64_t y = (i / columns) * h;
  for (int64_t edge : {x, x + w, y, y + h})
    if (edge < INT32_MIN || edge > INT32_MAX) return TFrameRect();
  r.x = static_cast<int32_t>(x);
  r.y = static_cast<int32_t>(y);
  return r;
}

}  // namespace

void TFrameGrid::Set(int32_t count, int64_t columns, int32_t w, int32_t h) {
  mCount = count > 0 ? count : 0;
  mColumns = columns != 0 ? columns : 1;  // as SheetColumns gives them, never 0
  mW = w;
  mH = h;
}

TFrameRect TFrameGrid::operator[](size_t i) const {
  return i < size() ? FrameAt(static_cast<int64_t>(i), mColumns, mW, mH) : TFrameRect();
}

TCadrImage::~TCadrImage() = default;

void TCadrImage::Draw(float parentAlpha) { mImage.Draw(parentAlpha); }

bool TCadrImage::Update(float seconds) {
  if (!mPlaying) return true;
  mElapsed += seconds;
  if (mElapsed < mFrameTime) return false;
  // The frame may be any int32 (a start frame as written, a frame as saved): counted on in 64
  // bits, a frame at the top of the range reaches the end of the frames as any last one does.
  const int64_t next = static_cast<int64_t>(mCurrentFrame) + 1;
  mElapsed = 0.0f;  // the leftover is dropped
  if (next < mFrameCount) {
    mCurrentFrame = static_cast<int32_t>(next);
  } else {
    if (mLoops == -1) {
      mCurrentFrame = 0;
    } else {
      // Counted in 64 bits: a count already at the top of the int32 range has played every
      // loop there can be, so the play ends as any last loop does.
      const int64_t done = static_cast<int64_t>(mLoopsDone) + 1;
      mLoopsDone = static_cast<int32_t>(done < mLoops ? done : 0);
      if (done >= mLoops) {
        mPlaying = false;
        mFinished = true;
      }
      // A frame count is above 0 wherever frames were laid out; a state played on without frames
      // rests on the count less one, at the bottom of the range at most.
      const int64_t last = static_cast<int64_t>(mFrameCount) - 1;
      mCurrentFrame = mStayOnLast ? static_cast<int32_t>(last < INT32_MIN ? INT32_MIN : last) : 0;
    }
  }
  ApplyFrame(mCurrentFrame);
  return false;
}

void TCadrImage::SetAngle(float radians) {
  mImage.SetAngle(radians);
  mPivotOnFrame = mImage.mRenderParams.mSourceW > 0.0f;
  if (mPivotOnFrame) {
    const TRenderParams& p = mImage.mRenderParams;
    mImage.SetRotationCentre(std::trunc(p.mSourceX + p.mSourceW * 0.5f),
                             std::trunc(p.mSourceY + p.mSourceH * 0.5f));
  }
}

void TCadrImage::ApplyFrame(int32_t i) {
  if (i < 0 || static_cast<size_t>(i) >= mFrames.size()) return;
  const TFrameRect r = mFrames[static_cast<size_t>(i)];
  mImage.SetSourceRect(static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.w),
                       static_cast<float>(r.h));
  // The rotation centre is held in sheet pixels: it follows the frame so the pivot stays the
  // middle of whichever frame is on show.
  if (mPivotOnFrame && r.w > 0)
    mImage.SetRotationCentre(std::trunc(static_cast<float>(r.x) + static_cast<float>(r.w) * 0.5f),
                             std::trunc(static_cast<float>(r.y) + static_cast<float>(r.h) * 0.5f));
}

void TCadrImage::Restart(int32_t loops) {
  if (mFrames.empty()) return;
  mFinished = false;
  mCurrentFrame = mStartFrame;
  mElapsed = 0.0f;
  ApplyFrame(mCurrentFrame);
  mLoops = loops;
  mLoopsDone = 0;
  mPlaying = true;
}

void TCadrImage::SaveState(TBaseBuffer& buffer) {
  buffer.WriteBool(mPlaying);
  buffer.WriteFloat(mElapsed);
  buffer.WriteInt32(mCurrentFrame);
  buffer.WriteInt32(mLoopsDone);
  buffer.WriteInt32(mLoops);
}

bool TCadrImage::LoadState(TBaseBuffer& buffer) {
  bool playing = buffer.ReadBool();
  float elapsed = buffer.ReadFloat();
  int32_t frame = buffer.ReadInt32();
  int32_t loopsDone = buffer.ReadInt32();
  int32_t loops = buffer.ReadInt32();
  // Any frame is kept as saved: applying one checks it against the frames, and the play counts
  // on from it without overflow.
  if (buffer.ReadPastEnd()) return false;
  mPlaying = playing;
  mElapsed = elapsed;
  mCurrentFrame = frame;
  mLoopsDone = loopsDone;
  mLoops = loops;
  if (mPlaying) ApplyFrame(mCurrentFrame);
  return true;
}

void TCadrImage::LoadFromXml(const TiXmlElement* element, bool loadImage, const std::string& folder) {
  std::string fileName = XmlGetString(element, "filename", "");
  int32_t x = XmlGetInt(element, "x", 0);
  int32_t y = XmlGetInt(element, "y", 0);
  int32_t frames = XmlGetInt(element, "frames", 0);
  float speed = XmlGetFloat(element, "speed", 0.0f);
  int32_t frameW = XmlGetInt(element, "cadrw", 0);
  int32_t frameH = XmlGetInt(element, "cadrh", 0);
  mSheetWidth = XmlGetInt(element, "tw", 0);
  mSheetHeight = XmlGetInt(element, "th", 0);
  mStartFrame = XmlGetInt(element, "startcadr", 0);

  mImage.SetPosition(static_cast<float>(x), static_cast<float>(y), false);
  mFileName = folder + fileName;
  if (!IsSafeDataName(mFileName)) {
    GetLog()->Print("frame sheet name refused %s", mFileName.c_str());
    mFileName.clear();
  }
  if (loadImage) mImage.Load(mFileName);
  SetFrames(frames, frameW, frameH, speed);

  mImage.mRenderParams.mBlendMode = XmlGetBool(element, "additive", false) ? kBlendAdditive : kBlendAlpha;
  float scale = XmlGetFloat(element, "scale", 1.0f);
  if (scale != 0.0f)
    mImage.SetScale(scale);
  else
    mImage.SetScaleXY(XmlGetFloat(element, "scalex", 1.0f), XmlGetFloat(element, "scaley", 1.0f));
  mImage.SetAngle(XmlGetFloat(element, "angle", 0.0f) * 0.017453292f);
  int32_t centreX = XmlGetInt(element, "centerx", 0);
  int32_t centreY = XmlGetInt(element, "centery", 0);
  if (centreX > 0 || centreY > 0)
    mImage.SetRotationCentre(static_cast<float>(centreX), static_cast<float>(centreY));
}

void TCadrImage::SetFrames(int32_t count, int32_t frameWidth, int32_t frameHeight, float frameTime) {
  mTemplate = TFrameRect();
  mTemplate.w = frameWidth;
  mTemplate.h = frameHeight;
  mFrameCount = count;
  mFrameTime = frameTime;
  mElapsed = 0.0f;
  mPlaying = false;
  mFinished = false;
  BuildFrames(count);
  // The start frame as written: one outside the frames applies no rectangle (the frame check
  // keeps the table's bounds) until the play counts on to a frame there is.
  mCurrentFrame = mStartFrame;
  ApplyFrame(mCurrentFrame);
}

void TCadrImage::BuildFrames(int32_t count) {
  // Frames are worked out when shown: any count costs the same. The frames keep the grid of the
  // sheet they were laid out on.
  mFrames.Set(count, SheetColumns(), mTemplate.w, mTemplate.h);
}

int64_t TCadrImage::SheetColumns() {
  if (mTemplate.w == 0) return 1;
  int64_t sheetWidth = mSheetWidth;
  RefPtr<TTexture> texture = mImage.GetTexture();
  if (texture && texture->GetWidth() > 0) sheetWidth = texture->GetWidth();
  // A sheet narrower than one frame still has one column (none would divide by 0). A negative
  // width of the frame or the sheet gives its negative count of columns, as written.
  int64_t columns = sheetWidth / mTemplate.w;
  return columns == 0 ? 1 : columns;
}

TFrameRect TCadrImage::GetFrameRect(int32_t i) {
  return FrameAt(i, SheetColumns(), mTemplate.w, mTemplate.h);
}

void TCadrImage::SetFrame(int32_t i) {
  mCurrentFrame = i;
  if (mFrames.empty()) BuildFrames(mFrameCount);
  ApplyFrame(i);
}

TTimeCadrImage::~TTimeCadrImage() = default;

void TTimeCadrImage::StartFrameTimer(float time) {
  if (time > 0.0f)
    mFrameTimer.Start(time);
  else
    mFrameTimer.mRunning = false;
}

bool TTimeCadrImage::Update(float seconds) {
  if (!mTPlaying) return true;
  if (mFrameTimer.mRunning) {
    mFrameTimer.Update(seconds);
    if (mFrameTimer.mRunning) return false;
  }
  // A playing entry is -1 or more and below the int32 limit (as loaded too): the step stays in
  // range, and an entry past the last takes the first again.
  ++mTimeEntry;
  if (static_cast<size_t>(mTimeEntry) >= mFrameTimes.size()) {
    if (mLoopsLeft != -1) {
      const int32_t was = mLoopsLeft;
      // A count below 0 never comes back to 1: it plays without end, and rests at the bottom of
      // the int32 range once it gets there.
      if (mLoopsLeft != INT32_MIN) --mLoopsLeft;
      if (was == 1) {
        Stop();
        return true;
      }
    }
    mTimeEntry = 0;
  }
  // Counted in 64 bits: a counter as saved may stand anywhere in the int32 range, and past
  // the last frame (or with no frames at all) it takes the first again.
  const int64_t next = static_cast<int64_t>(mFrameCounter) + 1;
  mFrameCounter = next < static_cast<int64_t>(mFrames.size()) ? static_cast<int32_t>(next) : 0;
  SetFrame(mFrameCounter);
  StartFrameTimer(TimeAt(mTimeEntry));
  return false;
}

void TTimeCadrImage::Restart(int32_t loops) {
  mTimeEntry = 0;
  mFrameCounter = 0;
  mLoopsLeft = loops;
  // Without any frame time there is nothing to play.
  mTPlaying = !mFrameTimes.empty();
  SetFrame(0);
  if (mTPlaying)
    StartFrameTimer(TimeAt(mTimeEntry));
  else
    mFrameTimer.mRunning = false;
}

void TTimeCadrImage::SaveState(TBaseBuffer& buffer) {
  TCadrImage::SaveState(buffer);
  buffer.WriteInt32(mFrameCounter);
  buffer.WriteInt32(mLoopsLeft);
  buffer.WriteBool(mTPlaying);
  buffer.WriteInt32(mTimeEntry);
}

bool TTimeCadrImage::LoadState(TBaseBuffer& buffer) {
  if (!TCadrImage::LoadState(buffer)) return false;
  int32_t frameCounter = buffer.ReadInt32();
  int32_t loopsLeft = buffer.ReadInt32();
  bool playing = buffer.ReadBool();
  int32_t entry = buffer.ReadInt32();
  if (buffer.ReadPastEnd()) return false;
  // A stopped animation never reads its entry (a restart takes the first). A playing one steps
  // to the next entry before it reads one, and past the last it takes the first again: only an
  // entry that would step to before the first, or past the int32 range, cannot play. Any frame
  // counter plays: showing a frame checks it against the frames, and the next step past the
  // last frame takes the first.
  if (playing && (entry < -1 || entry == INT32_MAX)) {
    GetLog()->Print("timed frame animation state names entry %d, frame %d", entry, frameCounter);
    return false;
  }
  mFrameCounter = frameCounter;
  mLoopsLeft = loopsLeft;
  mTPlaying = playing;
  mTimeEntry = entry;
  if (mTPlaying) {
    // The timer's elapsed time is not saved: the frame shown gets its whole time again.
    SetFrame(mFrameCounter);
    StartFrameTimer(TimeAt(mFrameCounter));
  }
  return true;
}

void TTimeCadrImage::LoadFrameTimes(const TiXmlElement* element) {
  std::vector<std::string> parts;
  XmlGetStringList(element, "ctime", ',', parts);
  for (const std::string& part : parts) mFrameTimes.push_back(static_cast<float>(std::atof(part.c_str())));
  mTimeEntry = 0;
}
