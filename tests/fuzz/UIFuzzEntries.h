// The fuzz entry point of the UI description files. libFuzzer drives it from
// fuzz_uidescription.cpp (-DVENDIRA_FUZZ=ON, clang only), and the replay test
// (tests/widgets/UIFuzzReplayTest.cpp) runs it on the description fixtures, the game's own
// description files and damaged copies of them in every normal test run. It must return in
// bounded time and memory whatever the bytes are.
//
// It works in the current folder: the bytes become "assets/uifuzz.xml"; they are read as the
// shared descriptions and as a window's own file, every description is looked up as every
// class, and a classic window and a fly window are built from the file, shown, updated, drawn
// (when a renderer is set), clicked through and closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "widgets/TClassicWindow.h"
#include "widgets/TFlyWindow.h"
#include "widgets/TSimpleTextImage.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIMyButton.h"
#include "widgets/TUIWidgetBoxes.h"
#include "widgets/TUIWindowBoxes.h"

inline void FuzzUIDescriptionFile(const uint8_t* data, size_t size) {
  {
    std::ofstream out("assets/uifuzz.xml", std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  // As the shared descriptions, so a window file sees its styles too.
  InterfaceUIInfo.LoadFile("uifuzz.xml");
  {
    TUIInfoHolder holder;
    holder.LoadFile("uifuzz.xml");
    for (TUIBaseBox* box : holder.mBoxes) {
      FindBoxAs<TUIMyButton>(holder, box->mName, "button");
      FindBoxAs<TUIImageText>(holder, box->mName, "imagetext");
      FindBoxAs<TUITutorial>(holder, box->mName, "tutorial");
      FindBoxAs<TUIFlyWindow>(holder, box->mName, "flywindow");
    }
  }
  {
    TClassicWindow window("uifuzz.xml", true);
    window.Show();
    for (int i = 0; i < 4; ++i) window.Update(0.25f);
    window.Draw();
    window.SetCenter(100, 100);
    window.Hide();
    window.Update(0.25f);
    window.Close(1);
  }
  {
    TFlyWindow window(nullptr, true, "uifuzz.xml");
    window.Show();
    for (int i = 0; i < 8; ++i) window.Update(0.25f);
    window.Draw();
    // Every button of the window answers once; the rest of the clicks are ignored.
    for (size_t i = 0; i < window.mChildren.size(); ++i)
      if (window.mChildren[i]->GetType() == kWindowButton)
        window.OnButtonClick(-1, nullptr, window.mChildren[i]->mId, nullptr);
    window.Close(2);
    for (int i = 0; i < 8; ++i) window.Update(0.25f);
    window.Draw();
  }
  InterfaceUIInfo.Clear();
}
