/*
 * Hosts the shared game board inside a full-screen window. Each pointer event is copied with its
 * screen coordinates put in x and y before the board gets it, and update, draw, key and pause
 * calls pass straight on. Show attaches the board and Hide deactivates it. OnNextLevel advances
 * the profile's level and attaches again, so the board rebuilds its view for that level.
 */
#include "game/screens/TRoomWindow.h"

#include "app/TSettings.h"
#include "game/TBoardMahjong.h"
#include "game/TUserInfo.h"

namespace {

// The board works in design coordinates; the screen may not sit at the design origin.
TMouseEvent InDesignSpace(const TMouseEvent* event) {
  TMouseEvent copy = *event;
  copy.x = event->screenX;
  copy.y = event->screenY;
  return copy;
}

}  // namespace

TRoomWindow::TRoomWindow() : TClassicWindow(TScreenSizedWindow{"board"}) { mDeleteOnClose = true; }

TRoomWindow::~TRoomWindow() {
  // The board may have gone first (it is deleted on its own at shutdown).
  if (!mBoard || mBoard != PeekBoard()) return;
  // Links are cleared only while they still point at this window, so a later game screen that has
  // taken the board keeps its own.
  if (mBoard->mListener == this) mBoard->mListener = nullptr;
  if (mBoard->mHost == this) mBoard->mHost = nullptr;
}

bool TRoomWindow::Update(float seconds) {
  if (mBoard) mBoard->Update(seconds);
  // The board always updates; the window's own update is skipped while a board is paused, and the
  // result is always false.
  if (!mBoard || !mBoard->IsPaused()) TClassicWindow::Update(seconds);
  return false;
}

void TRoomWindow::DrawContent() {
  TClassicWindow::DrawContent();
  if (mBoard) mBoard->DrawContent();
}

void TRoomWindow::DrawOverlay() {
  if (mBoard) mBoard->DrawOverlay();
}

void TRoomWindow::OnMouseDown(TMouseEvent* event) {
  if (mBoard && event) mBoard->OnMouseDown(InDesignSpace(event));
}

void TRoomWindow::OnMouseMove(TMouseEvent* event) {
  if (mBoard && event) mBoard->OnMouseMove(InDesignSpace(event));
}

void TRoomWindow::OnMouseUp(TMouseEvent* event) {
  if (mBoard && event) mBoard->OnMouseUp(InDesignSpace(event));
}

void TRoomWindow::OnMouseDrag(TMouseEvent* event) {
  if (mBoard && event) mBoard->OnMouseDrag(InDesignSpace(event));
}

void TRoomWindow::OnMouseWheel(TMouseEvent* event) {
  if (mBoard && event) mBoard->OnMouseWheel(InDesignSpace(event));
}

void TRoomWindow::OnDoubleClick(TMouseEvent* event) {
  if (mBoard && event) mBoard->OnDoubleClick(InDesignSpace(event));
}

void TRoomWindow::Show() {
  mShown = true;
  OnShow();
  AttachBoard();
}

void TRoomWindow::Hide() {
  if (mBoard) {
    mBoard->mActive = false;
    mBoard->OnHide();
  }
  mShown = false;
  mHovered = false;
  OnHide();
}

bool TRoomWindow::OnKeyUp(TKeyEvent* event) {
  if (mBoard && event) mBoard->OnKeyUp(event->keyCode);
  return true;
}

void TRoomWindow::SetPaused(bool paused) {
  if (mBoard) mBoard->SetPaused(paused);
}

void TRoomWindow::AttachBoard() {
  TGameBase* board = GetBoard();
  if (!board) return;
  // A different board that is still active is hidden first, so the old one is not left active
  // behind the new one.
  if (mBoard && mBoard != board && mBoard->mActive) {
    mBoard->mActive = false;
    mBoard->OnHide();
  }
  mBoard = board;
  board->mListener = this;
  board->mHost = this;
  // An already active board is not shown again, but its view is rebuilt on every attach.
  if (!board->mActive) {
    board->mActive = true;
    board->Show();
  }
  board->BuildView();
}

void TRoomWindow::OnNextLevel(TGameBase* board) {
  (void)board;
  TModeProgress& mode = GetUserInfo()->GetCurrentModeRecord();
  // A stage of -1 becomes 0 before the level goes up, e.g. stage -1, level 3 becomes stage 0,
  // level 4. The profile is saved before the board rebuilds for the new level.
  if (mode.mStage == -1) mode.mStage = 0;
  mode.mLevel += 1;
  if (TSettings* settings = GetSettings()) settings->SaveCurrentUserInfo();
  AttachBoard();
}
