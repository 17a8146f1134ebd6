/*
 * Tests an effector of type parent_signal that fades a child's alpha from 1 to 0 over one second.
 * When the fade ends, the signal goes to the target's parent and to the listener, and the child
 * hears nothing. A clone aimed at an object with no parent signals only its own listener.
 */
#include "scene/TParentSignalEffector.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/scene/TEffectorTestSupport.h"

TEST(TParentSignalEffectorTest, TheParentHearsTheEndNotTheChild) {
  SignalObject parent;
  SignalObject* child = new SignalObject();
  parent.AddChild(child);
  child->SetParentObject(&parent);
  RecordingEffectorListener listener;
  std::unique_ptr<TEffector> effector(LoadEffector(
      "<effector type='parent_signal' loop='1'><key id='o' time='0' value='1'/><key id='o' time='1' "
      "value='0'/></effector>"));
  effector->SetListener(&listener);
  effector->SetTarget(child);
  // Four steps of 0.25 s make exactly 1 s, which reaches the last key at time 1, so alpha ends at
  // 0.
  for (int i = 0; i < 4; ++i) effector->Update(0.25f);
  EXPECT_FLOAT_EQ(child->mAlpha, 0.0f);
  EXPECT_EQ(parent.mSignals, (std::vector<int32_t>{kEffTrackAlpha}));
  EXPECT_TRUE(child->mSignals.empty());
  EXPECT_EQ(listener.mSignals, (std::vector<int>{kEffTrackAlpha}));

  // A top object has no parent: only the listener hears it.
  SignalObject top;
  RecordingEffectorListener heard;
  std::unique_ptr<TEffector> again(effector->Clone());
  again->SetListener(&heard);
  again->SetTarget(&top);
  again->Start();
  for (int i = 0; i < 4; ++i) again->Update(0.25f);
  EXPECT_TRUE(top.mSignals.empty());
  EXPECT_EQ(heard.mSignals.size(), 1u);
}
