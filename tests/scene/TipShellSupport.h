// A hidden-object shell's profile (tips switched on) and tip panel, installed for one test; the
// game installs none.
#pragma once

#include "scene/HopaServices.h"
#include "scene/TRoomEffects.h"

struct TipShell {
  TipShell() {
    SetHopaUserInfo(&profile);
    SetTipPanel(&panel);
  }
  ~TipShell() {
    SetHopaUserInfo(nullptr);
    SetTipPanel(nullptr);
  }
  TipShell(const TipShell&) = delete;
  TipShell& operator=(const TipShell&) = delete;
  THopaBaseUserInfo profile;
  TTipPanel panel;
};
