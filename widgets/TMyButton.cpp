/*
 * Builds a button from its description and derives its size and the four state rectangles from the
 * texture. Each frame it picks a state, draws that slice of the texture and then the caption.
 * Pointer handlers hold a window guard and stop whenever a listener call has destroyed the button.
 * A press set in OnMouseDown becomes a click in OnMouseUp only while the pointer still hovers, and
 * the listener may veto it. MoveTo and MoveHome start mMover from the current anchor point, and
 * Update applies the mover's point through PlaceHome.
 */
#include "widgets/TMyButton.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "graphics/TTexture.h"
#include "widgets/Listeners.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIMyButton.h"
#include "widgets/WidgetServices.h"
#include "widgets/WindowEvents.h"

// ResetState runs first; its delete of mCaption is harmless because the member starts null.
TMyButton::TMyButton(TMyWindowContainer* parent) {
  ResetState();
  if (parent) parent->AddChild(this);
}

TMyButton::~TMyButton() {
  delete mCaption;
  mCaption = nullptr;
}

void TMyButton::ResetState() {
  mPressed = false;
  mHovered = false;
  mShown = true;
  mDisabled = false;
  mId = 0;
  mListener = nullptr;
  // Deleting here lets ResetState be called again on a used button without leaking its caption.
  delete mCaption;
  mCaption = nullptr;
  mChecked = false;
  mCheckBox = false;
  mToggled = false;
  mDownTextOffset = 0;
  mHomeX = 0;
  mHomeY = 0;
  mCaptionAsHint = false;
  mHintOffsetX = mHintOffsetY = 0;
  mCaptionOffsetX = mCaptionOffsetY = 0;
  mMinAlpha = 0.0f;
  mMinHitWidth = mMinHitHeight = 0;
  mTextFlags = 0;
  mScale = 1.0f;
  mFingerCursor = true;
  mMover.SetPosition(0, 0);
}

int TMyButton::GetType() const { return kWindowButton; }

int TMyButton::ParentId() const { return mParent ? mParent->mId : -1; }

void TMyButton::InitFromDescription(TUIMyButton* box) {
  if (!box) return;
  mImage.Load(box->mImage);
  mVAlign = box->mVAlign;
  mHAlign = box->mHAlign;
  const int32_t states = box->mStates;
  // Without a texture both sizes are 0, so a zero size in the description stays 0.
  const int32_t texW = mImage.mTexture ? static_cast<int32_t>(mImage.mTexture->GetWidth()) : 0;
  const int32_t texH = mImage.mTexture ? static_cast<int32_t>(mImage.mTexture->GetHeight()) : 0;
  // The computed size stays in the shared description.
  if (box->mW == 0) box->mW = texW;
  // A count of 0 would divide by zero: the sheet is then one row, as the rows below take it.
  // A negative count divides as stored (texture heights are never negative, so no quotient
  // overflows).
  if (box->mH == 0) box->mH = texH / (states == 0 ? 1 : states);
  SetupStates(box->mX, box->mY, box->mW, box->mH, states);
  int anchorX = 0, anchorY = 0;
  // The mover starts at the anchor, the point SetPosition turns back into this place, so PlaceHome
  // before any move keeps the button where it stands.
  GetAnchor(&anchorX, &anchorY);
  mMover.SetPosition(anchorX, anchorY);
  // Explicit rectangles replace the stacked rows only when the normal one has a width; then all
  // four are copied, even empty ones.
  if (box->mNormalRect.w != 0) {
    const TUIRect* rects[4] = {&box->mNormalRect, &box->mOverRect, &box->mDownRect, &box->mDisabledRect};
    for (int i = 0; i < 4; ++i)
      mStateRects[i] = TButtonRect{rects[i]->x, rects[i]->y, rects[i]->w, rects[i]->h};
  }
  mDisabled = box->mDisabled;
  mCheckBox = box->mCheckBox;
  mId = box->mId;
  mName = box->mName;
  mCaptionAsHint = box->mTextAsHint;
  mHintOffsetX = box->mHintX;
  mHintOffsetY = box->mHintY;
  mCaptionOffsetX = box->mCaptionOffsetX;
  mCaptionOffsetY = box->mCaptionOffsetY;
  mPressSound = box->mSoundMouseDown;
  mEnterSound = box->mSoundMouseEnter;
  mLeaveSound = box->mSoundMouseLeave;
  mTextRect = TButtonRect{box->mTextRect.x, box->mTextRect.y, box->mTextRect.w, box->mTextRect.h};
  mTextFlags = box->mFlags;
  mMinAlpha = box->mMinAlpha;
  mMinHitHeight = box->mMinHitHeight;
  mMinHitWidth = box->mMinHitWidth;
  mShown = box->mVisible;
  mScale = box->mScale;
  mMouseReactions = box->mAllowMouseReaction;
  // Last on purpose: CreateCaption reads mTextRect, mTextFlags and the size set above.
  CreateCaption(box);
}

