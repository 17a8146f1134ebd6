// TAlSoundInfo: one named sound of the game, an entry of "sounds.xml": an Ogg Vorbis file
// under "assets/", its volume, how many times it plays and how long it waits before each
// start. Entries are held by playlists through SharedPtr<TAlSoundInfo> and play through the
// sound engine, addressing their stream by its handle.
//
// Plays by loop count: N >= 1 plays N times in a row (each next play starts when Update finds
// the previous one ended); 0 plays once; -1 plays once, looped by the engine without end; below
// -1 replays without end, each play started by Update.
#pragma once

#include <cstdint>
#include <string>

#include "app/TTimer.h"
#include "common/SharedPtr.h"

class TiXmlElement;

class TSoundInfoListener {
 public:
  virtual ~TSoundInfoListener() = default;
  // An entry has finished all its plays.
  virtual void OnSoundDone() {}
};

class TAlSoundInfo : public TTimerListener {
 public:
  TAlSoundInfo();
  // Releases the stream.
  ~TAlSoundInfo() override;
  TAlSoundInfo(const TAlSoundInfo&) = delete;
  TAlSoundInfo& operator=(const TAlSoundInfo&) = delete;

  // Reads "id", "loop", "volume", "delay", "streamed" and "name"; the file is
  // "assets/" + name + ".ogg". With loadNow the file is opened at once.
  void LoadFromXml(const TiXmlElement* element, bool loadNow);
  // Opens the file unless it is open; the handle stays 0 when it cannot be played.
  void Load();
  // Starts the plays: after the delay when there is one, else at once.
  void Play();
  void PlayNow();
  // Stops the sound and cancels a start that is still waiting for its delay.
  void Stop();
  void Release();
  // factor is clamped to 0..1; gain = volume x factor, applied at once while the sound plays.
  void SetVolume(float factor);
  // Pauses or resumes the sound where it is.
  void Pause(bool pause);
  // Starts the next play when the current one has ended, then runs the delay down.
  void Update(float dt);
  bool IsPlaying() const;
  bool IsPaused() const;

  // The start delay is over.
  void OnTimerDone() override;

  uint32_t mHandle = 0;  // the engine's stream; 0 while the file is not open
  uint32_t mSource = 0;  // what the engine's Play answered; 0 while not playing
  std::string mId;
  std::string mPath;
  int mLoopCount = 1;
  int mPlaysLeft = 1;  // further plays after the current one
  float mGain = 1.0f;
  float mVolume = 1.0f;
  float mDelay = 0.0f;    // seconds
  bool mStreamed = true;  // read and kept; every sound is streamed
  TTimer mDelayTimer;
  TSoundInfoListener* mOwner = nullptr;  // not owned
};

// A new entry read from the element.
SharedPtr<TAlSoundInfo> CreateAlSoundInfo(const TiXmlElement* element, bool loadNow);

// "assets/" + name.
std::string MakeAssetPath(const std::string& name);
