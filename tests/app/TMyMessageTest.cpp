/*
 * Tests the message manager: listeners register for a name with AddListener, PostMessage queues a
 * named message with a delay, and Update delivers the messages that are due. Each Listener records
 * "listener:message" in the journal that gJournal points at, so each test checks the delivery
 * order as a list of strings. TearDown deletes the manager so the next GetMessageManager call
 * starts with an empty one. It also clears the global pointer, so a listener called after the test
 * records nothing.
 */
#include "app/TMyMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/EngineServices.h"

namespace {

// Points at the running test's journal and is null outside a test, when OnMessage records nothing.
std::vector<std::string>* gJournal = nullptr;

class Listener : public TMyMessageListener {
 public:
  explicit Listener(std::string name) : mName(std::move(name)) {}
  void OnMessage(SharedPtr<TMyMessage> message) override {
    if (gJournal) gJournal->push_back(mName + ":" + message->GetName());
    // The hook runs after the journal line, so anything it posts or removes shows up after this
    // listener's own entry.
    if (onMessage) onMessage(message);
  }
  std::string GetListenerName() override { return mName; }
  std::string mName;
  std::function<void(const SharedPtr<TMyMessage>&)> onMessage;
};

class TMyMessageTest : public ::testing::Test {
 protected:
  void SetUp() override { gJournal = &mJournal; }
  void TearDown() override {
    DeleteMessageManager();
    gJournal = nullptr;
  }
  std::vector<std::string> mJournal;
};

}  // namespace

TEST_F(TMyMessageTest, DelayRunsDownAcrossUpdates) {
  Listener l1("L1");
  GetMessageManager()->AddListener(&l1, "M1");
  EXPECT_TRUE(PostMessage("M1", 0.5f));
  // Of the 0.5 delay, 0.2 is left after this update, so nothing is due yet; the second 0.3 takes
  // it past zero.
  GetMessageManager()->Update(0.3f);
  EXPECT_TRUE(mJournal.empty());
  GetMessageManager()->Update(0.3f);
  EXPECT_EQ(mJournal, (std::vector<std::string>{"L1:M1"}));
  EXPECT_TRUE(GetMessageManager()->mPending.empty());
}

TEST_F(TMyMessageTest, RefusedPostsAndUnheardMessages) {
  Listener l1("L1");
  GetMessageManager()->AddListener(&l1, "M1");
  EXPECT_FALSE(PostMessage("", 0.0f));
  EXPECT_TRUE(PostMessage("M1", 0.1f));
  EXPECT_FALSE(PostMessage("M1", 0.0f));  // already pending
  // A name with no listeners is still accepted, and Update later drops it without delivering it.
  EXPECT_TRUE(PostMessage("nobody", 0.0f));
  EXPECT_FALSE(GetMessageManager()->AddListener(&l1, ""));
  GetMessageManager()->Update(0.2f);
  EXPECT_EQ(mJournal, (std::vector<std::string>{"L1:M1"}));
  EXPECT_TRUE(GetMessageManager()->mPending.empty());  // the unheard one is dropped
}

TEST_F(TMyMessageTest, PostingAndRegistrationOrder) {
  Listener l1("L1"), l2("L2");
  TMyMessageManager* m = GetMessageManager();
  m->AddListener(&l1, "M1");
  m->AddListener(&l2, "M1");
  m->AddListener(&l1, "M1");  // no second registration
  m->AddListener(&l1, "M2");
  m->AddListener(&l2, "M3");
  PostMessage("M1", 0.0f);
  PostMessage("M2", 1.0f);
  PostMessage("M3", 0.0f);
  // M2's 1.0 delay outlasts this 0.1 step, so only M1 (to L1 and then L2, in registration order)
  // and M3 arrive, and M2 stays pending.
  m->Update(0.1f);
  EXPECT_EQ(mJournal, (std::vector<std::string>{"L1:M1", "L2:M1", "L2:M3"}));
  ASSERT_EQ(m->mPending.size(), 1u);
  EXPECT_EQ(m->mPending[0]->GetName(), "M2");
}