void TMyButton::SetupStates(int32_t x, int32_t y, int32_t w, int32_t h, int32_t states) {
  mHomeX = x;
  mHomeY = y;
  SetRect(x, y, w, h);
  // The count is compared unsigned: a negative one takes all four rows. The rows are 32-bit
  // source positions; a height past a third of the int range wraps them rather than overflow.
  const uint32_t count = static_cast<uint32_t>(states);
  const uint32_t row = static_cast<uint32_t>(h);
  // Missing rows repeat the one before. With h 40 and 3 states: over 40, down 80, disabled 80;
  // with 1 state every row is 0.
  const int32_t overY = count > 1 ? h : 0;
  const int32_t downY = count > 2 ? static_cast<int32_t>(2u * row) : overY;
  const int32_t disabledY = count > 3 ? static_cast<int32_t>(3u * row) : downY;
  const int32_t ys[4] = {0, overY, downY, disabledY};
  for (int i = 0; i < 4; ++i) mStateRects[i] = TButtonRect{0, ys[i], w, h};
}

void TMyButton::CreateCaption(const TUIMyButton* box) {
  // With no text the method returns before the delete, so a caption already present stays, and
  // mDownTextOffset is left unchanged.
  if (box->mText.empty()) return;
  delete mCaption;
  mCaption = new TSimpleTextImage();
  mCaption->SetFont(box->mFont);
  mCaption->SetTextKey(box->mText);
  // A text rectangle with a width sizes the caption; otherwise it takes the button's size.
  if (mTextRect.w != 0) {
    mCaption->mWidth = mTextRect.w;
    mCaption->mHeight = mTextRect.h;
  } else {
    mCaption->mWidth = GetWidth();
    mCaption->mHeight = GetHeight();
  }
  mCaption->mTextAlignment = mTextFlags;
  mCaption->mWrapped = box->mWrapped;
  mCaption->mColor = box->mColor;
  mDownTextOffset = box->mDownTextOffset;
}

void TMyButton::GetAnchor(int* x, int* y) {
  // The inverse of the alignment that SetRect applies.
  int ax = GetX();
  int ay = GetY();
  // 0 centres, 1 takes the far edge, any other value leaves the corner. With x 50, width 100 and
  // mHAlign 0 the anchor x is 100.
  if (mHAlign == 0)
    ax += GetWidth() / 2;
  else if (mHAlign == 1)
    ax += GetWidth();
  if (mVAlign == 0)
    ay += GetHeight() / 2;
  else if (mVAlign == 1)
    ay += GetHeight();
  *x = ax;
  *y = ay;
}

// ---- drawing ----

int32_t TMyButton::GetDrawState() {
  // A listener that returns true chooses the state itself, skipping all the rules below.
  if (mListener) {
    int state = kButtonNormal;
    if (mListener->GetButtonDrawState(this, &state)) return state;
  }
  const bool activePress = mPressed && mHovered && !mDisabled;
  // Toggled, checked or an active press beat disabled: a checked disabled button draws as down.
  if (mToggled || mChecked || activePress) return kButtonDown;
  if (mDisabled) return kButtonDisabled;
  // Over also covers a press whose pointer is currently off the button.
  if (mHovered || mPressed) return kButtonOver;
  return kButtonNormal;
}

void TMyButton::DrawState(int32_t state, int32_t widthOverride) {
  // A state a listener made up draws as the normal picture.
  TButtonRect rect = mStateRects[state >= 0 && state < 4 ? state : kButtonNormal];
  if (widthOverride != 0) rect.w = widthOverride;
  const int32_t texH = mImage.mTexture ? static_cast<int32_t>(mImage.mTexture->GetHeight()) : 0;
  // A row at or below the texture's bottom falls back to the normal rectangle, dropping any width
  // override. With a 80-high texture and h 40, the disabled row at 120 draws as normal; with no
  // texture, texH is 0 and every state does.
  if (rect.y >= texH) rect = mStateRects[kButtonNormal];
  mImage.SetScale(mScale);
  mImage.SetPosition(static_cast<float>(GetX() + mDrawOriginX), static_cast<float>(GetY() + mDrawOriginY),
                     false);
  mImage.SetSourceRect(static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.w),
                       static_cast<float>(rect.h));
  // The button's alpha is multiplied by its parent's.
  mImage.Draw(GetParentAlpha() * mAlpha);
}

