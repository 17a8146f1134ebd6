// TGameCursors: the cursor set of "cursors.xml" and the pointer state that the frame loop keeps
// in it. Every cursor name exists twice, once drawn and once marked "system"; the custom flag
// (the player's setting) decides which of the two answers to a name. Windows select cursors by
// name; the frame loop updates the current cursor and draws it at the pointer after all windows.
//
// When the custom mode has nothing to draw (no cursors loaded, or the current cursor's image is
// missing), the operating system's arrow is shown instead, so the pointer never disappears.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TGameCursor;

class TGameCursors {
 public:
  TGameCursors() = default;
  TGameCursors(const TGameCursors&) = delete;
  TGameCursors& operator=(const TGameCursors&) = delete;
  virtual ~TGameCursors();

  // Reads the "cursor" elements under the root's "cursors" element, in file order, loads their
  // images and selects "default". An unreadable file loads nothing. Cursors of an earlier load
  // are deleted first.
  void Load(const std::string& path);
  // The first cursor of the current mode with exactly that name; null when none.
  TGameCursor* Find(const std::string& name) const;
  // Makes the named cursor of the current mode current and selects it, unless it already is
  // current; an unknown name leaves the current cursor.
  void SelectCursor(const std::string& name);
  // Selects "default" of the current mode (also when current, which restarts its animation);
  // keeps the current cursor when the mode has no "default".
  void SelectDefault();
  // Switches between drawn (true) and system cursors, keeping the current cursor's name.
  void SetCustomCursor(bool custom);
  // Advances the current cursor while the pointer is inside the window; shows or hides the
  // operating system's cursor to match the mode.
  void Update(float seconds);
  // Draws the current cursor at the pointer while the pointer is inside the window.
  void Draw();

  TGameCursor* GetCurrent() const { return mCurrent; }
  // Whether the operating system's cursor should be visible now.
  bool ShowsSystemCursor() const;

  std::vector<TGameCursor*> mCursors;  // owned, file order
  TGameCursor* mCurrent = nullptr;
  int32_t mPointerX = 0;
  int32_t mPointerY = 0;
  bool mInside = true;
  bool mCustom = true;

 private:
  void DeleteCursors();
  void ApplySystemCursorVisibility();
  bool mArrowFallback = false;  // the system arrow stands in for a custom cursor
};

// The cursor set, created empty on first use; null once shutdown has begun and it is gone.
TGameCursors* GetGameCursors();
// The cursor set when it exists; creates nothing.
TGameCursors* FindGameCursors();
// Deletes the cursor set and its cursors (shutdown; also between tests).
void DeleteGameCursors();
