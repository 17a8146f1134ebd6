#include "scene/TGameEvent.h"

#include <utility>

#include "app/platform/Clock.h"

namespace {

TGameEventDispatcher* gDispatcher = nullptr;
TGameEventWatcher* gWatcher = nullptr;

void Tell(const TGameEvent& event, bool force, TGameEventOutcome outcome) {
  if (gWatcher) gWatcher->OnGameEventPosted(event, force, outcome);
}

}  // namespace

std::vector<std::string>& DoneGameEvents() {
  static std::vector<std::string> done;
  return done;
}

std::vector<TGameEvent>& PendingGameEvents() {
  static std::vector<TGameEvent> pending;
  return pending;
}

TGameEvent MakeGameEvent(const std::string& name, uint32_t delay, const std::string& param) {
  TGameEvent event;
  event.mName = name;
  event.mParams[0] = param;
  event.mTicks = GetTicks();
  event.mDelay = delay;
  return event;
}

bool IsGameEventPending(const std::string& name) {
  for (const TGameEvent& event : PendingGameEvents()) {
    if (event.mName == name) return true;
  }
  return false;
}

void PostGameEvent(TGameEvent event, bool force) {
  if (!force) {
    for (const std::string& done : DoneGameEvents()) {
      if (done == event.mName) {
        Tell(event, force, TGameEventOutcome::kIgnored);
        return;
      }
    }
    if (IsGameEventPending(event.mName)) {
      Tell(event, force, TGameEventOutcome::kIgnored);
      return;
    }
  }
  if (event.mDelay != 0) {
    PendingGameEvents().push_back(event);
    Tell(event, force, TGameEventOutcome::kQueued);
    return;
  }
  if (gDispatcher) {
    Tell(event, force, TGameEventOutcome::kDispatched);
    std::string name = event.mName;
    gDispatcher->DispatchGameEvent(event, std::move(name));
    return;
  }
  Tell(event, force, TGameEventOutcome::kDropped);
}

void ClearGameEvents() {
  std::vector<TGameEvent>().swap(PendingGameEvents());
  std::vector<std::string>().swap(DoneGameEvents());
}

TGameEventDispatcher* GetGameEventDispatcher() { return gDispatcher; }
void SetGameEventDispatcher(TGameEventDispatcher* dispatcher) { gDispatcher = dispatcher; }
TGameEventWatcher* GetGameEventWatcher() { return gWatcher; }
void SetGameEventWatcher(TGameEventWatcher* watcher) { gWatcher = watcher; }
