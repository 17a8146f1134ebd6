/*
 * Shows a help book one page at a time in a fly window. The constructor loads the pages from
 * "help.xml", and the page buttons move mCurrent. Each turn restarts the new page's animations and
 * decides again which page buttons show. Update advances only the current page's animations.
 * DrawContent places texts, images and animations relative to the window's position and reuses one
 * text renderer for every text item.
 */
#include "game/screens/THelpWindow.h"

#include "app/platform/TLog.h"
#include "app/TextUtils.h"
#include "game/screens/THelpPage.h"
#include "graphics/TCadrImage.h"
#include "widgets/TMyButton.h"
#include "widgets/TSimpleTextImage.h"

namespace {

TMyButton* FindButton(TMyWindowContainer* window, const char* name) {
  TMyButton* button = window->FindChildAs<TMyButton>(name);
  // A missing button is only logged and left null; ShowButton skips null buttons.
  if (!button) GetLog()->Print("help window: no button %s", name);
  return button;
}

void ShowButton(TMyButton* button, bool show) {
  if (!button) return;
  button->mShown = show;
  // Hiding also clears hover, so a button hidden under the pointer does not keep its hover flag.
  if (!show) button->mHovered = false;
}

}  // namespace

THelpWindow::THelpWindow(TFlyWindowListener* listener) : TFlyWindow(listener, true, "ui/help.xml") {
  mId = kId;
  mPrevButton = FindButton(this, "help_prev");
  mCloseButton = FindButton(this, "help_close");
  mNextButton = FindButton(this, "help_next");
  mCurrent = 0;
  LoadHelpPages("help.xml", mPages);
  if (mPages.empty()) GetLog()->Print("help window: the help book has no pages");
  mTextRenderer = new TSimpleTextImage();
  if (THelpPage* page = GetCurrentPage()) page->RestartAnimations();
  UpdateButtons();
}

THelpWindow::~THelpWindow() {
  ClearAndDeleteAll(mPages);
  delete mTextRenderer;
}

THelpPage* THelpWindow::GetCurrentPage() const {
  // Any out-of-range index, including every index into an empty book, gives null, and each caller
  // checks for it.
  if (mCurrent < 0 || static_cast<size_t>(mCurrent) >= mPages.size()) return nullptr;
  return mPages[static_cast<size_t>(mCurrent)];
}

void THelpWindow::UpdateButtons() {
  const int32_t count = static_cast<int32_t>(mPages.size());
  ShowButton(mNextButton, mCurrent < count - 1);
  // The count > 0 test covers the empty book, where both buttons hide. For example, with 3 pages
  // at index 2, prev shows and next hides.
  ShowButton(mPrevButton, mCurrent > 0 && count > 0);
}

bool THelpWindow::Update(float seconds) {
  if (THelpPage* page = GetCurrentPage()) page->UpdateAnimations(seconds);
  return TFlyWindow::Update(seconds);
}

void THelpWindow::DrawContent() {
  TFlyWindow::DrawContent();
  // The origin is read every frame, so the page follows the window's current position.
  mOriginX = GetX();
  mOriginY = GetY();
  THelpPage* page = GetCurrentPage();
  if (!page) return;
  for (const THelpText& item : page->mTexts) {
    // The renderer is shared by all items, so every field is set again for each one. An empty font
    // name falls back to "default".
    mTextRenderer->SetFont(item.font.empty() ? "default" : item.font);
    mTextRenderer->mColor = item.color;
    mTextRenderer->mHoverColor = item.color;
    mTextRenderer->mWrapped = true;
    mTextRenderer->SetRect(mOriginX + item.x, mOriginY + item.y, item.w, item.h);
    mTextRenderer->mTextAlignment = item.align;
    mTextRenderer->mText = item.text;
    mTextRenderer->mAlpha = 1.0f;
    mTextRenderer->DrawContent();
  }
  for (THelpImage* item : page->mImages) {
    item->image.SetPosition(static_cast<float>(mOriginX + item->x), static_cast<float>(mOriginY + item->y),
                            false);
    item->image.Draw(1.0f);
  }
  for (size_t i = 0; i < page->mAnimations.size(); ++i) {
    TCadrImage* animation = page->mAnimations[i];
    const auto& position = page->mAnimationPositions[i];
    animation->mImage.SetPosition(static_cast<float>(mOriginX + position.first),
                                  static_cast<float>(mOriginY + position.second), false);
    animation->Draw(1.0f);
  }
}

void THelpWindow::OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) {
  (void)parentId, (void)parent, (void)button;
  const int32_t count = static_cast<int32_t>(mPages.size());
  switch (buttonId) {
    case kPrevButton:
      if (mCurrent > 0) --mCurrent;
      // Prev on the first page stays there but still restarts that page's animations.
      if (THelpPage* page = GetCurrentPage()) page->RestartAnimations();
      UpdateButtons();
      break;
    case kNextButton:
      if (mCurrent + 1 < count) ++mCurrent;
      if (THelpPage* page = GetCurrentPage()) page->RestartAnimations();
      UpdateButtons();
      break;
    case kCloseButton:
      // Once the book is flying out, a second close would only start its flight over. The page
      // buttons turn pages all the while.
      if (!HasAnswered()) FlyOut();
      break;
    default:
      break;
  }
}
