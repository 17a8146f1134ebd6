#include "widgets/WidgetServices.h"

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
  if (name.empty()) return;
  if (SoundHook()) {
    SoundHook()(name);
    return;
  }
  // The sound manager answers here once it exists.
}

void SelectWidgetCursor(const std::string& name) {
  if (CursorHook()) {
    CursorHook()(name);
    return;
  }
  // The cursor set answers here once it exists.
}

void SetWidgetSoundHook(std::function<void(const std::string&)> hook) { SoundHook() = std::move(hook); }

void SetWidgetCursorHook(std::function<void(const std::string&)> hook) { CursorHook() = std::move(hook); }
