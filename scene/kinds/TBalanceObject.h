// "balance_object" (15): a scale driven by four controls among its children: three slider
// magnets ("magnet1".."magnet3") and a limited arrow ("magnet4"). Each adds its share of
// "values" to a sum; the sum as a part of the full-scale value ("values" fifth entry) sets the
// pans ("balance_left", "balance_right", sliders). Half the full-scale value is level: solved
// (after-event actions 0, once). Activate arms the arrow: brought near its upper bound and
// released, it runs after-event actions 2. An effector signal runs after-event actions 1.
// A balance without its controls, with fewer than five values, a full-scale value of 0 or
// equal arrow bounds computes nothing and moves no pan.
// Saved state: the common block, then armed, balanced (bytes), the pan animator, the ball mover.
#pragma once

#include <string>
#include <vector>

#include "graphics/TLineMover.h"
#include "app/TValueAnimator.h"
#include "scene/kinds/TContainerObjects.h"

class TSliderObject;
class TLimitedArrowObject;

class TBalanceObject : public TTransparentObject {
 public:
  TBalanceObject();

  bool Update(float seconds) override;
  int32_t GetType() override { return 15; }
  bool OnClick(const TObjectMouseEvent& event) override;
  bool OnMouseMove(const TObjectMouseEvent& event, bool& handled) override;
  bool OnMouseUp(const TObjectMouseEvent& event) override;
  bool RestoreState(TBaseBuffer& buffer) override;
  void LoadFromXml(const TiXmlElement* element, const std::string& folder) override;
  void SaveState(TBaseBuffer& buffer) override;
  void OnShow() override;
  void Activate(int32_t number, int32_t x, int32_t y) override;
  void OnEffectorSignal(int32_t track) override;

  // Whether the controls, pans and values make a working balance.
  bool CanCompute() const;
  // The sum of the controls' shares (only when CanCompute).
  int32_t ComputeSum() const;
  void Recompute(bool animate);

  TSliderObject* mMagnets[3] = {nullptr, nullptr, nullptr};  // not owned
  TLimitedArrowObject* mMagnet4 = nullptr;                   // not owned
  TSliderObject* mLeftPan = nullptr;                         // not owned
  TSliderObject* mRightPan = nullptr;                        // not owned
  TObject* mBall = nullptr;                                  // not owned
  int32_t mBallPos = 0;
  std::vector<int32_t> mValues;
  TValueAnimator mPans;
  TLineMover mBallMover;
  bool mArmed = false;
  bool mBalanced = false;

 private:
  TObject* DirectChild(const std::string& id);
  void FindControls();
};
