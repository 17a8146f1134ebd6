// Small kinds that turn activations and other signals of a room into actions:
//   "timer" TTimerObject (kind 0): "time" seconds after an activation it fires its click
//     actions once (while its click limit is open) and goes inactive again.
//   "counter" TActivateCounter (48): the activation that brings "count" to exactly 0 runs its
//     after-event actions 0 and its first tools entry.
//   "dialog_obj" TDialogObject (56): once activated, every showing of its room replays a click
//     on it (while its click limit is open); it stays hidden.
//   "sound_obj" TSoundObject (54): plays the sound named by its id while shown and unlocked.
//   "finish_video_wrapper" TFinishVideoWrapperObject (78): after its activation, the next
//     pass end of its first child (a video object) runs its after-event actions 0.
// Saved after the common block: timer [active u8, elapsed int32 thousandths, activations
// int32]; counter [count int32]; dialog [activated u8]; wrapper [activated, finished u8].
#pragma once

#include "scene/TObject.h"
#include "scene/kinds/TVideoObject.h"

class TTimerObject : public TObject {
 public:
  bool Update(float seconds) override;
  void LoadResources() override {}
  void FreeResources() override {}
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  // The object's state reset: inactive, no time, nothing elapsed, no activations, one allowed.
  void ResetAnimation() override;

  float mTime = 0.0f;
  float mElapsed = 0.0f;
  int32_t mActivations = 0;
  int32_t mMaxActive = 1;
};

class TActivateCounter : public TObject {
 public:
  int32_t GetType() override { return 48; }
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;

  int32_t mCount = 1;
};

class TDialogObject : public TObject {
 public:
  int32_t GetType() override { return 56; }
  bool RestoreState(TBaseBuffer& buffer) override;
  void SaveState(TBaseBuffer& buffer) override;
  void OnShow() override;
  void Activate(int32_t number, int32_t x, int32_t y) override;

  bool mActivated = false;
};

class TSoundObject : public TObject {
 public:
  int32_t GetType() override { return 54; }
  void OnShow() override;
  void OnHide() override;
  void Unlock() override;
  void Lock() override;
};

class TFinishVideoWrapperObject : public TObject, public TVideoObjectListener {
 public:
  ~TFinishVideoWrapperObject() override;
  bool Update(float seconds) override;
  int32_t GetType() override { return 78; }
  bool RestoreState(TBaseBuffer& buffer) override;
  void OnLoaded() override;
  void SaveState(TBaseBuffer& buffer) override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void OnVideoPassEnd(int32_t passes) override;

  bool mActivated = false;
  bool mFinished = false;
  TVideoObject* mVideoChild = nullptr;  // not owned (a child)
};
