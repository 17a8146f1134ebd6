/*
 * Plays a movie file into a texture for a scene object and turns its progress into game events.
 * Activate opens the decoder and posts the start events. Update then counts elapsed time, fires
 * due cues and advances the decoder once per frame time, uploading each new frame. When the
 * decoder stops playing, PostEndEvents posts the end events and counts the finish as a click. Draw
 * shows the last uploaded frame at the object's position, scaled to the object's size when
 * stretching. SaveState and RestoreState keep the play counters but not the decoder, which
 * LoadResources reopens; TCatcherVideoMovie wraps one such object for the ghost catcher.
 */
#include "scene/kinds/TVideoObject.h"

#include <tinyxml.h>

#include <cstdlib>

#include "app/TBaseBuffer.h"
#include "app/TextUtils.h"
#include "app/XmlHelpers.h"
#include "graphics/DrawObject.h"
#include "graphics/TRenderParams.h"
#include "graphics/TTexture.h"
#include "scene/SceneServices.h"
#include "scene/TExecuter.h"
#include "scene/TGameEvent.h"
#include "scene/TObjectListener.h"

namespace {

// Posts an event with value 0 and an optional string parameter; every event this file sends goes
// through here.
void Post(const std::string& name, const std::string& param = std::string()) {
  PostGameEvent(MakeGameEvent(name, 0, param), false);
}

}  // namespace

// Each ';' piece becomes one entry at its own index, so a malformed piece still takes a slot:
// "a,1;x;b,2" gives a at 1 s, an empty name at 0 s, then b at 2 s. The seconds are read with atof,
// so text after the comma that is not a number reads as 0.
void ParseTimedNameList(std::vector<TimedName>& list, const std::string& text) {
  list.clear();
  std::vector<std::string> pieces;
  // Split keeping empty pieces: "a,1;;b,2" has three entries.
  size_t start = 0;
  while (true) {
    size_t end = text.find(';', start);
    pieces.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // Splitting an empty string still yields one empty piece; clearing it makes empty text give an
  // empty list instead of one default entry.
  if (text.empty()) pieces.clear();
  list.resize(pieces.size());
  for (size_t i = 0; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    size_t comma = piece.find(',');
    // A piece with no comma or with more than one is skipped, keeping the default entry that
    // resize made.
    if (comma == std::string::npos || piece.find(',', comma + 1) != std::string::npos) continue;
    list[i].mName = piece.substr(0, comma);
    list[i].mSeconds = static_cast<float>(std::atof(piece.c_str() + comma + 1));
  }
}

TVideoObject::TVideoObject() { mRepeatTimer.SetValue(0.0f); }

TVideoObject::~TVideoObject() = default;

void TVideoObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  if (!element) return;
  mMaxCountActive = XmlGetInt(element, "maxcountactive", -1);
  mLoop = XmlGetInt(element, "loop", 1);
  mWithAlpha = XmlGetBool(element, "withalpha", false);
  mStretch = XmlGetBool(element, "stretch", false);
  mFps = XmlGetFloat(element, "fps", 0.0f);
  mGetFirstFrameOnLoad = XmlGetBool(element, "getfirstframeonload", true);
  mHideInterf = XmlGetBool(element, "hideinterf", false);
  mRestoreInterf = XmlGetBool(element, "restoreinterf", true);
  mShowFrame = XmlGetBool(element, "showframe", mHideInterf);
  mHideFrame = XmlGetBool(element, "hideframe", true);
  mLoadIfPlayed = XmlGetBool(element, "loadifplayed", true);
  mLockLocation = XmlGetBool(element, "locklocation", false);
  mUnlockLocation = XmlGetBool(element, "unlocklocation", true);
  mRepeatTime = XmlGetFloat(element, "repeattime", 0.0f);
  mRepeatRand = XmlGetFloat(element, "repeatrand", 0.0f);
  mCheckCoords = XmlGetBool(element, "checkcoords", false);
  ParseTimedNameList(mMonologs, XmlGetAttribute(element, "monologs", ""));
  ParseTimedNameList(mSounds, XmlGetAttribute(element, "sounds", ""));
  // Only the presence of "testalpha" matters. It turns hit testing on; without it the alpha
  // threshold is zeroed, so hits cover the whole rectangle and frames upload without a mask.
  if (element->Attribute("testalpha"))
    mCheckCoords = true;
  else
    mAlphaThreshold = 0;
}

