/*
 * Exercises the simple-object list helpers. UpdateSimpleObjects updates every object and drops the
 * ones that finish. A TRotationEffect turns its target's angle over a time, then tells its
 * listener by name and posts its done message. FindSimpleObject returns the first object with a
 * given name. The list also has to stay consistent when an object's Update deletes another entry.
 */
#include "scene/TSimpleObject.h"

#include <gtest/gtest.h>

#include "app/TMyMessage.h"
#include "graphics/DrawObject.h"
#include "scene/TRotationEffect.h"

namespace {

// Keeps the names passed to OnRotationDone, in the order they arrive.
class Recorder : public TRotationEffectListener {
 public:
  void OnRotationDone(const std::string& name) override { done.push_back(name); }
  std::vector<std::string> done;
};

// A time of 0 sets the final angle of 1.5 on the first update, reports "turn" and takes the effect
// out of the list.
TEST(TSimpleObjectTest, RotationWithTimeZeroFinishesAndGoesInOneUpdate) {
  DrawObject target;
  target.SetAngle(0.5f);
  Recorder recorder;
  TSimpleObjectList list;
  list.push_back(new TRotationEffect(&target, "turn", &recorder, 1.5f, 0.0f));
  UpdateSimpleObjects(list, 0.016f);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(recorder.done, (std::vector<std::string>{"turn"}));
  EXPECT_EQ(target.GetAngle(), 1.5f);
}

// Final angle 1 over 1 s: after 0.5 s the angle is 0.5 and the effect stays; the next 0.5 s
// finishes it.
TEST(TSimpleObjectTest, RotationTurnsOverItsTimeAndPostsItsMessage) {
  DrawObject target;
  Recorder recorder;
  TSimpleObjectList list;
  TRotationEffect* effect = new TRotationEffect(&target, "turn", &recorder, 1.0f, 1.0f);
  effect->mDoneMessage = "turned";
  list.push_back(effect);
  UpdateSimpleObjects(list, 0.5f);
  EXPECT_NEAR(target.GetAngle(), 0.5f, 1e-6f);
  EXPECT_EQ(list.size(), 1u);
  UpdateSimpleObjects(list, 0.5f);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(recorder.done.size(), 1u);
  // The done message is queued on the global message manager. Deleting the manager keeps the
  // queued message from reaching later tests.
  ASSERT_NE(GetMessageManager(), nullptr);
  ASSERT_EQ(GetMessageManager()->mPending.size(), 1u);
  EXPECT_EQ(GetMessageManager()->mPending[0]->GetName(), "turned");
  DeleteMessageManager();
}

// Takes another simple object out of the list (and deletes it) when it updates.
class Remover : public TSimpleObject {
 public:
  explicit Remover(TSimpleObjectList* list) : mList(list) {}
  // Deletes the last entry whenever it is not the only one, which removes an object that has not
  // been updated yet.
  void Update(float) override {
    updates++;
    if (mList->size() > 1) {
      TSimpleObject* other = mList->back();
      mList->pop_back();
      delete other;
    }
  }
  TSimpleObjectList* mList;
  int updates = 0;
};

// Two objects share a name: the lookup answers the first one in the list, and nullptr for an
// unknown name.
TEST(TSimpleObjectTest, ListsFindTheFirstAndSurviveChangesDuringUpdates) {
  TSimpleObjectList list;
  Remover* remover = new Remover(&list);
  remover->mName = "same";
  TSimpleObject* second = new TSimpleObject();
  second->mName = "same";
  list.push_back(remover);
  list.push_back(second);
  EXPECT_EQ(FindSimpleObject(list, "same"), remover);
  EXPECT_EQ(FindSimpleObject(list, "other"), nullptr);
  UpdateSimpleObjects(list, 0.1f);  // the second is gone before its turn
  EXPECT_EQ(list.size(), 1u);
  EXPECT_EQ(remover->updates, 1);
  // Deletes every object and leaves the list empty.
  DeleteSimpleObjects(list);
  EXPECT_TRUE(list.empty());
}

}  // namespace