TEST_F(TMyMessageTest, MessagePostedDuringDeliveryArrivesInTheSamePass) {
  Listener l1("L1"), l2("L2");
  l1.onMessage = [](const SharedPtr<TMyMessage>&) {
    EXPECT_TRUE(PostMessage("M2", 0.0f));
    EXPECT_FALSE(PostMessage("M1", 0.0f));  // still pending while it is delivered
  };
  GetMessageManager()->AddListener(&l1, "M1");
  GetMessageManager()->AddListener(&l2, "M2");
  PostMessage("M1", 0.0f);
  // L2:M2 in the journal shows that a message posted inside L1's handler is delivered by this same
  // Update.
  GetMessageManager()->Update(0.016f);
  EXPECT_EQ(mJournal, (std::vector<std::string>{"L1:M1", "L2:M2"}));
}

TEST_F(TMyMessageTest, DestroyedListenerLeavesItsGroupsAndEmptyGroupsGo) {
  TMyMessageManager* m = GetMessageManager();
  Listener keep("keep");
  auto gone = std::make_unique<Listener>("gone");
  m->AddListener(gone.get(), "A");
  m->AddListener(gone.get(), "B");
  m->AddListener(&keep, "B");
  // Destroying the listener takes it out of A and B; A is left empty and goes, so only B remains.
  gone.reset();
  ASSERT_EQ(m->mGroups.size(), 1u);
  EXPECT_EQ(m->mGroups[0]->mName, "B");
  m->AddListener(&keep, "A");  // a new group, at the end
  ASSERT_EQ(m->mGroups.size(), 2u);
  EXPECT_EQ(m->mGroups[1]->mName, "A");
}

TEST_F(TMyMessageTest, UnregisteringDuringDeliveryStillReceivesButDestroyedDoesNot) {
  auto first = std::make_unique<Listener>("first");
  auto second = std::make_unique<Listener>("second");
  Listener third("third");
  Listener* secondRaw = second.get();
  // The first listener unregisters the third and destroys the second while M1 is delivered.
  first->onMessage = [&](const SharedPtr<TMyMessage>&) {
    GetMessageManager()->RemoveListener(&third);
    // second is destroyed before its turn and is not called, while third, only unregistered, is
    // still called in this pass.
    second.reset();
  };
  TMyMessageManager* m = GetMessageManager();
  m->AddListener(first.get(), "M1");
  m->AddListener(secondRaw, "M1");
  m->AddListener(&third, "M1");
  PostMessage("M1", 0.0f);
  m->Update(0.0f);
  EXPECT_EQ(mJournal, (std::vector<std::string>{"first:M1", "third:M1"}));
}

TEST_F(TMyMessageTest, NegativeDelayIsDueInsteadOfBlockingItsName) {
  Listener l1("L1");
  GetMessageManager()->AddListener(&l1, "M1");
  // A negative delay counts as already due, and once it is delivered the name can be posted again.
  EXPECT_TRUE(PostMessage("M1", -1.0f));
  GetMessageManager()->Update(0.016f);
  EXPECT_EQ(mJournal, (std::vector<std::string>{"L1:M1"}));
  EXPECT_TRUE(PostMessage("M1", 0.0f));
}

TEST_F(TMyMessageTest, ListenerOutlivingTheManagerAndNoManagerAfterShutdown) {
  {
    Listener late("late");
    GetMessageManager()->AddListener(&late, "M1");
    PostMessage("M1", 1.0f);
    // l is still registered when the manager goes; its destructor at the end of the block must not
    // create a new one.
    DeleteMessageManager();
    EXPECT_EQ(FindMessageManager(), nullptr);
  }  // its destructor finds no manager and creates none
  EXPECT_EQ(FindMessageManager(), nullptr);
  // While shutting down, GetMessageManager gives null and posts fail; the flag is cleared
  // afterwards so later tests get a manager.
  SetShuttingDown(true);
  EXPECT_EQ(GetMessageManager(), nullptr);
  EXPECT_FALSE(PostMessage("M1", 0.0f));
  SetShuttingDown(false);
}
