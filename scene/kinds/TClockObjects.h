// Clock hands and the clock made of them. A hand's angle is the object's drawing angle
// (radians); its picture turns about the object's drawn position.
//
// - TMovingClockArrowObject ("moving_clock_arrow"): ticks round a dial of "div_num" divisions
//   on its own, one division per "time_per_div" seconds: a smooth move of "time_tick" seconds
//   with "tick_sound", then a rest of "time_tack" seconds.
// - TClockArrowObject ("clockarrow"): a click grabs the hand, pointer moves turn it in whole
//   degrees about its pivot, the next click lets it go. Let go within 15 degrees of its right
//   angle ("rightangle", or aimed at "rx","ry") it snaps to it, becomes complete and runs its
//   after-event actions 0.
// - TLimitedArrowObject ("limitedarrow"): turned by press, drag and release, held between
//   "lbound" and "ubound" degrees; its release only ends the drag.
// - TClockObject ("clock"): a parent of hands (and other objects) that takes the pointer for
//   them; complete when all its hands are.
//
// Saved after the common block: moving hand [phase u8, division int32, tick animator 24 bytes,
// rest time ms int32, rest running u8]; hands [angle, right angle in thousandths of radians,
// int32 each]; the clock nothing of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/TTimer.h"
#include "app/TValueAnimator.h"
#include "scene/TObject.h"

class TMovingClockArrowObject : public TObject {
 public:
  TMovingClockArrowObject();
  bool Update(float seconds) override;
  void Reset() override;
  void Restart() override;
  int32_t GetType() override { return 30; }
  void LoadResources() override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  bool IsDynamic() override { return true; }

  void Tick();
  void StartRest();

  int32_t mDivision = 0;
  int32_t mStartDivision = 0;
  int32_t mDivisions = 60;
  float mStepAngle = 0.0f;
  float mTackTime = 0.0f;
  float mTickTime = 0.0f;
  float mDivisionTime = 1.0f;
  TTimer mRestTimer;
  TValueAnimator mTickAnimator;
  int32_t mPhase = 0;  // 0 stopped, 1 moving, 2 resting
  std::string mTickSound;

 private:
  void SetHandAngle(float radians);
};

class TClockArrowObject : public TObject {
 public:
  int32_t GetType() override { return 20; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  bool HitTest(int32_t x, int32_t y, bool respectLock) override;
  bool IsDynamic() override { return true; }
  virtual void MarkSolved();
  virtual void BeginDrag(int32_t x, int32_t y);
  virtual void DragTo(int32_t x, int32_t y);

  // The drag angle for a pointer at (x, y), in whole degrees 0..360.
  int32_t DragDegrees(int32_t x, int32_t y);
  bool IsGrabbed() const { return mDragging; }
  // Lets go without any check (the clock does it for hands it did not leave grabbed).
  void Release() { mDragging = false; }
  // Whether the hand lies within 15 degrees of its right angle (not wrapped round the dial).
  bool IsNearRightAngle() const;

  float mRightAngle = 0.0f;
  bool mDragging = false;
  float mPressAngle = 0.0f;
  int32_t mPressX = 0;
  int32_t mPressY = 0;
  std::string mSlideSound;

 protected:
  void SetHandAngle(float radians);
};

// Turns the hand by press, drag and release; never built by itself.
class TDragClockArrowObject : public TClockArrowObject {
 public:
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  bool OnMouseDrag(const TObjectMouseEvent& event) override;
};

class TLimitedArrowObject : public TDragClockArrowObject {
 public:
  int32_t GetType() override { return 29; }
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void DragTo(int32_t x, int32_t y) override;

  // Built as a hand with both bounds 0; the description gives 0 and 359 when it names none.
  int32_t mLowerBound = 0;
  int32_t mUpperBound = 0;
};

class TClockObject : public TObject {
 public:
  int32_t GetType() override { return 21; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  bool HitTest(int32_t x, int32_t y, bool respectLock) override;
  bool HasToolRules() override;
  bool CanApplyTool(TTool* tool) override;

  // Built with both flags clear; the description takes plain clicks unless it says "onclick" 0.
  bool mOnClick = false;
  bool mKeepOrder = false;
  // The texts shown after each tool use; nothing in this game fills the list.
  std::vector<std::string> mToolUseTexts;

 private:
  static TClockArrowObject* AsHand(TObject* child);
  bool AllHandsComplete();
  bool AllChildrenToolUsed();
  bool FinishAfterClicks(const TObjectMouseEvent& event);
};
