// TRoomWindow: the game screen. A full-screen classic window that hosts the single game board
// (GetBoard): it attaches the board when shown, forwards update, drawing, pointer, key and
// pause calls to it, and starts the next level when the board asks. It owns no game logic;
// the board's widgets are its children. Window id 4; deleted by the window manager when
// another screen replaces it (the board stays alive for the next game screen).
#pragma once

#include "game/TGameBase.h"
#include "widgets/TClassicWindow.h"

class TRoomWindow : public TClassicWindow, public TGameBaseListener {
 public:
  TRoomWindow();
  ~TRoomWindow() override;

  // The board's update, then, unless the board is paused, the window's own (children, fade).
  bool Update(float seconds) override;
  void DrawContent() override;
  void DrawOverlay() override;
  void OnMouseDown(TMouseEvent* event) override;
  void OnMouseMove(TMouseEvent* event) override;
  void OnMouseUp(TMouseEvent* event) override;
  void OnMouseDrag(TMouseEvent* event) override;
  void OnMouseWheel(TMouseEvent* event) override;
  void OnDoubleClick(TMouseEvent* event) override;
  void Show() override;
  void Hide() override;
  bool OnKeyUp(TKeyEvent* event) override;
  // The application's focus: passed to the board only.
  void SetPaused(bool paused) override;

  void OnNextLevel(TGameBase* board) override;

  // Takes the board, shows it when it is not active yet, and builds its view (which starts
  // the level the profile names).
  void AttachBoard();

  TGameBase* mBoard = nullptr;  // the board singleton; not owned
};
