/*
 * Keeps the global cursor set. Load builds the cursors from an XML file and selects "default".
 * Windows pick cursors by name through Find, which matches only cursors whose system flag differs
 * from mCustom, and the frame loop calls Update and Draw. ApplySystemCursorVisibility runs on
 * every Update and on each mode switch, and shows the operating system's cursor unless a custom
 * cursor has a picture. The set is created on first use by GetGameCursors and removed by
 * DeleteGameCursors.
 */
#include "graphics/TGameCursors.h"

#include <SDL.h>
#include <tinyxml.h>

#include "app/EngineServices.h"
#include "app/XmlHelpers.h"
#include "graphics/TGameCursor.h"

namespace {
TGameCursors* gGameCursors = nullptr;
}

TGameCursors::~TGameCursors() { DeleteCursors(); }

void TGameCursors::DeleteCursors() {
  mCurrent = nullptr;
  std::vector<TGameCursor*> cursors;
  // The list is emptied and mCurrent is cleared before any delete, so nothing reachable from the
  // set points at a deleted cursor.
  cursors.swap(mCursors);
  for (TGameCursor* cursor : cursors) delete cursor;
}

void TGameCursors::Load(const std::string& path) {
  DeleteCursors();
  if (const TiXmlElement* root = LoadXmlDocument(path)) {
    std::vector<const TiXmlElement*> elements;
    XmlGetChildren(root->FirstChildElement("cursors"), "cursor", elements);
    for (const TiXmlElement* element : elements) {
      TGameCursor* cursor = CreateGameCursor(XmlGetBool(element, "system", false));
      cursor->ReadFromXml(element);
      mCursors.push_back(cursor);
    }
    for (TGameCursor* cursor : mCursors) cursor->LoadImage();
    SelectDefault();
  }
  // The document is released whether or not it loaded.
  ReleaseXmlDocument();
}

TGameCursor* TGameCursors::Find(const std::string& name) const {
  for (TGameCursor* cursor : mCursors)
    if (cursor->mSystem != mCustom && cursor->mName == name) return cursor;
  return nullptr;
}

void TGameCursors::SelectCursor(const std::string& name) {
  TGameCursor* cursor = Find(name);
  if (!cursor || cursor == mCurrent) return;
  mCurrent = cursor;
  cursor->Select();
}

void TGameCursors::SelectDefault() {
  if (mCursors.empty()) return;
  TGameCursor* cursor = Find("default");
  if (!cursor) return;
  mCurrent = cursor;
  cursor->Select();
}

void TGameCursors::SetCustomCursor(bool custom) {
  mCustom = custom;
  ApplySystemCursorVisibility();
  if (!mCurrent) return;
  // When the new mode has no cursor of that name, the old mode's cursor stays current.
  TGameCursor* twin = Find(mCurrent->mName);
  if (twin && twin != mCurrent) {
    mCurrent = twin;
    twin->Select();
  }
  // Run again because the current cursor may have changed, and with it whether there is a picture
  // to draw.
  ApplySystemCursorVisibility();
}

bool TGameCursors::ShowsSystemCursor() const {
  if (!mCustom) return true;
  return !mCurrent || !mCurrent->HasImage();
}

void TGameCursors::ApplySystemCursorVisibility() {
  const bool fallback = mCustom && ShowsSystemCursor();
  // A colour cursor of the system mode may still be set; the stand-in is the plain arrow.
  if (fallback && !mArrowFallback) {
    // The arrow is set once, when the fallback begins, rather than on every frame while the
    // fallback lasts.
    if (SDL_Cursor* arrow = SDL_GetDefaultCursor()) SDL_SetCursor(arrow);
  }
  mArrowFallback = fallback;
  SDL_ShowCursor(ShowsSystemCursor() ? SDL_ENABLE : SDL_DISABLE);
}

void TGameCursors::Update(float seconds) {
  if (mInside && mCurrent) mCurrent->Update(seconds);
  ApplySystemCursorVisibility();
}

void TGameCursors::Draw() {
  if (mInside && mCurrent) mCurrent->Draw(mPointerX, mPointerY);
}

TGameCursors* GetGameCursors() {
  // Once shutdown has begun no new set is made, so callers can get null.
  if (!gGameCursors && !IsShuttingDown()) gGameCursors = new TGameCursors();
  return gGameCursors;
}

TGameCursors* FindGameCursors() { return gGameCursors; }

void DeleteGameCursors() {
  delete gGameCursors;
  gGameCursors = nullptr;
}