// Does nothing while a frame texture exists, so a second activation during play keeps the running
// decoder.
void TVideoObject::OpenMovie(const std::string& file, bool stretch, int32_t loop, bool withAlpha) {
  if (mFrameTexture) return;
  mVideo.reset(new TVideoWindow());
  mVideo->SetListener(this);
  mWithAlpha = withAlpha;
  mLoop = loop;
  mVideo->SetSplitAlpha(withAlpha);
  mVideo->SetLoopLimit(loop);
  mClickDelayRemaining = 0.0f;
  // A file that cannot be read has the rate 0. The object's own "fps" stands in for the file's;
  // only a rate of 0 leaves the movie shut. Any other rate sets the frame time: a negative one
  // takes a frame at every update. A movie whose headers are damaged never gives a frame, but
  // keeps the picture size they told (none when even the first could not be read, and then no
  // frame texture is made below); nothing is drawn without a frame.
  const float fileRate = mVideo->Open(file);
  const float rate = mFps != 0.0f ? mFps : fileRate;
  if (rate == 0.0f) {
    SceneDebugLog("Failed to initialize movie: %s", file.c_str());
    mVideo.reset();
    return;
  }
  mFrameTime = 1.0f / rate;
  // The texture holds the picture as shown: the coded frame may be larger than the picture,
  // and rows no upload writes would show whatever the texture held.
  const int w = mVideo->GetImageWidth();
  const int h = mVideo->GetImageHeight();
  // A size set by the description wins; only a zero width or height takes the picture's.
  if (mWidth == 0.0f) mWidth = static_cast<float>(w);
  if (mHeight == 0.0f) mHeight = static_cast<float>(h);
  mFrameTexture = CreateTexture(w, h, 1);
  if (!mFrameTexture) return;
  mStretch = stretch;
  mMovieClosed = false;
}

void TVideoObject::UploadCurrentFrame() {
  if (!mVideo || !mFrameTexture) return;
  // The mask is built only when hits are tested against the picture's alpha, which ContainsPoint
  // reads through MaskAt.
  const bool mask = mCheckCoords && mAlphaThreshold != 0;
  if (mWithAlpha)
    mVideo->UploadFrameWithAlpha(*mFrameTexture, mask);
  else
    mVideo->UploadFrame(*mFrameTexture, mask);
}

void TVideoObject::ShowFirstFrame() {
  if (!mFrameTexture || !mVideo) return;
  if (mVideo->Advance(0.0f)) UploadCurrentFrame();
}

void TVideoObject::LoadResources() {
  if (!mLoadIfPlayed && mPlayed) return;
  OpenMovie(mTextureName, mStretch, mLoop, mWithAlpha);
  if (mGetFirstFrameOnLoad) ShowFirstFrame();
}

void TVideoObject::FreeResources() {
  mVideo.reset();
  mFrameTexture = RefPtr<TTexture>();
}

void TVideoObject::Activate(int32_t number, int32_t x, int32_t y) {
  TObject::Activate(number, x, y);
  // With "maxcountactive" 1, the first two activations play because counts 0 and 1 are not above
  // 1, and the third is refused. A value of -1 sets no limit, and the base activation runs either
  // way.
  if (mStartCount > mMaxCountActive && mMaxCountActive != -1) return;
  OpenMovie(mTextureName, mStretch, mLoop, mWithAlpha);
  if (mHideInterf) Post("hideinterf");
  if (mLockLocation) Post("locklocation");
  if (mShowFrame) Post("showframe");
  mActive = true;
  mElapsed = 0.0f;
  mClickDelayRemaining = 0.0f;
  mFrameClock = 0.0f;
  ++mStartCount;
  mMonologIndex = 0;
  mSoundIndex = 0;
}

void TVideoObject::AdvanceRepeatTimer(float seconds) {
  if (!mRepeatTimer.IsRunning()) return;
  if (mRepeatTimer.Update(seconds)) Activate(0, 0, 0);
}

