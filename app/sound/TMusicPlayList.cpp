/*
 * Plays one music track at a time and moves between tracks with a single fade value, mCrossFade,
 * that runs between 0 and 1. SwitchTo decides whether to fade the current track back up, queue the
 * new one in mNext and fade out, or start at once. Update runs the fade, and when a fade-out
 * reaches 0 it stops the current track and starts the queued one; every frame it sets the current
 * track's volume from the list volume times the fade value. A track that finishes calls
 * OnSoundDone, which starts the next track of the list.
 */
#include "app/sound/TMusicPlayList.h"

#include "app/Random.h"

TMusicPlayList::TMusicPlayList() {
  // A fade whose ends are equal still runs (for kEmptyFadeSeconds), so its end is always seen.
  mCrossFade.mFinishWhenEqual = false;
  // No track is current yet, so the first StartTrack fades in from silence.
  mCrossFade.SetValue(0.0f);
}

bool TMusicPlayList::PlayFirstOrRandom(bool random) {
  const std::vector<SharedPtr<TAlSoundInfo>>& entries = GetEntries();
  size_t count = entries.size();
  if (count == 0) return false;
  size_t index = 0;
  // The last track is never the random first choice; a list of one track starts that track.
  if (random && count > 1) index = static_cast<size_t>(Rand()) % (count - 1);
  return SwitchTo(entries[index]->mId);
}

bool TMusicPlayList::Play(const std::string& id) { return SwitchTo(id); }

bool TMusicPlayList::SwitchTo(const std::string& id) {
  SharedPtr<TAlSoundInfo> entry = FindSound(id);
  if (!entry) return false;
  // Asking for the track that already plays cancels any queued switch and fades back up from where
  // the fade is: at 0.4 that takes 0.6 x 5 = 3 seconds.
  if (entry == mCurrent) {
    mNext = SharedPtr<TAlSoundInfo>();
    float f = mCrossFade.GetValue();
    mCrossFade.Start(f, 1.0f, f == 1.0f ? kEmptyFadeSeconds : (1.0f - f) * kFadeSeconds, true);
  } else if (mCurrent) {
    // The queued track starts only when Update sees the fade-out reach 0; a later SwitchTo before
    // then replaces it.
    mNext = entry;
    FadeOut();
  } else {
    StartTrack(entry);
  }
  return true;
}

void TMusicPlayList::StartTrack(const SharedPtr<TAlSoundInfo>& entry) {
  mCurrent = entry;
  entry->Play();
  // The gain is 0 both for the stream now, if it started at once, and for a start that waits for
  // its delay.
  entry->SetVolume(0.0f);
  mCrossFade.Start(0.0f, 1.0f, kFadeSeconds, true);
}

void TMusicPlayList::FadeOut() {
  float f = mCrossFade.GetValue();
  // The fade-out time is proportional to the distance left: from 0.6 it takes 3 seconds.
  mCrossFade.Start(f, 0.0f, f == 0.0f ? kEmptyFadeSeconds : f * kFadeSeconds, true);
}

void TMusicPlayList::Stop() {
  if (!mCurrent) return;
  mNext = SharedPtr<TAlSoundInfo>();
  FadeOut();
}

void TMusicPlayList::Pause(bool pause) {
  if (!mCurrent) return;
  mPaused = pause;
  mCurrent->Pause(pause);
}

void TMusicPlayList::Update(float dt) {
  // While paused the fade is frozen and the track's own Update does not run, so its end is not
  // looked for.
  if (mPaused) return;
  if (mCrossFade.IsRunning() && mCrossFade.Update(dt) && mCrossFade.GetValue() == 0.0f) {
    // The fade-out is complete.
    if (mCurrent) mCurrent->Stop();
    mCurrent = SharedPtr<TAlSoundInfo>();
    if (mNext) {
      SharedPtr<TAlSoundInfo> next = mNext;
      mNext = SharedPtr<TAlSoundInfo>();
      StartTrack(next);
    }
  }
  if (mCurrent) {
    // The track may hand over to the next one from inside its update.
    SharedPtr<TAlSoundInfo> current = mCurrent;
    // The list volume times the fade value; the entry clamps it and multiplies by its own volume.
    current->SetVolume(mVolume * mCrossFade.GetValue());
    current->Update(dt);
  }
}

void TMusicPlayList::SetVolume(float factor) {
  // Update sets the gain again from mVolume and the fade at the next frame.
  if (mCurrent) mCurrent->SetVolume(mCrossFade.GetValue() * factor);
}

void TMusicPlayList::OnSoundDone() {
  const std::vector<SharedPtr<TAlSoundInfo>>& entries = GetEntries();
  if (entries.empty()) return;
  // With three tracks and the last one current, next becomes 3 and wraps to 0.
  size_t next = static_cast<size_t>(IndexOf(mCurrent)) + 1;
  if (next >= entries.size()) next = 0;
  // With no current track SwitchTo starts the next one at once instead of fading out.
  mCurrent = SharedPtr<TAlSoundInfo>();
  SwitchTo(entries[next]->mId);
}

bool TMusicPlayList::IsPlaying(const std::string& id) {
  return mCurrent && mCurrent->mId == id && mCurrent->IsPlaying();
}

int TMusicPlayList::IndexOf(const SharedPtr<TAlSoundInfo>& entry) const {
  const std::vector<SharedPtr<TAlSoundInfo>>& entries = GetEntries();
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == entry) return static_cast<int>(i);
  return 0;
}
