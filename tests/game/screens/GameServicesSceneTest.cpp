// The scene layer's factories and services around the game's start-up (made at the factories'
// step, each only when it does not exist yet) and shutdown (deleted, lists emptied).
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <vector>

#include "game/EffectHint.h"
#include "game/TUserInfo.h"
#include "game/screens/GameServices.h"
#include "scene/SceneServices.h"
#include "scene/TObject.h"
#include "scene/TObjectFactory.h"
#include "scene/TRoom.h"
#include "scene/TRoomHints.h"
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
  const std::vector<TUserFlag> flags = profile->GetFlags();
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
  profile->ReplaceFlags(flags);  // the profile outlives the test
}

TEST_F(GameServicesSceneTest, StartUpGivesTheRoomsTheGamesHintHighlight) {
  TGameServices services;
  SetHintEffectMaker(nullptr);
  services.CreateSceneFactories();
  TiXmlDocument document;
  document.Parse(R"(<room><Common name="hall"/><Objects>
      <object id="lock" x="100" y="100" w="40" h="40" hint_mod="show_hint" tools="key"/>
      <object id="drawer" x="310" y="150" w="20" h="20" tool="key" hint_mod="no_hint"/>
    </Objects><tools><tool id="key"/></tools></room>)");
  TRoom room;
  room.LoadRoot(document.RootElement());
  EXPECT_TRUE(room.ShowHint());
  auto* hint = dynamic_cast<EffectHint*>(room.mEffectA);
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->mTarget, room.FindObject("lock"));
  // The highlight ends by itself and the room lets it go.
  for (int i = 0; i < 600 && room.mEffectA; ++i) room.Update(1.0f / 60);
  EXPECT_EQ(room.mEffectA, nullptr);
  services.DeleteSceneFactories();
}