bool TVideoObject::Update(float seconds) {
  TObject::Update(seconds);
  if (!IsVisible()) return false;
  if (!mActive) {
    // The repeat timer is armed only while the object is idle after a finished play, so a wait
    // never overlaps a play.
    if (mRepeatTime > 0.0f && !mRepeatTimer.IsRunning() && mPlayed)
      mRepeatTimer.Start(0.0f, 1.0f, mRepeatTime + RandomFloat(-mRepeatRand, mRepeatRand), true);
    AdvanceRepeatTimer(seconds);
    return false;
  }
  if (!mFrameTexture) return false;
  mElapsed += seconds;
  // At most one sound cue and one monologue cue fire per update, so two cues due together fire on
  // consecutive updates. Cues are taken in list order, unsorted: a cue listed after a later one
  // waits for it.
  if (mSoundIndex >= 0 && static_cast<size_t>(mSoundIndex) < mSounds.size() &&
      mElapsed >= mSounds[static_cast<size_t>(mSoundIndex)].mSeconds) {
    Post("play_sound", mSounds[static_cast<size_t>(mSoundIndex)].mName);
    ++mSoundIndex;
  }
  if (mMonologIndex >= 0 && static_cast<size_t>(mMonologIndex) < mMonologs.size() &&
      mElapsed >= mMonologs[static_cast<size_t>(mMonologIndex)].mSeconds) {
    Post("videomonolog", mMonologs[static_cast<size_t>(mMonologIndex)].mName);
    ++mMonologIndex;
  }
  mFrameClock += seconds;
  // The clock restarts at 0 instead of keeping the remainder. Frame steps are therefore at least
  // one frame time apart, and each step's leftover time is dropped.
  if (mFrameClock < mFrameTime) return false;
  mFrameClock = 0.0f;
  // The decoder is handed the total elapsed time, not the step; "locklocation" is posted on every
  // step whether or not a frame came.
  bool more = mVideo && mVideo->Advance(mElapsed);
  if (mLockLocation) Post("locklocation");
  if (!more) return false;
  // A finished pass restarts the elapsed time. The cue indexes are not reset, so within one
  // activation each cue fires only in the first pass.
  if (mVideo->IsLooped()) {
    mElapsed = 0.0f;
    mVideo->ClearLooped();
  }
  // The decoder and texture are released before the end events, so DrawFrame draws nothing and
  // Update returns early until the movie is opened again.
  if (!mVideo->IsPlaying()) {
    mVideo.reset();
    mFrameTexture = RefPtr<TTexture>();
    mMovieClosed = true;
    PostEndEvents();
    return false;
  }
  UploadCurrentFrame();
  AdvanceRepeatTimer(seconds);
  return false;
}

void TVideoObject::PostEndEvents() {
  if (mHideInterf && mRestoreInterf) Post("showinterf");
  if (mLockLocation && mUnlockLocation) Post("unlocklocation");
  if (mHideFrame) Post("hideframe");
  if (mVideoListener) mVideoListener->OnVideoEnd();
  // In 64 bits: a description may write the least int as its click limit.
  if (static_cast<int64_t>(mClickCounter) < static_cast<int64_t>(mMaxClicks) - 1) {
    ++mClickCounter;
    mPlayed = true;
    mElapsed = 0.0f;
    mClickDelayRemaining = 0.0f;
    mFrameClock = 0.0f;
    // Going idle with mPlayed set lets the next Update arm the repeat timer.
    mActive = false;
    CompleteToolsEntry(mClickCounter, mToolsEntries);
    RunAfterEventActions(0);
    TObjectMouseEvent none;
    if (mExecuter) mExecuter->OnClicked(this, none);
    if (mListener) mListener->OnObjectClick(this);
    ++mClickCounter;
  }
}

void TVideoObject::OnPassEnd(int passes) {
  if (mVideoListener) mVideoListener->OnVideoPassEnd(passes);
}

void TVideoObject::DrawFrame() {
  // Draws only after the decoder has uploaded a frame, so an opened but unstarted movie shows
  // nothing.
  if (!IsVisible() || !mActive || !mFrameTexture || !mVideo || !mVideo->HasUploadedFrame()) return;
  TRenderParams params;
  params.mAlpha = mAlpha;
  params.mTransform.SetTranslation(GetX(), GetY());
  const float w = static_cast<float>(mVideo->GetImageWidth());
  const float h = static_cast<float>(mVideo->GetImageHeight());
  // Stretching scales the picture to the object's size: a 320x240 movie in a 640x480 object is
  // drawn at 2x2.
  if (mStretch && w > 0.0f && h > 0.0f) params.mTransform.Scale(mWidth / w, mHeight / h);
  mFrameTexture->Draw(params);
}

void TVideoObject::Draw(float parentAlpha) {
  TObject::Draw(parentAlpha);
  DrawFrame();
}

