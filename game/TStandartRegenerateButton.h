// TStandartRegenerateButton: a button that recharges over time. Its charge runs from 0 to 1
// over the regeneration time; while it is below 1 the button is disabled and draws the charge
// as a bar of its normal picture growing from the left over its disabled picture. When a
// recharge completes it tells its listener once. The game board's fill tool uses one as its
// indicator: a fill needs a full button and empties it.
//
// The charge advances only while the button is shown and not paused.
#pragma once

#include "app/TValueAnimator.h"
#include "widgets/Listeners.h"
#include "widgets/TMyButton.h"

class TStandartRegenerateButton;

// Two hooks that nothing calls.
class TButtonBackListener {
 public:
  virtual void OnButtonBackReserved() {}
  virtual void OnButtonBackReserved2() {}

 protected:
  ~TButtonBackListener() = default;
};

class TStandartRegenerateButtonListener : public TMyButtonListener {
 public:
  // Tells the button that this listener takes the regenerated notice.
  int GetType() const override { return 1; }
  // A recharge has completed. parentId is the parent's id, -1 without a parent.
  virtual void OnButtonRegenerated(int parentId, TMyWindowContainer* parent, int buttonId,
                                   TStandartRegenerateButton* button) {
    (void)parentId, (void)parent, (void)buttonId, (void)button;
  }

 protected:
  ~TStandartRegenerateButtonListener() = default;
};

class TStandartRegenerateButton : public TMyButton, public TButtonBackListener {
 public:
  // The owner applies a description, sets the id, the listener and the regeneration time, and
  // calls SetFull before use.
  explicit TStandartRegenerateButton(TMyWindowContainer* parent);
  ~TStandartRegenerateButton() override;

  int GetType() const override;
  // Advances the charge while shown; the button is disabled while the charge is below 1.
  bool Update(float seconds) override;
  void DrawContent() override;
  // Pauses or resumes the charge only.
  void SetPaused(bool paused) override;

  // Full at once; a pending notice is dropped.
  void SetFull();
  // Empty, recharging over |regeneration time|; its end will be told.
  void StartRecharge();

  float GetCharge() const { return mCharge.GetValue(); }

  TValueAnimator mCharge;
  float mRegenerationTime = 10.0f;  // seconds; the board writes the difficulty's value
  bool mNoticePending = false;
};
