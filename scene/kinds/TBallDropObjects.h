// Ball mechanisms driven by activation.
//   "gun_ball"        TGunBallObject  (0)  activated, the object itself flies to ("endX",
//                                          "endY") and back; meeting the underside of its
//                                          "barrier" turns it back, landing on the barrier's
//                                          top makes it ride along until the barrier's x is
//                                          "offBoardX", when it is carried to ("deliveredX",
//                                          "deliveredY"), hidden, and the index-0 actions run
//   "shutter_object"  TShutterObject  (34) activated, slides "shutter_offset" to the left in
//                                          0.2 s (index-1 actions), then drops its "sh_ball"
//                                          frame-animation descendant "ball_offset" lower in
//                                          0.4 s (index-0 actions)
// Saved after the common block: gun ball nothing (it restores idle); shutter its state (u8)
// and its line mover (54 bytes).
#pragma once

#include "app/TTimer.h"
#include "graphics/TLineMover.h"
#include "scene/TObject.h"

class TCadrObject;

class TGunBallObject : public TObject {
 public:
  enum { kIdle, kOut, kPausing, kBack, kRiding, kDelivering, kDone };

  bool Update(float seconds) override;
  // Only the common block is saved; a restored ball is idle wherever that block puts it.
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void OnShow() override;
  void Activate(int32_t number, int32_t x, int32_t y) override;

  int32_t mStartX = 0, mStartY = 0;
  int32_t mEndX = 0, mEndY = 0;
  std::string mBarrierName;
  TObject* mBarrier = nullptr;  // not owned
  int32_t mOffBoardX = 0;
  int32_t mDeliveredX = 0, mDeliveredY = 0;
  TLineMover mMover;
  TTimer mPauseTimer;
  int32_t mRideOffsetX = 0, mRideOffsetY = 0;
  int32_t mState = kIdle;

 private:
  void PlaceAtMover();
  bool TouchesBarrier(TObject& barrier);
};

class TShutterObject : public TObject {
 public:
  enum { kClosed, kSliding, kDropping, kOpen };

  bool Update(float seconds) override;
  int32_t GetType() override { return 34; }
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void OnShow() override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  bool IsDynamic() override { return true; }

  TCadrObject* mBall = nullptr;  // not owned
  TLineMover mMover;
  int32_t mShutterOffset = 0;
  int32_t mBallOffset = 0;
  int32_t mState = kClosed;
};
