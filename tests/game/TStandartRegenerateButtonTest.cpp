/*
 * Tests how TStandartRegenerateButton empties on StartRecharge and refills over mRegenerationTime
 * through Update. It stays disabled while charging and sends its listener one notice when full.
 * Recorder logs each notice with the parent and button ids. GraphicsTest supplies a render target
 * whose pixels show how far the charge bar is drawn.
 */
#include "game/TStandartRegenerateButton.h"

#include <gtest/gtest.h>

#include <string>

#include "support/GraphicsTest.h"
#include "widgets/TUIMyButton.h"

namespace {

const TestRgba kRed{255, 0, 0, 255};
const TestRgba kGrey{128, 128, 128, 255};
const TestRgba kBlack{0, 0, 0, 255};

// Appends the parent id and button id of each notice, so tests count notices by comparing the log
// text.
class Recorder : public TStandartRegenerateButtonListener {
 public:
  void OnButtonRegenerated(int parentId, TMyWindowContainer* parent, int buttonId,
                           TStandartRegenerateButton* button) override {
    mLog += "regenerated " + std::to_string(parentId) + " " + std::to_string(buttonId) + " ";
    mParent = parent;
    mButton = button;
  }
  std::string mLog;
  TMyWindowContainer* mParent = nullptr;
  TStandartRegenerateButton* mButton = nullptr;
};

// A listener of plain buttons: it never hears the notice, whatever it answers to GetType.
class PlainListener : public TMyButtonListener {
 public:
  int GetType() const override { return 1; }
};

class TStandartRegenerateButtonTest : public GraphicsTest {
 protected:
  // Runs updates of 0.5 s; answers how many ran before the button was enabled again.
  int UpdatesUntilEnabled(TStandartRegenerateButton& button, int limit) {
    for (int i = 1; i <= limit; ++i) {
      button.Update(0.5f);
      if (!button.mDisabled) return i;
    }
    return -1;
  }
};

TEST_F(TStandartRegenerateButtonTest, RechargeDisablesForTheRegenerationTimeThenTellsOnce) {
  TMyWindow parent;
  parent.mId = 4;
  auto* button = new TStandartRegenerateButton(&parent);
  Recorder recorder;
  button->mListener = &recorder;
  button->mId = 1;
  button->mRegenerationTime = 30.0f;
  button->SetFull();
  EXPECT_FLOAT_EQ(button->GetCharge(), 1.0f);

  button->StartRecharge();
  // A zero-length update is enough to put the recharging button into the disabled state.
  button->Update(0.0f);
  EXPECT_TRUE(button->mDisabled);
  // 30 s at 0.5 s per update takes 60 updates; the notice comes on the update that fills the
  // charge.
  EXPECT_EQ(UpdatesUntilEnabled(*button, 100), 60);  // 30 s of updates
  EXPECT_EQ(recorder.mLog, "regenerated 4 1 ");
  EXPECT_EQ(recorder.mParent, &parent);
  EXPECT_EQ(recorder.mButton, button);

  // Updates after the button is full send no second notice.
  for (int i = 0; i < 5; ++i) button->Update(0.5f);
  EXPECT_EQ(recorder.mLog, "regenerated 4 1 ");
  EXPECT_FALSE(button->mDisabled);
}

TEST_F(TStandartRegenerateButtonTest, ChargeStandsStillWhileHiddenOrPaused) {
  TStandartRegenerateButton button(nullptr);
  Recorder recorder;
  button.mListener = &recorder;
  button.mId = 7;
  button.mRegenerationTime = 2.0f;
  button.StartRecharge();
  // 1 s of a 2 s regeneration is half charge.
  button.Update(1.0f);
  EXPECT_FLOAT_EQ(button.GetCharge(), 0.5f);

  // Neither a hidden nor a paused button gains charge, even over 5 s updates.
  button.mShown = false;
  button.Update(5.0f);
  button.mShown = true;
  button.SetPaused(true);
  button.Update(5.0f);
  EXPECT_FLOAT_EQ(button.GetCharge(), 0.5f);
  EXPECT_EQ(recorder.mLog, "");

  button.SetPaused(false);
  button.Update(1.0f);
  // With a null parent the notice carries -1 as the parent id.
  EXPECT_EQ(recorder.mLog, "regenerated -1 7 ");  // no parent
}

TEST_F(TStandartRegenerateButtonTest, SetFullDuringRechargeFillsAtOnceWithoutNotice) {
  TStandartRegenerateButton button(nullptr);
  Recorder recorder;
  button.mListener = &recorder;
  button.mRegenerationTime = 10.0f;
  button.StartRecharge();
  button.Update(3.0f);
  EXPECT_TRUE(button.mDisabled);
  // SetFull enables the button at the next update, but neither that update nor later ones send a
  // notice.
  button.SetFull();
  button.Update(0.1f);
  EXPECT_FALSE(button.mDisabled);
  button.Update(20.0f);
  EXPECT_EQ(recorder.mLog, "");
}

TEST_F(TStandartRegenerateButtonTest, ZeroOrNegativeTimeRechargesOnTheNextUpdate) {
  for (float time : {0.0f, -4.0f}) {
    TStandartRegenerateButton button(nullptr);
    Recorder recorder;
    button.mListener = &recorder;
    button.mRegenerationTime = time;
    button.StartRecharge();
    // With a time of 0 the charge fills on the first update. With -4 it charges as 4 s would: half
    // after 2 s, full after another 2 s. Both cases send one notice.
    button.Update(time == 0.0f ? 0.016f : 2.0f);
    EXPECT_FLOAT_EQ(button.GetCharge(), time == 0.0f ? 1.0f : 0.5f) << time;
    if (time != 0.0f) button.Update(2.0f);
    EXPECT_FALSE(button.mDisabled) << time;
    EXPECT_EQ(recorder.mLog, "regenerated -1 0 ") << time;
  }
}

TEST_F(TStandartRegenerateButtonTest, NewButtonIsDisabledFromItsFirstUpdateUntilFilled) {
  // A new button is enabled until its first update, which disables it until it is filled.
  TStandartRegenerateButton button(nullptr);
  EXPECT_FALSE(button.mDisabled);
  button.Update(0.1f);
  EXPECT_TRUE(button.mDisabled);
}

TEST_F(TStandartRegenerateButtonTest, PlainButtonListenerNeverHearsRegenerated) {
  TStandartRegenerateButton button(nullptr);
  PlainListener plain;
  button.mListener = &plain;
  button.mRegenerationTime = 1.0f;
  button.StartRecharge();
  button.Update(2.0f);  // the notice is dropped without touching the listener as another kind
  EXPECT_FALSE(button.mDisabled);
  // The pending notice is cleared even for a listener of the plain kind, and likewise when there
  // is no listener.
  EXPECT_FALSE(button.mNoticePending);
  button.mListener = nullptr;
  button.StartRecharge();
  button.Update(2.0f);
  EXPECT_FALSE(button.mNoticePending);
}

TEST_F(TStandartRegenerateButtonTest, ChargeBarGrowsOverTheDisabledPicture) {
  // Four 8-pixel rows: normal red, over and down black, disabled grey.
  SDL_Surface* sheet = MakeRgbaSurface(40, 32, kBlack);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 40; ++x) PutRgba(sheet, x, y, kRed);
  for (int y = 24; y < 32; ++y)
    for (int x = 0; x < 40; ++x) PutRgba(sheet, x, y, kGrey);
  WriteImage("textures/fill.png", sheet);
  SDL_FreeSurface(sheet);

