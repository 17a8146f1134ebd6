#include <gtest/gtest.h>

#include "game/TUserInfo.h"
#include "game/screens/GameTutorialProfile.h"
#include "widgets/TMyTutorialWindow.h"

TEST(GameTutorialProfileTest, StepsSeenAreFlagsOfTheCurrentProfile) {
  TTutorialProfile* profile = GetGameTutorialProfile();
  ASSERT_NE(profile, nullptr);
  // Before a profile exists nothing is seen, and nothing is recorded (or made). The profile
  // lives as long as the process: only a process of its own (as ctest runs each case) has none.
  if (!PeekUserInfo()) {
    EXPECT_FALSE(profile->HasFlag("IHelpShown", "TipOne"));
    profile->AddFlag("IHelpShown", "TipOne");
    EXPECT_EQ(PeekUserInfo(), nullptr);
  }

  TUserInfo* user = GetUserInfo();
  user->Reset();
  EXPECT_FALSE(profile->HasFlag("IHelpShown", "TipOne"));
  profile->AddFlag("IHelpShown", "TipOne");
  EXPECT_TRUE(user->HasFlagValue("IHelpShown", "TipOne"));
  EXPECT_TRUE(profile->HasFlag("IHelpShown", "TipOne"));
  EXPECT_FALSE(profile->HasFlag("IHelpShown", "TipTwo"));
  EXPECT_FALSE(profile->HasFlag("Other", "TipOne"));
  user->Reset();
}
