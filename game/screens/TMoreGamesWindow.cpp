/*
 * Builds the more-games screen from its description, keeping one link text per named box, and
 * sends each button click either to the main-menu maker or to the link opener. The opener and the
 * maker live in function-local statics that the static setters fill. Every instance therefore
 * shares them, and they can be set before any window exists. When no opener is set, a link goes to
 * the platform's OpenUrl instead.
 */
#include "game/screens/TMoreGamesWindow.h"

#include "app/platform/TLog.h"
#include "app/platform/TPlatform.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIInfoHolder.h"

namespace {

const char* const kLinkBoxes[] = {"zorp", "zorc"};

TMoreGamesWindow::LinkOpener& Opener() {
  static TMoreGamesWindow::LinkOpener opener;
  return opener;
}

TMoreGamesWindow::ScreenMaker& MainMenuMaker() {
  static TMoreGamesWindow::ScreenMaker maker;
  return maker;
}

}  // namespace

void TMoreGamesWindow::SetLinkOpener(LinkOpener opener) { Opener() = std::move(opener); }

void TMoreGamesWindow::SetMainMenuMaker(ScreenMaker maker) { MainMenuMaker() = std::move(maker); }

TMoreGamesWindow::TMoreGamesWindow() : TClassicWindow("ui/moregames.xml", true) {
  // Each name pushes one entry into both vectors, so they stay the same length and index 0 and 1
  // follow the order of kLinkBoxes even when a box is missing.
  for (const char* name : kLinkBoxes) {
    const TUIBaseBox* box = mUIInfoHolder ? mUIInfoHolder->FindBox(name) : nullptr;
    if (!box) GetLog()->Print("more games window: no box %s", name);
    mLinks.push_back(box ? box->mParam : std::string());
    mHasLink.push_back(box != nullptr);
  }
}

TMoreGamesWindow::~TMoreGamesWindow() = default;

void TMoreGamesWindow::OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId,
                                     TMyButton* button) {
  (void)parentId, (void)parent, (void)button;
  switch (buttonId) {
    case kBackButton: {
      // Without a maker, or when it returns null, the click only logs and the window stays.
      TMyWindow* menu = MainMenuMaker() ? MainMenuMaker()() : nullptr;
      if (!menu) {
        GetLog()->Print("more games window: no main menu to go back to");
        return;
      }
      if (TMyWindowManager* windows = TMyWindowManager::Instance()) windows->ShowWindow(menu, true, 1);
      break;
    }
    case kFirstLinkButton:
      OpenLink(0);
      break;
    case kSecondLinkButton:
      OpenLink(1);
      break;
    default:
      break;
  }
}

void TMoreGamesWindow::OpenLink(size_t index) {
  // An index past the list, or a link whose box was not found, does nothing.
  if (index >= mLinks.size() || !mHasLink[index]) return;
  if (Opener()) {
    Opener()(mLinks[index]);
  } else if (TPlatform* platform = GetPlatform()) {
    platform->OpenUrl(mLinks[index]);
  }
}
