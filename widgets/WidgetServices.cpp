/*
 * Sends widget sound and cursor requests to a hook installed for tests or, failing that, to the
 * sound manager and cursor set. Each service is checked to exist before use. Each hook is a
 * function-local static, so it is built on first use whatever the static initialisation order.
 */
#include "widgets/WidgetServices.h"

#include "app/sound/TSoundManager.h"
#include "graphics/TGameCursors.h"

namespace {
std::function<void(const std::string&)>& SoundHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
std::function<void(const std::string&)>& CursorHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}
}  // namespace

void PlayWidgetSound(const std::string& name) {
  // The empty-name check comes before the hook, so a sound hook never receives an empty name.
  if (name.empty()) return;
  if (SoundHook()) {
    SoundHook()(name);
    return;
  }
  if (TSoundManager* sound = GetSoundManager()) sound->PlaySound(name);
}

void SelectWidgetCursor(const std::string& name) {
  if (CursorHook()) {
    CursorHook()(name);
    return;
  }
  TGameCursors* cursors = GetGameCursors();
  if (!cursors) return;
  // Only this call maps the empty name to the default cursor; a hook receives the empty name
  // unchanged.
  if (name.empty())
    cursors->SelectDefault();
  else
    cursors->SelectCursor(name);
}

void SelectNamedWidgetCursor(const std::string& name) {
  if (CursorHook()) {
    CursorHook()(name);
    return;
  }
  if (TGameCursors* cursors = GetGameCursors()) cursors->SelectCursor(name);
}

// Passing an empty function clears the hook and sends calls back to the services.
void SetWidgetSoundHook(std::function<void(const std::string&)> hook) { SoundHook() = std::move(hook); }

void SetWidgetCursorHook(std::function<void(const std::string&)> hook) { CursorHook() = std::move(hook); }
