/*
 * Holds the process-wide done and pending lists and the dispatcher and watcher pointers, which
 * change only through the setters here. PostGameEvent checks done and pending names, then queues,
 * dispatches or drops the event, and tells the watcher each outcome. The pending list keeps its
 * records, their posting numbers and its name index in step, and only Append, TakeDue and Clear
 * change them.
 */
#include "scene/TGameEvent.h"

#include <algorithm>
#include <utility>

#include "app/platform/Clock.h"

namespace {

TGameEventDispatcher* gDispatcher = nullptr;
TGameEventWatcher* gWatcher = nullptr;

void Tell(const TGameEvent& event, bool force, TGameEventOutcome outcome) {
  if (gWatcher) gWatcher->OnGameEventPosted(event, force, outcome);
}

}  // namespace

void TDoneGameEvents::Add(const std::string& name) {
  mNames.push_back(name);
  mIndex.insert(name);
}

void TDoneGameEvents::Clear() {
  // Swapping with empty containers frees their memory, which clear would keep.
  std::vector<std::string>().swap(mNames);
  std::unordered_set<std::string>().swap(mIndex);
}

void TPendingGameEvents::Append(const TGameEvent& event) {
  // Numbers only grow and Clear does not reset them, so mNumbers stays sorted through any erasure;
  // TakeDue's binary search needs that.
  const uint64_t number = mNextNumber++;
  mEvents.push_back(event);
  mNumbers.push_back(number);
  mByName[event.mName].push_back(number);
}

bool TPendingGameEvents::TakeDue(const std::string& name, uint32_t now) {
  auto named = mByName.find(name);
  if (named == mByName.end()) return false;
  std::vector<uint64_t>& numbers = named->second;
  for (size_t i = 0; i < numbers.size(); ++i) {
    const size_t at =
        static_cast<size_t>(std::lower_bound(mNumbers.begin(), mNumbers.end(), numbers[i]) - mNumbers.begin());
    const TGameEvent& event = mEvents[at];
    // Unsigned subtraction survives the clock wrapping: ticks of 4294967000 and now of 200 give
    // 496 ms elapsed.
    if (now - event.mTicks < event.mDelay) continue;
    mEvents.erase(mEvents.begin() + static_cast<std::ptrdiff_t>(at));
    mNumbers.erase(mNumbers.begin() + static_cast<std::ptrdiff_t>(at));
    numbers.erase(numbers.begin() + static_cast<std::ptrdiff_t>(i));
    // A name left with no records loses its entry, so Contains turns false.
    if (numbers.empty()) mByName.erase(named);
    return true;
  }
  return false;
}

void TPendingGameEvents::Clear() {
  std::vector<TGameEvent>().swap(mEvents);
  std::vector<uint64_t>().swap(mNumbers);
  std::unordered_map<std::string, std::vector<uint64_t>>().swap(mByName);
}

TDoneGameEvents& DoneGameEvents() {
  static TDoneGameEvents done;
  return done;
}

TPendingGameEvents& PendingGameEvents() {
  static TPendingGameEvents pending;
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

bool IsGameEventPending(const std::string& name) { return PendingGameEvents().Contains(name); }

void PostGameEvent(TGameEvent event, bool force) {
  // force skips only this check: a forced delayed event is still queued, even beside a pending one
  // of the same name.
  if (!force) {
    if (DoneGameEvents().Contains(event.mName) || IsGameEventPending(event.mName)) {
      Tell(event, force, TGameEventOutcome::kIgnored);
      return;
    }
  }
  if (event.mDelay != 0) {
    PendingGameEvents().Append(event);
    Tell(event, force, TGameEventOutcome::kQueued);
    return;
  }
  if (gDispatcher) {
    // The watcher hears of the dispatch before the dispatcher runs.
    Tell(event, force, TGameEventOutcome::kDispatched);
    std::string name = event.mName;
    gDispatcher->DispatchGameEvent(event, std::move(name));
    return;
  }
  Tell(event, force, TGameEventOutcome::kDropped);
}

void ClearGameEvents() {
  PendingGameEvents().Clear();
  DoneGameEvents().Clear();
}

TGameEventDispatcher* GetGameEventDispatcher() { return gDispatcher; }
void SetGameEventDispatcher(TGameEventDispatcher* dispatcher) { gDispatcher = dispatcher; }
TGameEventWatcher* GetGameEventWatcher() { return gWatcher; }
void SetGameEventWatcher(TGameEventWatcher* watcher) { gWatcher = watcher; }