void TMyButton::DrawCaption() {
  if (!mCaption) return;
  int x = 0;
  int y = 0;
  // A hint caption appears only while hovered, at the hint offsets, and never shifts on press.
  if (mCaptionAsHint) {
    if (!mHovered) return;
    x = GetX() + mHintOffsetX + mDrawOriginX;
    y = GetY() + mHintOffsetY + mDrawOriginY;
  } else {
    x = GetX();
    y = GetY();
    // A pressed button moves its caption by the same amount on both axes.
    if (mPressed) {
      x += mDownTextOffset;
      y += mDownTextOffset;
    }
    // A text rectangle's origin replaces the caption offsets.
    if (mTextRect.w == 0) {
      x += mCaptionOffsetX;
      y += mCaptionOffsetY;
    } else {
      x += mTextRect.x;
      y += mTextRect.y;
    }
    x += mDrawOriginX;
    y += mDrawOriginY;
  }
  mCaption->mX = x;
  mCaption->mY = y;
  mCaption->mAlpha = GetParentAlpha() * mAlpha;
  mCaption->DrawContent();
}

void TMyButton::DrawContent() {
  if (!mShown) return;
  // The state picture comes first so the caption draws over it.
  DrawState(GetDrawState(), 0);
  DrawCaption();
}

void TMyButton::OnRenderDeviceReset() { mImage.Unload(); }

// ---- hit test ----

bool TMyButton::IsInsideRect(int x, int y) {
  const int32_t w = GetWidth();
  const int32_t h = GetHeight();
  int64_t left = GetX();
  int64_t top = GetY();
  // The truncated sizes are compared as doubles, exactly: a scale that is no number, or one that
  // takes a size past the integer range, has no integer size to truncate to. Such a rectangle
  // reaches no point or every point past its corner, as its size compares.
  float width = 0.0f;
  float height = 0.0f;
  // Without a minimum hit size the rectangle is the button's size times the scale.
  if (mMinHitWidth == 0 && mMinHitHeight == 0) {
    width = std::trunc(static_cast<float>(w) * mScale);
    height = std::trunc(static_cast<float>(h) * mScale);
  } else {
    // Only the halves of each shortfall are used, on both sides. With w 30 and a minimum of 45: dw
    // 15, left moves 7, width (30 + 14) × scale, 44 at scale 1; an odd shortfall loses one pixel.
    // The moved corner itself is not scaled.
    const int32_t dw = std::max(0, mMinHitWidth - w);
    const int32_t dh = std::max(0, mMinHitHeight - h);
    left -= dw / 2;
    top -= dh / 2;
    width = std::trunc(static_cast<float>(w + 2 * (dw / 2)) * mScale);
    height = std::trunc(static_cast<float>(h + 2 * (dh / 2)) * mScale);
  }
  // Half-open: the right and bottom edges are outside.
  return left <= x && x < static_cast<double>(left) + width && top <= y &&
         y < static_cast<double>(top) + height;
}

bool TMyButton::IsOpaqueAt(int x, int y) {
  // A minimum alpha of 0 makes every point opaque.
  if (mMinAlpha == 0.0f) return true;
  // A mask runs from 0 to 255: no point reaches a threshold past 255 (or one that is no number),
  // and every point of the picture one below 0.
  const float threshold = mMinAlpha * 255.0f;
  if (!(threshold <= 255.0f)) return false;
  // The threshold is truncated: mMinAlpha 0.5 gives 127.5, passed as 127.
  return mImage.IsOpaqueAt(x, y, threshold < 0.0f ? 0 : static_cast<int>(threshold));
}

// ---- pointer ----

bool TMyButton::IsPressed() { return mPressed && mHovered && !mDisabled; }

void TMyButton::SetChecked(bool checked) { mChecked = checked; }

bool TMyButton::IsChecked() { return mChecked; }

void TMyButton::OnMouseDown(TMouseEvent* event) {
  TWindowGuard guard(this);
  // The before-hook is called even when the button is hidden or disabled.
  if (mListener) mListener->OnButtonBeforeMouseDown(this);
  if (!guard.IsAlive() || !mShown || mDisabled) return;
  TMyWindow::OnMouseDown(event);
  if (!guard.IsAlive()) return;
  mPressed = true;
  mHovered = true;
  // Reported after the flags are set, so the listener sees the button pressed.
  if (mListener) mListener->OnButtonDown(ParentId(), mParent, mId, this);
}

void TMyButton::OnMouseMove(TMouseEvent* event) {
  TWindowGuard guard(this);
  if (mListener) mListener->OnButtonBeforeMouseMove(this);
  if (!guard.IsAlive()) return;
  bool ignore = false;
  // A disabled button ignores the move unless its listener returns false; without a listener it
  // always ignores it.
  if (mDisabled) ignore = mListener ? mListener->OnDisabledButtonMove(ParentId(), mParent, mId, this) : true;
  if (!guard.IsAlive() || !mShown || ignore) return;
  // The first move after a leave or a finished click re-enters, calling OnMouseEnter again.
  if (!mHovered) {
    OnMouseEnter();
    if (!guard.IsAlive()) return;
    mHovered = true;
  }
  if (mWindowListener) mWindowListener->OnWindowMouseMove(this, event);
  if (!guard.IsAlive()) return;
  if ((mPropagation & kPropagateMove) && mParent) {
    if (TMyWindow* parent = dynamic_cast<TMyWindow*>(mParent)) parent->OnMouseMove(event);
  }
}

