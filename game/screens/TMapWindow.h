// TMapWindow: the level map ("ui/map.xml", window id 6). It shows one stage of the current
// play mode's level table at a time as a page of level boxes, each with a thumbnail of the
// player's painting so far and a mark once the picture is complete; a click on a box opens that
// level on the game screen. "prevpage", "nextpage" and the page dots turn the pages (pages
// after the first stay locked until every level of the first stage is complete), "mixed" and
// "usual" switch the play mode, "menu" goes back to the main menu. Two tips are offered 1.5 s
// after the map opens.
//
// The boxes sit on a 4-column grid whose origin and gaps come from the box "mapboardbox" of
// "ui/interface.xml"; a grid cell is as large as the level picture "textures/map/level". Only the
// first group of 8 levels of a stage is ever shown.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/StaticImage.h"
#include "widgets/Listeners.h"
#include "widgets/TClassicWindow.h"
#include "widgets/TPointPageShower.h"

class TMyButton;

// One level box of the map.
struct TMapBoard {
  static constexpr int kThumbnailSize = 200;

  bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
  // The thumbnail from the player's progress file of the picture (userKey names the player).
  void RenderThumbnail(const std::string& userKey);
  void Draw();

  int x = 0;
  int y = 0;
  int w = kThumbnailSize;
  int h = kThumbnailSize;
  StaticImage* mLevelImage = nullptr;  // the page set's, shared
  StaticImage mThumbnail;
  StaticImage* mFrameImage = nullptr;  // the page set's, shared
  bool mHovered = false;
  bool mPressed = false;
  std::string mPath;
  bool mComplete = false;
  StaticImage mCompleteMark;
  int mPreviewX = 0;
  int mPreviewY = 0;
  int mIndex = 0;
};

using TMapGroup = std::vector<std::unique_ptr<TMapBoard>>;

struct TMapPageSet {
  // The boxes of the current group; empty when the page has none.
  TMapGroup* CurrentGroup();

  int mPreviewX = 0;
  int mPreviewY = 0;
  std::vector<std::unique_ptr<TMapGroup>> mGroups;
  int mCurrentGroup = 0;
  StaticImage mFrameImage;
  StaticImage mLevelImage;
};

class TMapWindow : public TClassicWindow, public TMyWindowListener, public TPointPageShowerListener {
 public:
  static constexpr int kId = 6;
  static constexpr int kBoxesPerGroup = 8;
  static constexpr int kColumns = 4;
  static constexpr float kTipDelay = 1.5f;
  enum ButtonId { kMenuId = 1, kPrevPageId = 20, kNextPageId = 21, kMixedId = 100, kUsualId = 101 };

  TMapWindow();
  ~TMapWindow() override;

  bool Update(float seconds) override;
  // The thumbnails were lost with the render targets: they are rendered again.
  void OnRenderTargetsReset() override;
  void DrawContent() override;
  void DrawOverlay() override;
  void OnMouseDown(TMouseEvent* event) override;
  void OnMouseMove(TMouseEvent* event) override;
  void OnMouseUp(TMouseEvent* event) override;
  void OnMouseDrag(TMouseEvent* event) override;
  void OnShow() override;
  void OnHide() override;
  bool OnKeyUp(TKeyEvent* event) override;
  void OnButtonClick(int parentId, TMyWindowContainer* parent, int buttonId, TMyButton* button) override;
  bool GetButtonDrawState(TMyButton* button, int* state) override;
  void OnWindowMouseUp(TMyWindow* window, TMouseEvent* event) override;
  // The lock of later pages.
  bool AllowPageChange() override;

  // The boxes of a stage of the current mode's table; thumbnails of the first group.
  void BuildPage(int stage);
  void SetPage(int stage);
  void RenderThumbnails();
  // How many stages the current mode's table has.
  int GetStageCount() const;

  TMyButton* mNextPage = nullptr;
  TMyButton* mPrevPage = nullptr;
  TMyButton* mMixed = nullptr;
  TMyButton* mUsual = nullptr;
  TMyButton* mMenu = nullptr;
  TMapPageSet mPageSet;
  int mPage = 0;
  float mFirstTipTimer = 0.0f;
  float mSecondTipTimer = 0.0f;
  TPointPageShower* mPageDots = nullptr;  // a child, or null

 private:
  // False (with the tip) while the first stage is not complete.
  bool CheckPagesUnlocked();
  void UpdatePageButtons();
  void CloseTutorial();
  TMapBoard* BoxAt(int x, int y);
};
