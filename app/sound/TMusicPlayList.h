// TMusicPlayList: music tracks of which one is current. Switching tracks fades the current one
// out, then fades the new one in (one after the other, never mixed); a track that ends hands
// over to the next track of the list, wrapping to the first.
//
// A full fade (0 to 1 or 1 to 0) takes kFadeSeconds; a part fade takes that part of it; a fade
// with no distance to cover takes kEmptyFadeSeconds. The current track's engine gain is its
// volume x clamp(list volume x fade value), set at every update.
#pragma once

#include "app/sound/TPlayList.h"
#include "app/TValueAnimator.h"

class TMusicPlayList : public TPlayList {
 public:
  TMusicPlayList();

  void OnSoundDone() override;
  bool Play(const std::string& id) override;
  void Pause(bool pause) override;
  // Fades the current track out to silence.
  void Stop() override;
  bool IsPlaying(const std::string& id) override;
  void Update(float dt) override;
  void SetVolume(float factor) override;
  // Starts the first track, or with random set one picked at random among all but the last.
  virtual bool PlayFirstOrRandom(bool random);

  bool SwitchTo(const std::string& id);
  void StartTrack(const SharedPtr<TAlSoundInfo>& entry);
  void FadeOut();
  // The entry's position in the list, 0 when it is not there.
  int IndexOf(const SharedPtr<TAlSoundInfo>& entry) const;
  const SharedPtr<TAlSoundInfo>& GetCurrent() const { return mCurrent; }

  static constexpr float kFadeSeconds = 5.0f;
  static constexpr float kEmptyFadeSeconds = 0.1f;

  TValueAnimator mCrossFade;  // the current track's fade factor
  bool mPaused = false;
  SharedPtr<TAlSoundInfo> mCurrent;
  SharedPtr<TAlSoundInfo> mNext;  // starts when the current track has faded out
};
