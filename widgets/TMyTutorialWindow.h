// TMyTutorialWindow: the tutorial pop-up. One object serves every tutorial step of the run: a
// small fly window ("ui/tutorial.xml") with two localised texts ("tutorialtext1",
// "tutorialtext2"), an optional skip button ("skiptutorial") and pulsing arrows that point at
// places on the screen. A step is a "tutorial" description of InterfaceUIInfo, asked for by
// name through ShowTutorial; the player's profile records the steps already seen (category
// "IHelpShown"), so a recorded step shows once per player.
//
// While a step is up the pop-up takes the pointer wherever it is and passes it on to the screen
// the step names (its target window) and to that screen's widget under the pointer, so the
// player can do what the step explains: a press and a release reach the widget, moves reach the
// screen beside the pop-up's box and the widget under the pointer. The skip button gets the
// pointer from the pop-up too. Every release while the step is up records it as seen and ends
// it, also when the skip button on that release has closed it already: a "finalize" step flies
// out, a "hide_fast" step vanishes at once, any other is removed by the window manager at its
// next update. A step a screen closes before any release is not recorded: asked for again, it
// shows again. Every step starts from a clean state, whatever the previous one did.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/StaticImage.h"
#include "graphics/TPulseAnimator.h"
#include "widgets/Listeners.h"
#include "widgets/TFlyWindow.h"

class TMyButton;
class TSimpleTextImage;
class TUITutorial;
struct TUITutorialArrow;

class TMyTutorialWindowListener {
 public:
  // A step ended (also when the pop-up is hidden after it ended).
  virtual void OnTutorialEnd(const std::string& stepName) { (void)stepName; }

 protected:
  ~TMyTutorialWindowListener() = default;
};

// What the tutorial reads and writes of the current player's profile; the game registers it.
// Without one every step counts as unseen and nothing is recorded.
class TTutorialProfile {
 public:
  virtual bool HasFlag(const std::string& category, const std::string& name) = 0;
  virtual void AddFlag(const std::string& category, const std::string& name) = 0;

 protected:
  ~TTutorialProfile() = default;
};
void SetTutorialProfile(TTutorialProfile* profile);

// One pulsing arrow of a step, drawn at its own screen position.
class TTutorialArrow {
 public:
  // Copies the record (a -1 in a pulse range means no pulse), loads and places the picture and
  // starts both pulses without end.
  void Init(const TUITutorialArrow& record);
  void Update(float seconds);
  // Alpha and scale from the pulses, times the given alpha.
  void Draw(float alpha);

  int32_t mX = 0;
  int32_t mY = 0;
  int32_t mCx = -1;
  int32_t mCy = -1;
  int32_t mAngle = 0;  // degrees
  float mScale = 1.0f;
  float mScaleMin = 1.0f;
  float mScaleMax = 1.0f;
  float mScaleTime = 0.2f;
  float mAlphaTime = 0.2f;
  float mAlphaMin = 1.0f;
  float mAlphaMax = 1.0f;
  TPulseAnimator mAlphaPulse;
  TPulseAnimator mScalePulse;
  StaticImage mImage;
};

class TMyTutorialWindow : public TFlyWindow, public TFlyWindowListener, public TMyWindowListener {
 public:
  static const int kWindowId = 26;
  static const char* const kShownCategory;  // "IHelpShown"

  // The pop-up, made (invisible) on first use; null once shutdown has begun and it is gone.
  static TMyTutorialWindow* Instance();
  // The pop-up when it exists; makes nothing.
  static TMyTutorialWindow* InstanceIfExists();

  TMyTutorialWindow();
  ~TMyTutorialWindow() override;

