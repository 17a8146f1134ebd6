/*
 * Implements the delayed message queue and keeps the one manager in a file-local pointer.
 * PostMessage wraps a name and a delay in a shared TMyMessage, and AddMessage queues it. Update
 * counts the delays down and passes each due message to the group of the same name through
 * Deliver; a due message with no group is dropped unheard. A listener's destructor takes it out of
 * every group and, while a delivery runs, records it so that delivery skips it.
 * DeleteMessageManager clears the pointer before deleting, so listener destructors that run
 * afterwards do nothing.
 */
#include "app/TMyMessage.h"

#include <algorithm>

#include "app/EngineServices.h"

namespace {
TMyMessageManager* gMessageManager = nullptr;
}  // namespace

bool TMyMessage::IsDue(float dt) {
  if (mDelay > 0.0f) {
    mDelay -= dt;
    // The delay is clamped so it never goes negative: a delay of 0.3 after a dt of 0.5 becomes 0
    // and is due.
    if (mDelay < 0.0f) mDelay = 0.0f;
  }
  return mDelay <= 0.0f;
}

TMyMessageListener::~TMyMessageListener() {
  if (gMessageManager) {
    gMessageManager->RemoveListener(this);
    // RemoveListener changes only the groups; a Deliver already running loops over its own copy of
    // the list and still has to learn that this pointer is gone.
    gMessageManager->NoteListenerGone(this);
  }
}

TMyMessageManager::~TMyMessageManager() {
  mPending.clear();
  mGroups.clear();
}

bool TMyMessageManager::AddMessage(SharedPtr<TMyMessage> message) {
  if (!message || message->mName.empty()) return false;
  for (const auto& pending : mPending) {
    // A name can be pending only once: posting it again before it fires is refused and does not
    // restart its delay.
    if (pending->mName == message->mName) return false;
  }
  mPending.push_back(message);
  return true;
}

bool TMyMessageManager::AddListener(TMyMessageListener* listener, const std::string& name) {
  if (name.empty() || !listener) return false;
  if (SharedPtr<TMyMessageListenerGroup> group = FindGroup(name)) {
    auto& list = group->mListeners;
    if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
    return true;
  }
  auto* group = new TMyMessageListenerGroup();
  group->mName = name;
  group->mListeners.push_back(listener);
  mGroups.push_back(SharedPtr<TMyMessageListenerGroup>(group));
  return true;
}

void TMyMessageManager::RemoveListener(TMyMessageListener* listener) {
  for (size_t i = 0; i < mGroups.size();) {
    auto& list = mGroups[i]->mListeners;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    // i is not advanced after an erase, because the next group has moved into slot i.
    if (list.empty())
      mGroups.erase(mGroups.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
}

SharedPtr<TMyMessageListenerGroup> TMyMessageManager::FindGroup(const std::string& name) const {
  for (const auto& group : mGroups) {
    if (group->mName == name) return group;
  }
  return SharedPtr<TMyMessageListenerGroup>();
}

void TMyMessageManager::Update(float dt) {
  for (size_t i = 0; i < mPending.size();) {
    SharedPtr<TMyMessage> message = mPending[i];
    if (!message->IsDue(dt)) {
      ++i;
      continue;
    }
    if (SharedPtr<TMyMessageListenerGroup> group = FindGroup(message->mName)) Deliver(group, message);
    // Delivery only appends to the queue, so the message is still at its place; look it up
    // anyway rather than trust the index.
    auto it = std::find(mPending.begin(), mPending.end(), message);
    if (it != mPending.end()) mPending.erase(it);
  }
}

void TMyMessageManager::Deliver(const SharedPtr<TMyMessageListenerGroup>& group,
                                const SharedPtr<TMyMessage>& message) {
  // Works on a copy so that listeners registering or unregistering inside OnMessage do not disturb
  // this loop.
  const std::vector<TMyMessageListener*> listeners = group->mListeners;
  ++mDeliveryDepth;
  for (TMyMessageListener* listener : listeners) {
    if (std::find(mGoneDuringDelivery.begin(), mGoneDuringDelivery.end(), listener) !=
        mGoneDuringDelivery.end())
      continue;
    listener->OnMessage(message);
  }
  // The gone list is cleared only when the outermost delivery ends, since an outer delivery
  // started before a nested one may still be looping.
  if (--mDeliveryDepth == 0) mGoneDuringDelivery.clear();
}

void TMyMessageManager::NoteListenerGone(TMyMessageListener* listener) {
  if (mDeliveryDepth > 0) mGoneDuringDelivery.push_back(listener);
}

TMyMessageManager* GetMessageManager() {
  if (!gMessageManager && !IsShuttingDown()) gMessageManager = new TMyMessageManager();
  return gMessageManager;
}

TMyMessageManager* FindMessageManager() { return gMessageManager; }

void DeleteMessageManager() {
  TMyMessageManager* manager = gMessageManager;
  gMessageManager = nullptr;  // listener destructors run from here on find no manager
  delete manager;
}

bool PostMessage(const std::string& name, float delay) {
  TMyMessageManager* manager = GetMessageManager();
  if (!manager) return false;
  return manager->AddMessage(SharedPtr<TMyMessage>(new TMyMessage(name, delay)));
}
