/*
 * Backs the tutorial profile interface with the player profile that PeekUserInfo returns, and
 * hands out one shared instance.
 */
#include "game/screens/GameTutorialProfile.h"

#include <string>

#include "game/TUserInfo.h"
#include "widgets/TMyTutorialWindow.h"

namespace {

class TGameTutorialProfile : public TTutorialProfile {
 public:
  bool HasFlag(const std::string& category, const std::string& name) override {
    TUserInfo* profile = PeekUserInfo();
    // Before any profile exists, every flag reads as unset, and AddFlag drops the write in the
    // same way.
    return profile && profile->HasFlagValue(category, name);
  }
  void AddFlag(const std::string& category, const std::string& name) override {
    if (TUserInfo* profile = PeekUserInfo()) profile->AddFlag(category, name);
  }
};

}  // namespace

TTutorialProfile* GetGameTutorialProfile() {
  static TGameTutorialProfile sProfile;
  return &sProfile;
}