  // The arrows' pulses, then the fly window; true once the step has ended.
  bool Update(float seconds) override;
  // A "scale" step draws at the global render scale from the screen's origin.
  void Draw() override;
  // The arrows, then the background.
  void DrawContent() override;
  void OnMouseDown(TMouseEvent* event) override;
  void OnMouseMove(TMouseEvent* event) override;
  // Any release ends the step.
  void OnMouseUp(TMouseEvent* event) override;
  void OnShow() override;
  void OnHide() override;
  // Key releases stay with the pop-up.
  bool OnKeyUp(TKeyEvent* event) override;
  // The pop-up is hit wherever the pointer is.
  bool IsInsideRect(int x, int y) override;
  // Ends the step: flies out with the result. Records nothing.
  void Close(int result) override;
  // Only the skip button closes the pop-up.
  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;
  // A press, release or move on one of the texts is the pop-up's own.
  void OnWindowMouseDown(TMyWindow* window, TMouseEvent* event) override;
  void OnWindowMouseUp(TMyWindow* window, TMouseEvent* event) override;
  void OnWindowMouseMove(TMyWindow* window, TMouseEvent* event) override;
  // The skip button is never hit on its own: the pop-up passes the pointer to it.
  bool AllowWindowHit(TMyWindow* window, int x, int y) override;

  // The step's place, name, texts, arrows and switches; null leaves the place, name and texts
  // and hides the skip button and the second text.
  virtual void ApplyTutorial(TUITutorial* description);
  virtual void SetShown(bool shown, bool force);

  // Ends the step at once: the listener hears of it, and the pop-up turns invisible.
  void Reset(float alpha);
  // The resting point becomes (x, y); the start and exit points keep their distances to it, and
  // the flight in starts again from the start point.
  void MoveTo(int x, int y);
  void SetTexts(const std::string& firstKey, const std::string& secondKey);
  // Back to the start of a step: not done, not finished, flying in again (or resting when the
  // window has no flight).
  void PrepareStep();
  void DeleteArrows();
  // The window that gets the pointer while the step is up (null for none).
  void SetTarget(TMyWindow* target);

  TMyTutorialWindowListener* mTutorialListener = nullptr;  // not owned
  std::vector<TTutorialArrow*> mArrows;                    // owned
  TSimpleTextImage* mFirstText = nullptr;                  // children of the pop-up
  TSimpleTextImage* mSecondText = nullptr;
  TMyButton* mSkipButton = nullptr;
  TMyWindow* mTarget = nullptr;  // not owned; checked before every use
  bool mDone = false;
  bool mFinalize = false;
  bool mHideFast = false;
  bool mScaled = false;
  std::string mStepName;
  bool mRecordShown = true;

 private:
  // The pointer in design coordinates, as the cursor set keeps it.
  void GetPointer(const TMouseEvent* event, int* x, int* y);
  TMouseEvent PopupEvent(const TMouseEvent* event);
  // The pointer in screen coordinates, as a record for the skip button and the target.
  TMouseEvent ScreenEvent(const TMouseEvent* event, int* px, int* py);
  // The target while it is alive and held by the window manager, else null.
  TMyWindow* GetLiveTarget();
  bool SkipButtonAccepts(int px, int py);
  // The target's widget under the point, with the point made local; the target itself only when
  // orTarget is set and no widget of it lies there.
  TMyWindow* FindTargetChild(TMyWindow* target, int px, int py, const TMouseEvent* event, TMouseEvent* local,
                             bool orTarget = false);
  void NotifyEnd();
  // The profile records the step as seen (when the step asked for it).
  void RecordSeen();
  // The point lies on the pop-up's own rectangle.
  bool OnPopUp(int px, int py);

  TWindowGuard mTargetGuard{nullptr};
};

// Makes the pop-up when needed and sets its tutorial listener (null clears it).
void SetTutorialListener(TMyTutorialWindowListener* listener);
// Shows the step of that name unless a step is on screen or the player has seen it. The target
// id names the window that gets the pointer while the step is up (-1 the game screen, 4); an id
// no open window has leaves the pointer to the pop-up alone. The sound, when named, plays as the
// step appears.
void ShowTutorial(const std::string& name, bool recordShown, int targetId, const std::string& sound);
// Deletes the pop-up (shutdown, after the window manager let go of it; tests).
void DeleteTutorialWindow();
