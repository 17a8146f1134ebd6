// A fixture for widget tests: private folders, a software renderer to draw into, a fresh window
// manager with one screen on its stack, and the sounds and cursors the widgets ask for written
// down in order. Pointer and key events go in as the frame loop's input records, routed as the
// frame loop routes them, into the window manager's own event handling.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DisplayState.h"
#include "app/EngineServices.h"
#include "app/FrameLoop.h"
#include "app/TInputEvent.h"
#include "app/Utf16.h"
#include "graphics/RenderContext.h"
#include "graphics/TGameCursors.h"
#include "graphics/fonts/TFontRegistry.h"
#include "support/SoftwareRenderer.h"
#include "support/TestFolders.h"
#include "widgets/TMyWindow.h"
#include "widgets/TMyWindowManager.h"
#include "widgets/WidgetServices.h"

// Hands the frame loop's records to the window manager and keeps the pointer in the cursor set,
// as the game's services do.
class WindowManagerServices : public TEngineServices {
 public:
  void HandleEvent(const TInputEvent& event) override {
    TInputEvent copy = event;
    TMyWindowManager::Instance()->HandleEvent(&copy);
  }
  void SetPointerInside(bool inside) override { GetGameCursors()->mInside = inside; }
  void SetPointerPosition(int x, int y) override {
    GetGameCursors()->mPointerX = x;
    GetGameCursors()->mPointerY = y;
  }
  bool IsCustomCursorMode() override { return GetGameCursors()->mCustom; }
};

inline std::string JoinWords(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& s : items) all += (all.empty() ? "" : " ") + s;
  return all;
}

class WidgetTest : public TestFolders {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  void SetUp() override {
    TestFolders::SetUp();
    mTarget = std::make_unique<SoftwareRenderer>(kWidth, kHeight);
    ASSERT_NE(mTarget->Get(), nullptr) << SDL_GetError();
    SetSdlRenderer(mTarget->Get());
    ResetDisplayState();
    SetRendererDrawOrigin(0, 0);
    SetWidgetSoundHook([this](const std::string& name) { mSounds.push_back(name); });
    SetWidgetCursorHook(
        [this](const std::string& name) { mCursors.push_back(name.empty() ? "default" : name); });
    SetEngineServices(&mServices);
    mManager = TMyWindowManager::Instance();
    mScreen = new TMyWindow();
    mScreen->mName = "screen";
    mScreen->SetRect(0, 0, kWidth, kHeight);
    mManager->ShowWindow(mScreen, false, 0);
  }
  void TearDown() override {
    delete TMyWindowManager::InstanceIfExists();
    SetEngineServices(nullptr);
    SetWidgetSoundHook(nullptr);
    SetWidgetCursorHook(nullptr);
    DeleteGameCursors();
    DeleteFontRegistry();
    SetSdlRenderer(nullptr);
    SetRendererDrawOrigin(0, 0);
    ResetDisplayState();
    mTarget.reset();
    TestFolders::TearDown();
  }

  void Send(int type, int p1, int x = 0, int y = 0) {
    TInputEvent e;
    e.type = type;
    e.p1 = p1;
    e.x = x;
    e.y = y;
    ASSERT_TRUE(DispatchInputEvent(e));
  }
  void Move(int x, int y) { Send(kInputMouseMove, 0, x, y); }
  void Drag(int x, int y) { Send(kInputMouseMove, 1, x, y); }
  void Down(int x, int y) { Send(kInputLeftDown, 1, x, y); }
  void Up(int x, int y) { Send(kInputLeftUp, 1, x, y); }
  // The pointer arrives, presses and lets go at one point.
  void Click(int x, int y) {
    Move(x, y);
    Down(x, y);
    Up(x, y);
  }
  void Key(int keyCode) {
    Send(kInputKeyDown, keyCode);
    Send(kInputKeyUp, keyCode);
  }
  // Typed text as SDL's text events give it to the frame loop: UTF-8, one record per unit.
  void Type(const std::string& utf8) {
    for (wchar_t unit : Utf8ToUtf16(utf8)) Send(kInputTextInput, static_cast<int>(unit));
  }

  // A font of the registry under that id in which every character listed is 10 wide: the
  // ASCII letters and digits, the space and the basic Cyrillic letters.
  void InstallFixedFont(const std::string& id) {
    SDL_Surface* s = MakeRgbaSurface(8, 8, TestRgba{255, 255, 255, 255});
    std::filesystem::create_directories(mWork / "assets" / "fonts");
    ASSERT_TRUE(SaveSurfacePng(s, (mWork / "assets" / "fonts" / "fixed.png").string()));
    SDL_FreeSurface(s);
    std::wstring chars, widths;
    auto add = [&](wchar_t c) {
      chars += L" '";
      chars += c;
      chars += L"'";
      widths += L" 10";
    };
    for (wchar_t c = L'a'; c <= L'z'; ++c) add(c);
    for (wchar_t c = L'A'; c <= L'Z'; ++c) add(c);
    for (wchar_t c = L'0'; c <= L'9'; ++c) add(c);
    add(L' ');
    for (wchar_t c = 0x410; c <= 0x44F; ++c) add(c);
    const std::wstring text = L"CreateLayer L; LayerSetImage L 'fixed.png'; LayerSetCharWidths L (" + chars +
                              L") (" + widths + L")";
    std::string bytes = "\xFF\xFE";  // UTF-16 little endian
    for (wchar_t c : text) {
      bytes += static_cast<char>(c & 0xFF);
      bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    WriteText("assets/fonts/fixed.txt", bytes);
    WriteText("assets/fonts.xml", "<fonts><font id='" + id + "' name='fonts/fixed.txt'/></fonts>");
    LoadFontRegistry("fonts.xml");
  }

  void WriteImage(const std::string& relativeName, SDL_Surface* surface) {
    std::string path = (mWork / "assets" / relativeName).string();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(SaveSurfacePng(surface, path)) << SDL_GetError();
  }
  void WriteSolidImage(const std::string& relativeName, int w, int h, TestRgba fill) {
    SDL_Surface* s = MakeRgbaSurface(w, h, fill);
    WriteImage(relativeName, s);
    SDL_FreeSurface(s);
  }
  // Rows of the given height, one colour each, top to bottom.
  void WriteStripes(const std::string& relativeName, int w, int rowHeight,
                    const std::vector<TestRgba>& rows) {
    SDL_Surface* s = MakeRgbaSurface(w, rowHeight * static_cast<int>(rows.size()), TestRgba{});
    for (size_t r = 0; r < rows.size(); ++r)
      for (int y = 0; y < rowHeight; ++y)
        for (int x = 0; x < w; ++x) PutRgba(s, x, static_cast<int>(r) * rowHeight + y, rows[r]);
    WriteImage(relativeName, s);
    SDL_FreeSurface(s);
  }

  void DrawAll() {
    mTarget->Clear(0, 0, 0, 255);
    mManager->Draw();
  }
  TestRgba Pixel(int x, int y) { return mTarget->PixelAt(x, y); }
  std::string Sounds() const { return JoinWords(mSounds); }
  std::string Cursors() const { return JoinWords(mCursors); }

  std::unique_ptr<SoftwareRenderer> mTarget;
  WindowManagerServices mServices;
  TMyWindowManager* mManager = nullptr;
  TMyWindow* mScreen = nullptr;  // owned by the manager
  std::vector<std::string> mSounds;
  std::vector<std::string> mCursors;
};
