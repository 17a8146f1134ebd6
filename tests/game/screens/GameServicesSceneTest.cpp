// The scene layer's factories and services around the game's start-up (made at the factories'
// step, each only when it does not exist yet) and shutdown (deleted, lists emptied).
#include <gtest/gtest.h>

#include "game/TUserInfo.h"
#include "game/screens/GameServices.h"
#include "scene/SceneServices.h"
#include "scene/TObject.h"
#include "scene/TObjectFactory.h"
#include "scene/TRoom.h"
#include "scene/TTool.h"
#include "support/TestFolders.h"

class GameServicesSceneTest : public TestFolders {};

TEST_F(GameServicesSceneTest, StartUpMakesTheFactoriesAndShutdownDeletesThem) {
  TGameServices services;
  services.DeleteSceneFactories();
  EXPECT_EQ(FindObjectFactory(), nullptr);
  // A room factory asked for before start-up is kept by it.
  TRoomFactory* early = GetRoomFactory();
  services.CreateSceneFactories();
  EXPECT_EQ(GetRoomFactory(), early);
  ASSERT_NE(FindObjectFactory(), nullptr);
  // The object kinds are registered with the factory.
  EXPECT_TRUE(FindObjectFactory()->IsRegistered("hidden"));
  EXPECT_TRUE(FindObjectFactory()->IsRegistered("cloud"));
  std::unique_ptr<TRoom> room(GetRoomFactory()->Create(0, 0));
  EXPECT_NE(room, nullptr);

  // The player's profile receives the scene's flags.
  ASSERT_NE(GetSceneProfile(), nullptr);
  TUserInfo* profile = GetUserInfo();
  const size_t flags = profile->mFlags.size();
  SceneAddFlag("quest", "started");
  EXPECT_TRUE(profile->HasFlagValue("quest", "started"));
  EXPECT_TRUE(SceneHasFlag("quest", "started"));

  GlobalTools().Append(new TTool());
  services.DeleteSceneFactories();
  EXPECT_EQ(FindObjectFactory(), nullptr);
  EXPECT_EQ(GetSceneProfile(), nullptr);
  EXPECT_TRUE(GlobalTools().Empty());
  SceneAddFlag("quest", "later");  // no profile: nothing, no crash
  EXPECT_FALSE(profile->HasFlagValue("quest", "later"));
  profile->mFlags.resize(flags);  // the profile outlives the test
}