  // The button spans x 10 to 50 and y 20 to 28 with four stacked states, so screen row 24 crosses
  // it.
  TUIMyButton box;
  box.mImage = "textures/fill";
  box.mX = 10;
  box.mY = 20;
  box.mW = 40;
  box.mH = 8;
  box.mStates = 4;
  TStandartRegenerateButton button(nullptr);
  button.InitFromDescription(&box);
  button.mRegenerationTime = 2.0f;
  button.StartRecharge();

  struct Case {
    float seconds;  // of recharge before the draw
    int barEnd;     // first x (screen) that shows the disabled picture; 50 = none
  };
  // Charge builds up across the cases: after 0, 1, 1.5 and 2 s of a 2 s recharge, the red normal
  // picture covers 0, 20, 30 and 40 of the 40 pixels from x 10. Once full, the button is enabled
  // and is red to its end.
  for (Case c : {Case{0.0f, 10}, Case{1.0f, 30}, Case{0.5f, 40}, Case{0.5f, 50}}) {
    button.Update(c.seconds);
    mTarget->Clear(0, 0, 0, 255);
    button.DrawContent();
    if (c.barEnd > 10) {
      EXPECT_EQ(Pixel(c.barEnd - 1, 24), kRed) << c.seconds;
    }
    if (c.barEnd < 50) {
      EXPECT_EQ(Pixel(c.barEnd, 24), kGrey) << c.seconds;
    }
    EXPECT_EQ(Pixel(10, 24), c.barEnd == 10 ? kGrey : kRed) << c.seconds;
  }
}

}  // namespace
