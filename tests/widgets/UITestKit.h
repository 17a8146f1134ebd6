// Shared set-up of the UI description and window tests: private folders and a software
// renderer, the description fixtures of tests/fixtures/ui copied into the test's "assets/ui/",
// recorded widget sounds and cursors, and nothing left behind in the global holder, the font
// registry, the term table or the window manager.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/TTermTable.h"
#include "graphics/fonts/TFontRegistry.h"
#include "support/GraphicsTest.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/WidgetServices.h"

class UITest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    InterfaceUIInfo.Clear();
    SetWidgetSoundHook([this](const std::string& name) { mSounds.push_back(name); });
    SetWidgetCursorHook(
        [this](const std::string& name) { mCursors.push_back(name.empty() ? "default" : name); });
  }
  void TearDown() override {
    delete TMyWindowManager::InstanceIfExists();
    InterfaceUIInfo.Clear();
    SetWidgetSoundHook(nullptr);
    SetWidgetCursorHook(nullptr);
    DeleteFontRegistry();
    DeleteTermTable(false);
    GraphicsTest::TearDown();
  }

  static std::string SourceFile(const std::string& relative) {
    const char* source = std::getenv("VENDIRA_SOURCE_DIR");
    return source ? ReadFileBytes(std::string(source) + "/" + relative) : std::string();
  }
  // Copies tests/fixtures/ui/<name> to assets/ui/<as> (the same name when as is empty).
  void UseFixture(const std::string& name, const std::string& as = std::string()) {
    std::string bytes = SourceFile("tests/fixtures/ui/" + name);
    ASSERT_FALSE(bytes.empty()) << name;
    WriteText("assets/ui/" + (as.empty() ? name : as), bytes);
  }
  // Copies a file of the game's own assets into the test's assets.
  void UseAsset(const std::string& relative) {
    std::string bytes = SourceFile("assets/" + relative);
    ASSERT_FALSE(bytes.empty()) << relative;
    WriteText("assets/" + relative, bytes);
  }
  // Loads a fixture into mHolder.
  void LoadFixture(const std::string& name) {
    UseFixture(name);
    ASSERT_TRUE(mHolder.LoadFile("ui/" + name));
  }
  template <class T>
  T* Box(const std::string& name) {
    TUIBaseBox* box = mHolder.FindBox(name);
    EXPECT_NE(box, nullptr) << name;
    T* typed = dynamic_cast<T*>(box);
    EXPECT_TRUE(box == nullptr || typed != nullptr) << name << " has another class";
    return typed;
  }
  std::string LogText() { return ReadText(UserFolder() + "/log.txt"); }

  TUIInfoHolder mHolder;
  std::vector<std::string> mSounds;
  std::vector<std::string> mCursors;
};
