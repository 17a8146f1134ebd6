/*
 * A new object has time 7 and type 67. Loaded from a description, it has time 9 unless "time" is
 * given, and "id" becomes its name.
 */
#include "scene/TDoubleScoreObject.h"

#include <gtest/gtest.h>

#include "TObjectTestSupport.h"

TEST(TDoubleScoreObjectTest, TimeBeforeAndAfterTheDescription) {
  TDoubleScoreObject fresh;
  EXPECT_EQ(fresh.mTime, 7.0f);
  EXPECT_EQ(fresh.GetType(), 67);
  EXPECT_EQ(scenetest::LoadObject<TDoubleScoreObject>("<object/>")->mTime, 9.0f);
  auto two = scenetest::LoadObject<TDoubleScoreObject>("<object time='2' id='d'/>");
  EXPECT_EQ(two->mTime, 2.0f);
  EXPECT_EQ(two->GetName(), "d");
}
