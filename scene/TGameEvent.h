// Game events: named records through which the scene layer announces what a game shell around
// its rooms must act on (open a dialog, run a minigame, close a pocket, go back, find a tool).
// Posting hands an event at once to the shell's dispatcher, or, when it carries a delay,
// appends it to the process-wide list of pending events. A name on the done list, or already
// pending, is not posted again unless forced. Nothing in the engine sets a dispatcher, marks
// events done or takes pending events off the list: that is the shell's part.
//
// Time stamps come from the engine's clock (app/platform/Clock.h).
#pragma once

#include <cstdint>
#include <string>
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

// The process-wide lists.
std::vector<std::string>& DoneGameEvents();
std::vector<TGameEvent>& PendingGameEvents();

// Null unless a shell sets one; not owned.
TGameEventDispatcher* GetGameEventDispatcher();
void SetGameEventDispatcher(TGameEventDispatcher* dispatcher);
// Null unless set; not owned.
TGameEventWatcher* GetGameEventWatcher();
void SetGameEventWatcher(TGameEventWatcher* watcher);
