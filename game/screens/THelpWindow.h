// THelpWindow: the help book, a fly window of "ui/help.xml" showing the pages of "help.xml"
// one at a time, turned with "help_prev" (id 1) and "help_next" (id 3) and closed with
// "help_close" (id 2). The main menu and the game menu open it with themselves as listener.
//
// The page is drawn at full alpha over the background, under the window's buttons. A book
// without pages (a missing or empty "help.xml") draws no page and hides both page buttons.
#pragma once

#include <cstdint>
#include <vector>

#include "widgets/TFlyWindow.h"

class THelpPage;
class TMyButton;
class TSimpleTextImage;

class THelpWindow : public TFlyWindow {
 public:
  static constexpr int kId = 333;
  enum { kPrevButton = 1, kCloseButton = 2, kNextButton = 3 };

  explicit THelpWindow(TFlyWindowListener* listener);
  // Deletes the pages and the text renderer.
  ~THelpWindow() override;

  // The current page's animations, then the fly window.
  bool Update(float seconds) override;
  void DrawContent() override;
  // Turns or closes; the listener is not told of the click, and the page buttons never close
  // the window.
  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;

  // Shows "help_next" only before the last page and "help_prev" only after the first.
  void UpdateButtons();
  THelpPage* GetCurrentPage() const;

  int32_t mOriginX = 0;
  int32_t mOriginY = 0;
  std::vector<THelpPage*> mPages;  // owned
  int32_t mCurrent = 0;
  TSimpleTextImage* mTextRenderer = nullptr;  // owned; not a child
  TMyButton* mPrevButton = nullptr;
  TMyButton* mNextButton = nullptr;
  TMyButton* mCloseButton = nullptr;
};
