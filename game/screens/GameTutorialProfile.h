// The tutorial's view of the current player's profile: the steps already seen are flags of the
// category "IHelpShown". The profile is read where it stands and never made here: before a
// player's profile exists every step counts as unseen and nothing is recorded.
#pragma once

class TTutorialProfile;

TTutorialProfile* GetGameTutorialProfile();
