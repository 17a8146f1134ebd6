/*
 * Checks the loading of the shipped trajectories file, and that a missing file leaves the store
 * empty.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/screens/GameServices.h"
#include "graphics/TTrajectory.h"
#include "support/TestFolders.h"

class GameServicesTrajectoriesTest : public TestFolders {};

TEST_F(GameServicesTrajectoriesTest, StartUpLoadsTheSampleTrajectories) {
  // The shipped data is found through the source folder named in VENDIRA_SOURCE_DIR.
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  WriteText("assets/trajectories.dat", ReadFileBytes(std::string(source) + "/assets/trajectories.dat"));
  // The store is global, so it is emptied before and after the test.
  GetTrajectoryStore().Clear();
  TGameServices services;
  services.LoadTrajectories();
  ASSERT_NE(FindTrajectory("swoop"), nullptr);
  EXPECT_GT(FindTrajectory("swoop")->mLength, 0.0f);
  GetTrajectoryStore().Clear();
}

TEST_F(GameServicesTrajectoriesTest, MissingTrajectoriesFileLeavesTheStoreEmpty) {
  GetTrajectoryStore().Clear();
  TGameServices services;
  services.LoadTrajectories();
  EXPECT_EQ(GetTrajectoryStore().GetCount(), 0u);
}
