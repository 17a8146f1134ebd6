// Push buttons and the lock that listens to them.
//   "light_checkbutton"   TLightCheckButtonObject       (27) a two-state button with a normal
//                                                           and a pushed picture; pops up by
//                                                           itself "unpushtime" seconds after
//                                                           a push (index-0 actions)
//   "light_checkbutton2"  TLCBResetOnUnlockObject       (28) the same, also popping up
//                                                           whenever it is unlocked
//   "button_seq_control"  TButtonSequenceControlObject  (17) records its children in the order
//                                                           they take clicks and locks each;
//                                                           opens (index-0 actions) when the
//                                                           order is "right_seq" (or, with
//                                                           "hasgamestate", when all are
//                                                           pressed and the profile holds the
//                                                           flag pair (name, "true")); a wrong
//                                                           full sequence plays "wrongsound"
//                                                           and frees the children after
//                                                           "unlock_time" seconds
// None saves anything beyond the common object block.
#pragma once

#include <string>
#include <vector>

#include "app/TTimer.h"
#include "graphics/StaticImage.h"
#include "app/TValueAnimator.h"
#include "scene/TObject.h"

class TLightCheckButtonObject : public TObject {
 public:
  void Draw(float parentAlpha) override;
  bool Update(float seconds) override;
  // Pops the button up.
  void Reset() override { mPushed = false; }
  int32_t GetType() override { return 27; }
  bool OnClick(const TObjectMouseEvent& event) override;
  void LoadResources() override;
  void FreeResources() override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  bool ContainsPoint(int32_t x, int32_t y) override;

  StaticImage& CurrentImage() { return mPushed ? mPushedImage : mNormalImage; }

  StaticImage mNormalImage;
  StaticImage mPushedImage;
  float mUnpushTime = 0.0f;
  TValueAnimator mUnpushTimer;
  bool mPushed = false;
};

class TLCBResetOnUnlockObject : public TLightCheckButtonObject {
 public:
  int32_t GetType() override { return 28; }
  void Unlock() override {
    mLocked = false;
    Reset();
  }
};

class TButtonSequenceControlObject : public TObject {
 public:
  bool Update(float seconds) override;
  int32_t GetType() override { return 17; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  // The presses and the reset timer are not saved: read back, the lock has no presses.
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void Unlock() override;
  bool ContainsPoint(int32_t x, int32_t y) override;

  bool IsSequenceComplete();
  // Unlocks every child and forgets the presses.
  void ReleaseChildren();

  std::vector<std::string> mRightSequence;
  std::vector<std::string> mPressed;
  std::string mStateFlag;
  TTimer mResetTimer;
  float mUnlockTime = 0.5f;
  std::string mWrongHint;
  std::string mWrongSound;
};
