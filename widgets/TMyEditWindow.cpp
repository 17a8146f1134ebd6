/*
 * Runs a single-line text field over wide text, with a caret, a selection anchor (-1 for none) and
 * a scroll index, the first character drawn. Keys and typed characters pass the listener's filters
 * and go through HandleInput. HandleInput edits, truncates to the maximum length, clamps, scrolls
 * and then lets the listener reject the whole change; it keeps one step of undo. Mouse presses and
 * drags place the caret and anchor from x. Update blinks the caret, and DrawContent draws the text
 * from the scroll index, then the caret and the outline.
 */
#include "widgets/TMyEditWindow.h"

#include <SDL.h>

#include <algorithm>
#include <utility>

#include "app/TRenderer.h"
#include "app/TTermTable.h"
#include "graphics/RenderContext.h"
#include "graphics/fonts/ImageFont.h"
#include "widgets/Listeners.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIWidgetBoxes.h"
#include "widgets/WidgetServices.h"

namespace {
int32_t Length(const std::wstring& text) {
  // Caps the length so every index fits in int32.
  return static_cast<int32_t>(std::min<size_t>(text.size(), 0x7FFFFFFF));
}
// Keeps an index in [0, length]: -3 becomes 0, and 12 on "abc" becomes 3.
int32_t ClampIndex(int32_t index, const std::wstring& text) {
  return std::min(std::max(index, 0), Length(text));
}
}  // namespace

TMyEditWindow::TMyEditWindow(TMyWindowContainer* parent) {
  mWidth = 300;
  mHeight = 100;
  // The label is owned and freed in the destructor; it is not added as a child.
  mLabel = new TSimpleTextImage();
  mLabel->SetFont("default");
  mLabel->mTextAlignment = -1;
  if (parent) parent->AddChild(this);
}

TMyEditWindow::~TMyEditWindow() {
  delete mLabel;
  mLabel = nullptr;
}

void TMyEditWindow::InitFromDescription(const TUIEdit* box) {
  if (!box) return;
  mX = box->mX;
  mY = box->mY;
  mWidth = box->mW;
  mHeight = box->mH;
  mLabel->mX = mX;
  mLabel->mY = mY;
  mLabel->SetFont(box->mFont);
  mLabel->mWidth = mWidth;
  mLabel->mHeight = mHeight;
  mLabel->mTextAlignment = box->mFlags;
  mLabel->mColor = box->mColor;
  mId = box->mId;
  mName = box->mName;
  mFingerCursor = box->mDoFinger;
  mDrawOutline = box->mDrawOutline;
  mColours[kBackColour] = box->mBackColor;
  mColours[kOutlineColour] = box->mOutlineColor;
  mColours[kTextColour] = box->mColor;
  mColours[kHiliteColour] = box->mHiliteColor;
  mColours[kHiliteTextColour] = box->mHiliteTextColor;
}