bool TVideoObject::ContainsPoint(int32_t x, int32_t y) {
  if (!mCheckCoords) return false;
  if (!IsVisible() || !(mAlpha > 0.0f)) return false;
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  const float left = GetX(), top = GetY();
  if (fx < left || fy < top || fx >= left + mWidth || fy >= top + mHeight) return false;
  if (mAlphaThreshold == 0) return true;
  if (!mVideo) return false;
  // The point is made relative to the truncated corner, then mapped into picture pixels when
  // stretched. For an object 400 wide showing a 200-wide picture, x offset 100 maps to pixel 50.
  int px = x - TruncCoord(left);
  int py = y - TruncCoord(top);
  if (mStretch && mWidth > 0.0f && mHeight > 0.0f) {
    px = TruncCoord(static_cast<float>(px) * static_cast<float>(mVideo->GetImageWidth()) / mWidth);
    py = TruncCoord(static_cast<float>(py) * static_cast<float>(mVideo->GetImageHeight()) / mHeight);
  }
  return mVideo->MaskAt(px, py) > mAlphaThreshold;
}

void TVideoObject::SaveState(TBaseBuffer& buffer) {
  TObject::SaveState(buffer);
  buffer.WriteBool(mSpare);
  buffer.WriteBool(mMovieClosed);
  buffer.WriteBool(mPlayed);
  buffer.WriteUInt16(static_cast<uint16_t>(mStartCount & 0xFFFF));
  buffer.WriteUInt16(static_cast<uint16_t>(mMonologIndex & 0xFFFF));
  buffer.WriteUInt16(static_cast<uint16_t>(mSoundIndex & 0xFFFF));
  buffer.WriteFloat(mElapsed);
  buffer.WriteFloat(mFrameClock);
  buffer.WriteFloat(mFrameTime);
  mRepeatTimer.SaveState(buffer);
}

bool TVideoObject::RestoreState(TBaseBuffer& buffer) {
  if (!TObject::RestoreState(buffer)) return false;
  bool spare = buffer.ReadBool();
  bool closed = buffer.ReadBool();
  bool played = buffer.ReadBool();
  // The start count reads back signed, so values up to 32,767 return exactly.
  int32_t starts = static_cast<int16_t>(buffer.ReadUInt16());
  // A cue index counts up from 0 and is saved as its low 16 bits: read back unsigned, it is
  // exact for lists of up to 65,535 cues, and never names an entry before the list.
  int32_t monolog = buffer.ReadUInt16();
  int32_t sound = buffer.ReadUInt16();
  float elapsed = buffer.ReadFloat();
  float clock = buffer.ReadFloat();
  float frameTime = buffer.ReadFloat();
  // Everything is read into locals and a copy of the timer, and stored only once the buffer proves
  // long enough, so a short buffer leaves the object as it was.
  TValueAnimator timer = mRepeatTimer;
  timer.LoadState(buffer);
  if (buffer.ReadPastEnd()) return false;
  mSpare = spare;
  mMovieClosed = closed;
  mPlayed = played;
  mStartCount = starts;
  mMonologIndex = monolog;
  mSoundIndex = sound;
  mElapsed = elapsed;
  mFrameClock = clock;
  mFrameTime = frameTime;
  mRepeatTimer = timer;
  return true;
}

TCatcherVideoMovie::TCatcherVideoMovie() {
  mVideo.mWithAlpha = true;
  mVideo.mStretch = false;
  mVideo.mLoop = 1;
  mVideo.mMaxCountActive = -1;
  mVideo.mAlphaThreshold = 0;
}

void TCatcherVideoMovie::SetFileName(const std::string& name) { mVideo.mTextureName = name; }

// Drops the movie as if it had ended, and posts the same end events and finish click as a natural
// end.
void TCatcherVideoMovie::ResetAsFinished() {
  mVideo.mVideo.reset();
  mVideo.mFrameTexture = RefPtr<TTexture>();
  mVideo.mMovieClosed = true;
  mVideo.mActive = false;
  mVideo.PostEndEvents();
}

void TCatcherVideoMovie::SetPos(float x, float y, bool centre) {
  // The point is the picture's top-left corner as the catcher computes it.
  (void)centre;
  mVideo.SetPosition(x, y, false);
}

int32_t TCatcherVideoMovie::GetPictureWidth() {
  TVideoWindow* window = mVideo.GetVideoWindow();
  return window ? window->GetImageWidth() * 2 : 0;
}

int32_t TCatcherVideoMovie::GetPictureHeight() {
  TVideoWindow* window = mVideo.GetVideoWindow();
  return window ? window->GetImageHeight() : 0;
}

namespace {
// Links the catcher to its movie kind as soon as the kinds are part of the program.
struct TCatcherMovieInstaller {
  TCatcherMovieInstaller() {
    SetCatcherMovieMaker([] { return std::unique_ptr<TCatcherMovie>(new TCatcherVideoMovie()); });
  }
} gCatcherMovieInstaller;
}  // namespace
