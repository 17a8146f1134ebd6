// Delayed named messages: any object posts a message by name with a delay in seconds; any
// TMyMessageListener registers for a name. The message manager counts pending delays down on
// every update and hands each due message to the listeners registered for its name, in
// registration order, then drops it. Messages and listener groups are shared through
// SharedPtr. Main thread only. Pending delays run down in both the frame's update and the
// window manager's update (which calls Update with its own elapsed time), so they run about
// twice as fast as wall time; room timings are written for that.
#pragma once

#include <string>
#include <vector>

#include "common/SharedPtr.h"

class TMyMessage {
 public:
  TMyMessage(std::string name, float delay) : mName(std::move(name)), mDelay(delay) {}
  virtual ~TMyMessage() = default;
  // Counts a positive delay down by dt (not below 0); due once nothing is left. A delay of 0
  // or below is due at the next pass.
  virtual bool IsDue(float dt);
  std::string GetName() const { return mName; }

  std::string mName;
  float mDelay;
};

class TMyMessageListener {
 public:
  // Unregisters from every group when the manager exists (it never creates one).
  virtual ~TMyMessageListener();
  // The listener owns the reference it is given.
  virtual void OnMessage(SharedPtr<TMyMessage> message) { (void)message; }
  virtual std::string GetListenerName() { return "unknown"; }
};

struct TMyMessageListenerGroup {
  std::string mName;
  std::vector<TMyMessageListener*> mListeners;  // registration order, not owned
};

class TMyMessageManager {
 public:
  ~TMyMessageManager();

  // False for an empty name or one already pending.
  bool AddMessage(SharedPtr<TMyMessage> message);
  // False for an empty name; registering twice changes nothing.
  bool AddListener(TMyMessageListener* listener, const std::string& name);
  // Removes the listener from every group; a group left empty goes away.
  void RemoveListener(TMyMessageListener* listener);
  SharedPtr<TMyMessageListenerGroup> FindGroup(const std::string& name) const;
  // Counts pending messages down and delivers the due ones in posting order. A message
  // posted during the pass is looked at later in the same pass.
  void Update(float dt);
  // Delivers to the group's listeners as they are when delivery starts.
  void Deliver(const SharedPtr<TMyMessageListenerGroup>& group, const SharedPtr<TMyMessage>& message);

  // A listener destroyed while a delivery runs is skipped by that delivery.
  void NoteListenerGone(TMyMessageListener* listener);

  std::vector<SharedPtr<TMyMessageListenerGroup>> mGroups;
  std::vector<SharedPtr<TMyMessage>> mPending;

 private:
  int mDeliveryDepth = 0;
  std::vector<TMyMessageListener*> mGoneDuringDelivery;
};

// The manager, created on first use (not once shutdown has begun: then null).
TMyMessageManager* GetMessageManager();
// The manager if it exists; never creates one.
TMyMessageManager* FindMessageManager();
void DeleteMessageManager();
// Posts a message; false when refused (empty or pending name, or after shutdown began).
bool PostMessage(const std::string& name, float delay);