void TMyButton::OnMouseUp(TMouseEvent* event) {
  TWindowGuard guard(this);
  if (mListener) mListener->OnButtonBeforeMouseUp(this);
  if (!guard.IsAlive()) return;
  // The window listener and the parent hear a release only for a shown, pressed button.
  if (mShown && mPressed) {
    if (mWindowListener) mWindowListener->OnWindowMouseUp(this, event);
    if (!guard.IsAlive()) return;
    if ((mPropagation & kPropagateRelease) && mParent) {
      if (TMyWindow* parent = dynamic_cast<TMyWindow*>(mParent)) parent->OnMouseUp(event);
      if (!guard.IsAlive()) return;
    }
  }
  // A release off the button does nothing more; leaving already cleared the press.
  if (!mHovered) return;
  if (mDisabled) {
    // A hovered disabled button reports a disabled click, pressed or not.
    if (mListener) mListener->OnDisabledButtonClick(ParentId(), mParent, mId, this);
    return;
  }
  if (!mPressed) return;
  bool allow = true;
  if (mListener) mListener->OnButtonPreClick(ParentId(), mParent, mId, this, &allow);
  if (!guard.IsAlive()) return;
  // A veto also clears the hover, so the next move re-enters.
  if (!allow) {
    mPressed = false;
    mHovered = false;
    return;
  }
  // Flipped before OnButtonClick, so the listener sees the new toggle state.
  if (mCheckBox) mToggled = !mToggled;
  if (mListener) mListener->OnButtonClick(ParentId(), mParent, mId, this);
  if (!guard.IsAlive()) return;
  // Cleared after the click, so the next move runs OnMouseEnter again.
  mPressed = false;
  mHovered = false;
}

void TMyButton::OnMouseEnter() {
  TWindowGuard guard(this);
  TMyWindow::OnMouseEnter();
  if (!guard.IsAlive()) return;
  if (mListener) mListener->OnButtonMouseEnter(ParentId(), mParent, mId, this);
  if (guard.IsAlive()) SelectWidgetCursor("handspot");
}

void TMyButton::OnMouseLeave() {
  TWindowGuard guard(this);
  // The cursor is reset before the base handler runs, whether or not the button survives it.
  SelectWidgetCursor(std::string());
  TMyWindow::OnMouseLeave();
  if (!guard.IsAlive()) return;
  // Leaving cancels a press for good: coming back does not restore it.
  mPressed = false;
  mHovered = false;
  if (mListener) mListener->OnButtonMouseLeave(ParentId(), mParent, mId, this);
}

// ---- moves ----

void TMyButton::MoveTo(int x, int y, float seconds) {
  int fromX = 0, fromY = 0;
  GetAnchor(&fromX, &fromY);
  mMover.Start(static_cast<float>(fromX), static_cast<float>(fromY), static_cast<float>(x),
               static_cast<float>(y), seconds, 0.0f, 0, false);
  // Only MoveTo reports the start of a move; MoveHome does not.
  if (mListener) mListener->OnButtonMoveStart(this);
}

void TMyButton::MoveHome(float seconds) {
  int fromX = 0, fromY = 0;
  GetAnchor(&fromX, &fromY);
  mMover.Start(static_cast<float>(fromX), static_cast<float>(fromY), static_cast<float>(mHomeX),
               static_cast<float>(mHomeY), seconds, 0.0f, 0, false);
}

void TMyButton::PlaceHome() {
  // The mover's point is truncated to whole pixels and treated as an anchor by SetPosition.
  TMyWindow::SetPosition(static_cast<int>(mMover.mCurrentX), static_cast<int>(mMover.mCurrentY));
}

void TMyButton::ReservedHook(int value) { (void)value; }

void TMyButton::ReservedHook2(int value) { (void)value; }

bool TMyButton::Update(float seconds) {
  const bool finished = mMover.Update(seconds);
  // Placing on the step that finishes too applies the final point.
  if (mMover.mRunning || finished) PlaceHome();
  if (finished && mListener) mListener->OnButtonMoveDone(this);
  // Always false, so the button never ends through Update.
  return false;
}

TMyButton* CreateMyButton(TUIMyButton* box, TMyWindowContainer* parent) {
  TMyButton* button = new TMyButton(parent);
  button->InitFromDescription(box);
  return button;
}
