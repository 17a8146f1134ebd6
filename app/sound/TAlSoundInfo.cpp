/*
 * Holds one sound entry read from an XML element and drives its playback through the sound engine
 * by stream handle. LoadFromXml fills the fields and may open the file; Play either starts at once
 * or arms the delay timer, whose end calls back into OnTimerDone and so PlayNow. Update, called
 * once per frame, notices when a play has ended and either starts the next one or tells the owner
 * through OnSoundDone, then advances the delay timer. mGain is kept between calls so a later start
 * uses the gain last set.
 */
#include "app/sound/TAlSoundInfo.h"

#include <tinyxml.h>

#include "app/XmlHelpers.h"
#include "app/sound/TSoundEngine.h"

namespace {
// Only opening a file makes an engine; without one no entry has a stream to act on.
TSoundEngine* Engine() { return HasSoundEngine() ? GetSoundEngine() : nullptr; }

// Keeps a factor in 0..1, for example 1.5 gives 1 and -0.2 gives 0.
float Clamp01(float value) {
  if (!(value > 0.0f)) return 0.0f;  // also for not-a-number
  return value > 1.0f ? 1.0f : value;
}
}  // namespace

std::string MakeAssetPath(const std::string& name) { return "assets/" + name; }

// The timer calls OnTimerDone on this entry when a delayed start is due.
TAlSoundInfo::TAlSoundInfo() { mDelayTimer.mListener = this; }

TAlSoundInfo::~TAlSoundInfo() { Release(); }

SharedPtr<TAlSoundInfo> CreateAlSoundInfo(const TiXmlElement* element, bool loadNow) {
  SharedPtr<TAlSoundInfo> info(new TAlSoundInfo());
  info->LoadFromXml(element, loadNow);
  return info;
}

// Missing "loop" and "delay" keep the current values, while "volume" falls back to 1; name "theme"
// gives "assets/theme.ogg".
void TAlSoundInfo::LoadFromXml(const TiXmlElement* element, bool loadNow) {
  mId = XmlGetString(element, "id", "");
  mLoopCount = XmlGetInt(element, "loop", mLoopCount);
  // The play count starts over from the loop count that was just read.
  mPlaysLeft = mLoopCount;
  mVolume = XmlGetFloat(element, "volume", 1.0f);
  mDelay = XmlGetFloat(element, "delay", mDelay);
  mStreamed = XmlGetBool(element, "streamed", true);
  mPath = MakeAssetPath(XmlGetString(element, "name", "")) + ".ogg";
  if (loadNow) Load();
}

// This is the one place an entry asks for the engine with GetSoundEngine; a failed Open leaves
// mHandle at 0, which every other call checks.
void TAlSoundInfo::Load() {
  TSoundEngine* engine = GetSoundEngine();
  if (mHandle == 0 && engine) mHandle = engine->Open(mPath);
}

void TAlSoundInfo::Play() {
  if (mHandle == 0) return;
  // Only the delayed or first start goes through here; the plays after it come from Update calling
  // PlayNow with no delay.
  mPlaysLeft = mLoopCount;
  if (mDelay > 0.0f)
    mDelayTimer.Start(mDelay);
  else
    PlayNow();
}

void TAlSoundInfo::PlayNow() {
  TSoundEngine* engine = Engine();
  // A failed start sets mSource to 0, so Update does not mistake it for an ended play and retry.
  mSource = (engine && mHandle != 0) ? engine->Play(mHandle, mLoopCount == -1, mGain) : 0;
  // With loop 2: Play sets 2, this makes 1, the replay from Update makes 0, and the next end
  // finishes the entry; 0 and negative counts are never lowered.
  if (mPlaysLeft >= 1) --mPlaysLeft;
}

void TAlSoundInfo::Stop() {
  TSoundEngine* engine = Engine();
  if (engine && mHandle != 0) engine->Stop(mHandle);
  mSource = 0;
  // A stopped sound stays stopped: a start still waiting for its delay is called off too.
  mDelayTimer.mRunning = false;
}

void TAlSoundInfo::Release() {
  mDelayTimer.mRunning = false;
  TSoundEngine* engine = Engine();
  if (mHandle != 0 && engine) engine->Release(mHandle);
  mHandle = 0;
  mSource = 0;
}

// mGain is stored even when nothing plays, so the next PlayNow starts at it; volume 0.8 with
// factor 0.5 gives 0.4.
void TAlSoundInfo::SetVolume(float factor) {
  mGain = mVolume * Clamp01(factor);
  TSoundEngine* engine = Engine();
  if (engine && mHandle != 0 && engine->IsPlaying(mHandle)) engine->SetGain(mHandle, mGain);
}

void TAlSoundInfo::Pause(bool pause) {
  TSoundEngine* engine = Engine();
  if (engine && mHandle != 0) engine->Pause(mHandle, pause);
}

void TAlSoundInfo::Update(float dt) {
  // Stop clears mSource, so a stopped entry is not restarted here; a paused stream is not playing
  // but has not ended either.
  if (mSource != 0 && !IsPlaying() && !IsPaused()) {
    // The play has ended.
    if (mPlaysLeft == 0) {
      mSource = 0;
      if (mOwner) mOwner->OnSoundDone();
    } else {
      PlayNow();
    }
  }
  // A delayed start that falls due here calls PlayNow through OnTimerDone.
  mDelayTimer.Update(dt);
}

bool TAlSoundInfo::IsPlaying() const {
  TSoundEngine* engine = Engine();
  return engine && mHandle != 0 && engine->IsPlaying(mHandle);
}

bool TAlSoundInfo::IsPaused() const {
  TSoundEngine* engine = Engine();
  return engine && mHandle != 0 && engine->IsPaused(mHandle);
}

void TAlSoundInfo::OnTimerDone() { PlayNow(); }
