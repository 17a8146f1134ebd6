// Scene tests through the room runner: a private working folder with "assets/", textures made
// on the spot, a room description in a string, a script, and the runner's printed lines.
//
//   class MyTest : public RoomTest {};
//   TEST_F(MyTest, ClickUnlocks) {
//     WriteSolidImage("textures/box.png", 40, 20, {255, 0, 0, 255});
//     ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
//                       <object id="box" name="box" x="100" y="50"/></Objects></room>)"), 0);
//     EXPECT_EQ(Run("click 110 55"), 0);
//     EXPECT_TRUE(HasLine("notice click box"));
//   }
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "roomrunner/RoomRunner.h"
#include "scene/SceneServices.h"
#include "support/SoftwareRenderer.h"
#include "support/TestFolders.h"

class RoomTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    SetSceneLogHook([this](const std::string& line) { mDebugLines.push_back(line); });
    mRunner = std::make_unique<TRoomRunner>();
  }
  void TearDown() override {
    mRunner.reset();
    SetSceneLogHook(nullptr);
    TestFolders::TearDown();
  }

  // Load, prepare and show the room; the runner's status (0, or 1 for no room).
  int Load(const std::string& xml) { return mRunner->LoadRoomText(xml, "room.xml"); }
  // Runs a script (one command a line); the runner's status, the complaint in mError.
  int Run(const std::string& script) { return mRunner->RunScript(script, &mError); }

  // Lines without their time stamps.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const std::string& line : mRunner->GetLines()) lines.push_back(line.substr(line.find(' ') + 1));
    return lines;
  }
  bool HasLine(const std::string& text) const {
    std::vector<std::string> lines = Lines();
    return std::find(lines.begin(), lines.end(), text) != lines.end();
  }
  // The lines (without time) that start with the prefix, in order.
  std::vector<std::string> LinesStarting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : Lines())
      if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
    return found;
  }
  bool HasDebugLine(const std::string& part) const {
    for (const std::string& line : mDebugLines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  void WriteSolidImage(const std::string& relativeName, int w, int h, TestRgba fill) {
    std::string path = (mWork / "assets" / relativeName).string();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    SDL_Surface* s = MakeRgbaSurface(w, h, fill);
    ASSERT_TRUE(SaveSurfacePng(s, path)) << SDL_GetError();
    SDL_FreeSurface(s);
  }

  TestRgba Pixel(int x, int y) {
    SDL_Color c = mRunner->PixelAt(x, y);
    TestRgba rgba;
    rgba.r = c.r, rgba.g = c.g, rgba.b = c.b, rgba.a = c.a;
    return rgba;
  }

  // The runner's whole frame as RGBA bytes, row after row (empty, with a failure, without one).
  std::vector<uint8_t> FrameBytes() {
    std::vector<uint8_t> pixels;
    SDL_Surface* shot = mRunner->Capture();
    EXPECT_NE(shot, nullptr);
    if (!shot) return pixels;
    for (int y = 0; y < shot->h; ++y) {
      const uint8_t* row = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch;
      pixels.insert(pixels.end(), row, row + shot->w * 4);
    }
    SDL_FreeSurface(shot);
    return pixels;
  }

  std::unique_ptr<TRoomRunner> mRunner;
  std::string mError;
  std::vector<std::string> mDebugLines;
};
