// Game events: named records through which the scene layer announces what a game shell around
// its rooms must act on (open a dialog, run a minigame, close a pocket, go back, find a tool).
// Posting hands an event at once to the shell's dispatcher, or, when it carries a delay,
// appends it to the process-wide list of pending events. A name on the done list, or already
// pending, is not posted again unless forced. Nothing in the engine sets a dispatcher, marks
// events done or takes pending events off the list: that is the shell's part.
//
// Both lists keep an index of their names beside them, changed by their own operations only, so
// a post, a look-up or a take by name costs the same whatever the lists hold.
//
// Time stamps come from the engine's clock (app/platform/Clock.h).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct TGameEvent {
  std::string mName;
  int32_t mNumber = -1;  // carried along; nothing reads it
  std::string mParams[3];
  int64_t mValue = 0;   // carried along
  int32_t mCount = 0;   // carried along
  uint32_t mTicks = 0;  // creation time, milliseconds of the engine's clock
  uint32_t mDelay = 0;  // milliseconds; 0 dispatches at once
  int32_t mFlag = 0;    // carried along
};

// The shell's receiver of undelayed events (a copy of the record and of its name).
class TGameEventDispatcher {
 public:
  virtual ~TGameEventDispatcher() = default;
  virtual void DispatchGameEvent(TGameEvent event, std::string name) = 0;
};

// What became of a post; told to the watcher below.
enum class TGameEventOutcome {
  kIgnored,     // done or already pending, not forced
  kQueued,      // appended to the pending list
  kDispatched,  // handed to the dispatcher
  kDropped      // undelayed without a dispatcher
};

// Sees every post (the room player prints them); not part of the game.
class TGameEventWatcher {
 public:
  virtual ~TGameEventWatcher() = default;
  virtual void OnGameEventPosted(const TGameEvent& event, bool force, TGameEventOutcome outcome) = 0;
};

// A new record: the name, number -1, first parameter param, ticks = the clock now, the delay.
TGameEvent MakeGameEvent(const std::string& name, uint32_t delay, const std::string& param = std::string());
void PostGameEvent(TGameEvent event, bool force);
// True when a pending record has exactly this name (byte for byte).
bool IsGameEventPending(const std::string& name);
// Empties both lists (at exit, and between tests).
void ClearGameEvents();

// The names that count as done, in the order they were added (a name may be added twice).
class TDoneGameEvents {
 public:
  void Add(const std::string& name);
  bool Contains(const std::string& name) const { return mIndex.count(name) != 0; }
  size_t size() const { return mNames.size(); }
  bool empty() const { return mNames.empty(); }
  const std::string& operator[](size_t i) const { return mNames[i]; }
  std::vector<std::string>::const_iterator begin() const { return mNames.begin(); }
  std::vector<std::string>::const_iterator end() const { return mNames.end(); }
  // Empties the list and frees its memory.
  void Clear();

 private:
  std::vector<std::string> mNames;
  std::unordered_set<std::string> mIndex;
};

// The pending records, in posting order.
class TPendingGameEvents {
 public:
  void Append(const TGameEvent& event);
  // True when a record has exactly this name (byte for byte).
  bool Contains(const std::string& name) const { return mByName.count(name) != 0; }
  // Takes off the first record of that name, in posting order, whose delay has run out at now
  // (now - ticks >= delay, in the clock's wrapping milliseconds). False when none has.
  bool TakeDue(const std::string& name, uint32_t now);
  size_t size() const { return mEvents.size(); }
  bool empty() const { return mEvents.empty(); }
  const TGameEvent& operator[](size_t i) const { return mEvents[i]; }
  std::vector<TGameEvent>::const_iterator begin() const { return mEvents.begin(); }
  std::vector<TGameEvent>::const_iterator end() const { return mEvents.end(); }
  // Empties the list and frees its memory.
  void Clear();

 private:
  std::vector<TGameEvent> mEvents;
  // The posting number of each record, beside it: increasing, so a record is found by its number
  // with a binary search.
  std::vector<uint64_t> mNumbers;
  // Each pending name's posting numbers, oldest first; a name with none has no entry.
  std::unordered_map<std::string, std::vector<uint64_t>> mByName;
  uint64_t mNextNumber = 0;
};

// The process-wide lists.
TDoneGameEvents& DoneGameEvents();
TPendingGameEvents& PendingGameEvents();

// Null unless a shell sets one; not owned.
TGameEventDispatcher* GetGameEventDispatcher();
void SetGameEventDispatcher(TGameEventDispatcher* dispatcher);
// Null unless set; not owned.
TGameEventWatcher* GetGameEventWatcher();
void SetGameEventWatcher(TGameEventWatcher* watcher);