int32_t TMyEditWindow::TextWidth(int32_t from, int32_t to) {
  from = ClampIndex(from, mText);
  to = ClampIndex(to, mText);
  // With no font, or an empty or reversed range, the width is 0.
  if (!mLabel->mFont || to <= from) return 0;
  return mLabel->mFont->GetStringWidthW(
      mText.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

// ---- text ----

void TMyEditWindow::ShowCaretIfMoved(int32_t oldCaret) {
  if (mCaret == oldCaret) return;
  // A moved caret restarts the blink in its visible phase.
  mBlinkTime = 0.0f;
  mCaretOn = true;
}

void TMyEditWindow::SetText(const std::wstring& text, bool keepScroll) {
  const int32_t oldCaret = mCaret;
  mText = text;
  mCaret = Length(mText);
  ShowCaretIfMoved(oldCaret);
  mAnchor = 0;
  // With keepScroll the view returns to the first character; otherwise it scrolls toward the caret
  // at the end.
  if (keepScroll)
    mScroll = 0;
  else
    ScrollToCaret(true);
}

void TMyEditWindow::SetTextNarrow(const std::string& text, bool keepScroll) {
  SetText(GetTermTable()->ToWide(text), keepScroll);
}

void TMyEditWindow::ScrollToCaret(bool bigSteps) {
  const int32_t step = bigSteps ? 10 : 1;
  // Steps back until the caret is in view, never below 0: caret 3, scroll 25, step 10 gives 15, 5,
  // then 0.
  while (mCaret < mScroll) {
    mScroll -= step;
    if (mScroll < 1) mScroll = 0;
  }
  // Steps forward while the caret's pixel offset from the scroll point reaches the width less the
  // 4-pixel margins on both sides.
  while (GetWidth() - 8 > 0 && TextWidth(0, mCaret) - TextWidth(0, mScroll) >= GetWidth() - 8) {
    // A field narrower than a character cannot show the caret: stop at the last character.
    const int32_t next = std::min(mScroll + step, Length(mText) - 1);
    if (next == mScroll) break;
    mScroll = next;
  }
}

int32_t TMyEditWindow::CaretFromX(int x, int) {
  int32_t result = 0;
  const int32_t length = Length(mText);
  // The caret goes after character i once x passes that character's midpoint plus 5. With widths 0
  // and 10 the threshold is 10, so x 12 picks i + 1.
  for (int32_t i = std::max(mScroll, 0); i < length; ++i) {
    // The midpoint of two int32 widths in 64 bits: a font's metrics may make each near the end
    // of the range.
    if (x >= (int64_t{TextWidth(mScroll, i)} + TextWidth(mScroll, i + 1)) / 2 + 5) result = i + 1;
  }
  return result;
}

// Without a listener every key and character is allowed.
bool TMyEditWindow::AllowsKey(int keyCode) { return !mListener || mListener->AllowEditKey(mId, keyCode); }

bool TMyEditWindow::AllowsCharacter(int character) {
  return !mListener || mListener->AllowEditChar(mId, character);
}

void TMyEditWindow::EraseSelection() {
  const int32_t a = ClampIndex(mAnchor, mText);
  const int32_t c = ClampIndex(mCaret, mText);
  const int32_t left = std::min(a, c);
  // Removes the span between anchor and caret, both clamped, and leaves the caret at its left end.
  mText.erase(static_cast<size_t>(left), static_cast<size_t>(std::max(a, c) - left));
  mCaret = left;
  mAnchor = -1;
}

void TMyEditWindow::HandleInput(int keyCode, int character) {
  // Snapshots for a rejected change and for undo.
  const std::wstring oldText = mText;
  const int32_t oldCaret = mCaret;
  const int32_t oldAnchor = mAnchor;
  bool newStep = false;
  bool dropSelection = true;

  // Undo swaps, so a second undo redoes; resetting mLastEdit makes the next edit a new step.
  if (character == kUndoCharacter) {
    mLastEdit = -1;
    std::swap(mText, mUndoText);
    std::swap(mCaret, mUndoCaret);
    std::swap(mAnchor, mUndoAnchor);
    dropSelection = false;
  } else if (keyCode == SDLK_LEFT) {
    // With a selection, Left and Right collapse to its end instead of moving; a caret at -1 is
    // clamped below.
    mCaret = mAnchor == -1 ? mCaret - 1 : std::min(mAnchor, mCaret);
  } else if (keyCode == SDLK_RIGHT) {
    mCaret = mAnchor == -1 ? mCaret + 1 : std::max(mAnchor, mCaret);
  } else if (keyCode == SDLK_BACKSPACE) {
    if (!mText.empty()) {
      if (HasSelection()) {
        EraseSelection();
        newStep = true;
      } else {
        const int32_t at = ClampIndex(mCaret, mText);
        if (at > 0) mText.erase(static_cast<size_t>(at - 1), 1);
        mCaret = at - 1;
        newStep = mCaret != mLastEdit;
        mAnchor = -1;
        // Consecutive backspaces join one undo step. Caret 5 erases index 4, leaving caret 4 and
        // mLastEdit 3; the next press leaves caret 3, equal to mLastEdit.
        mLastEdit = mCaret - 1;
      }
    }
  } else if (keyCode == SDLK_DELETE) {
    if (!mText.empty()) {
      if (HasSelection()) {
        EraseSelection();
        newStep = true;
      } else {
        const int32_t at = ClampIndex(mCaret, mText);
        if (at < Length(mText)) mText.erase(static_cast<size_t>(at), 1);
        // Delete keeps the caret, so repeated deletes at one point merge.
        newStep = mCaret != mLastEdit;
        mLastEdit = mCaret;
      }
    }
  } else if (keyCode == SDLK_HOME) {
    mCaret = 0;
  } else if (keyCode == SDLK_END) {
    mCaret = Length(mText);
  } else if (keyCode == SDLK_RETURN) {
    TWindowGuard guard(this);
    // The listener gets the text itself and may change it or destroy the field.
    if (mListener) mListener->OnEditEnter(mId, &mText);
    if (!guard.IsAlive()) return;
  } else {
    // Typing: the font must be able to show the character, and the listener must take it.
    const wchar_t c = static_cast<wchar_t>(character & 0xFFFF);
    // Only characters up to 0xFFFF that the font draws with a width are typed. Other keys end here
    // with character 0 and change nothing.
    const bool drawable = character > 0 && character <= 0xFFFF && mLabel->mFont &&
                          mLabel->mFont->GetStringWidthW(std::wstring(1, c)) > 0;
    // A rejected character keeps the selection.
    if (!drawable || !AllowsCharacter(character)) {
      dropSelection = false;
    } else {
      if (HasSelection()) {
        EraseSelection();
        mText.insert(static_cast<size_t>(mCaret), 1, c);
        mCaret += 1;
        newStep = true;
      } else {
        const int32_t at = ClampIndex(mCaret, mText);
        mText.insert(static_cast<size_t>(at), 1, c);
        // A character right after the last typed one, at 3 after 2, continues the step.
        newStep = at != mLastEdit + 1;
        mLastEdit = at;
        mCaret = at + 1;
        mAnchor = -1;
      }
      ScrollToCaret(false);
    }
  }

  // A negative maximum means no limit; longer text is cut at the end.
  if (mMaxLength >= 0 && Length(mText) > mMaxLength) mText.resize(static_cast<size_t>(mMaxLength));
  mCaret = ClampIndex(mCaret, mText);
  ShowCaretIfMoved(oldCaret);
  ScrollToCaret(true);
  // Every branch but undo and a rejected character drops the selection.
  if (dropSelection || mAnchor == mCaret) mAnchor = -1;
  TWindowGuard guard(this);
  const bool allowed = !mListener || mListener->AllowEditChange(mId, &mText);
  if (!guard.IsAlive()) return;
  if (!allowed) {
    mText = oldText;
    mCaret = oldCaret;
    mAnchor = oldAnchor;
  } else if (newStep) {
    mUndoText = oldText;
    mUndoCaret = oldCaret;
    mUndoAnchor = oldAnchor;
  }
}

// ---- input ----

bool TMyEditWindow::OnKeyDown(TKeyEvent* event) {
  TWindowGuard guard(this);
  // Always consumes the key, whether or not it was allowed.
  if (AllowsKey(event->keyCode) && guard.IsAlive()) HandleInput(event->keyCode, 0);
  return true;
}

void TMyEditWindow::OnTextInput(int character) {
  TWindowGuard guard(this);
  if (AllowsCharacter(character) && guard.IsAlive()) HandleInput(0, character);
}

void TMyEditWindow::OnMouseDown(TMouseEvent* event) {
  TWindowGuard guard(this);
  TMyWindow::OnMouseDown(event);
  if (!guard.IsAlive()) return;
  const int32_t oldCaret = mCaret;
  mAnchor = -1;
  mCaret = CaretFromX(event->x, event->y);
  ShowCaretIfMoved(oldCaret);
  ScrollToCaret(false);
}

void TMyEditWindow::OnMouseDrag(TMouseEvent* event) {
  const int32_t oldCaret = mCaret;
  // The first drag step fixes the anchor at the caret the press placed.
  if (mAnchor == -1) mAnchor = mCaret;
  mCaret = CaretFromX(event->x, event->y);
  ShowCaretIfMoved(oldCaret);
  ScrollToCaret(false);
}

void TMyEditWindow::OnMouseUp(TMouseEvent* event) {
  TWindowGuard guard(this);
  TMyWindow::OnMouseUp(event);
  if (!guard.IsAlive()) return;
  // A click without a drag leaves no selection.
  if (mAnchor == mCaret) mAnchor = -1;
}

void TMyEditWindow::OnMouseEnter() {
  TWindowGuard guard(this);
  TMyWindow::OnMouseEnter();
  if (guard.IsAlive()) SelectWidgetCursor("text");
}

void TMyEditWindow::OnMouseLeave() {
  TWindowGuard guard(this);
  TMyWindow::OnMouseLeave();
  if (guard.IsAlive()) SelectWidgetCursor(std::string());
}

bool TMyEditWindow::Update(float seconds) {
  TMyWindowContainer::Update(seconds);
  mBlinkTime += seconds;
  // Leftover time past the period is dropped at each toggle.
  if (mBlinkTime >= mBlinkPeriod) {
    mBlinkTime = 0.0f;
    mCaretOn = !mCaretOn;
  }
  return false;
}

// ---- drawing ----

void TMyEditWindow::FillRect(int x, int y, int w, int h, const TFloatColor& colour) {
  TRenderer* renderer = GetRenderer();
  if (!renderer) return;
  // Coordinates are shifted by the global draw offset.
  renderer->FillRect(SDL_Rect{x + GetGlobalDrawOffsetX(), y + GetGlobalDrawOffsetY(), w, h}, colour);
}

void TMyEditWindow::DrawContent() {
  const int x0 = GetX() + mDrawOriginX;
  const int y0 = GetY() + mDrawOriginY;
  const int width = GetWidth();
  const int height = GetHeight();
  mLabel->mColor = mColours[kTextColour];
  mLabel->mText = mText.substr(static_cast<size_t>(ClampIndex(mScroll, mText)));
  mLabel->mX = GetX();
  mLabel->mY = GetY();
  mLabel->mWidth = width;
  mLabel->mHeight = height;
  // The text is inset 4 pixels, the same margin the caret uses.
  mLabel->mDrawOriginX = mDrawOriginX + 4;
  mLabel->mDrawOriginY = mDrawOriginY;
  mLabel->mAlpha = GetParentAlpha() * mAlpha;
  mLabel->DrawContent();
  if (mCaretOn) {
    // The caret offset is clamped to [0, width - 8].
    const int caretX =
        std::min(std::max(TextWidth(0, mCaret) - TextWidth(0, mScroll), 0), std::max(width - 8, 0));
    // The caret spans the height less 5 pixels at top and bottom and uses the outline colour.
    if (y0 + 5 > 0) FillRect(x0 + 4 + caretX, y0 + 5, 1, height - 10, mColours[kOutlineColour]);
  }
  mLabel->DrawContent();
  if (mDrawOutline) {
    const TFloatColor& c = mColours[kOutlineColour];
    if (y0 > 0) FillRect(x0, y0, width, 1, c);
    // The bottom and right lines lie at y0 + height and x0 + width, one pixel past the box.
    if (y0 + height > 0) FillRect(x0, y0 + height, width, 1, c);
    if (y0 > 0) FillRect(x0, y0, 1, height, c);
    if (y0 > 0) FillRect(x0 + width, y0, 1, height, c);
  }
}

TMyEditWindow* CreateMyEditWindow(const TUIEdit* box, TMyWindowContainer* parent) {
  TMyEditWindow* field = new TMyEditWindow(parent);
  field->InitFromDescription(box);
  return field;
}
