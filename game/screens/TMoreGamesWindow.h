// TMoreGamesWindow: a screen with two link buttons and a button back to the main menu. The
// links are the "param" texts of the boxes "zorp" and "zorc" of its description; only http and
// https links are opened (the platform refuses and logs anything else, an empty text included).
// A missing box leaves its link button without effect.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "widgets/TClassicWindow.h"

class TMoreGamesWindow : public TClassicWindow {
 public:
  enum { kBackButton = 1, kFirstLinkButton = 10, kSecondLinkButton = 11 };

  TMoreGamesWindow();
  ~TMoreGamesWindow() override;

  // 1: a new main menu replaces the window; 10 and 11 open the first and second link.
  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;

  // The link texts; an empty text for a missing box.
  std::vector<std::string> mLinks;
  // Whether each link's box was found: a box with an empty text still hands it to the platform.
  std::vector<bool> mHasLink;

  // Where links go: the platform's link opener unless a test sets another (null restores it).
  using LinkOpener = std::function<bool(const std::string&)>;
  static void SetLinkOpener(LinkOpener opener);
  // What makes the main menu that the back button shows; without one the button does nothing.
  using ScreenMaker = std::function<TMyWindow*()>;
  static void SetMainMenuMaker(ScreenMaker maker);

 private:
  void OpenLink(size_t index);
};
