// The main menu's room: loaded, prepared, shown, updated and drawn with the menu, behind its
// buttons and mosaics; a missing or damaged "mainmenu.xml" leaves the menu as it is without it.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/EngineServices.h"
#include "app/sound/TSoundManager.h"
#include "game/screens/GameServices.h"
#include "game/screens/ScreenUnitKit.h"
#include "game/screens/TMainMenu.h"
#include "scene/SceneServices.h"
#include "scene/TEffector.h"
#include "scene/TObject.h"
#include "scene/TObjectFactory.h"
#include "widgets/TMyButton.h"
#include "game/screens/TOptionsWindow.h"
#include "scene/kinds/SceneKinds.h"
#include "support/HeldSoundOutput.h"

namespace {

class TMainMenuRoomTest : public ScreenUnitTest {
 protected:
  void SetUp() override {
    ScreenUnitTest::SetUp();
    gMainMenuFirstShow = true;
    SetEngineServices(&mServices);
    SetSceneSoundHook([this](const std::string& kind, const std::string& name) {
      mSceneSounds.push_back(kind + " " + name);
    });
  }
  void TearDown() override {
    SetSceneSoundHook(nullptr);
    SetEngineServices(nullptr);
    ScreenUnitTest::TearDown();
  }
  // A design-size target for the drawing checks; the menu must be made after it, so that its
  // textures belong to this renderer.
  void UseDesignSizeTarget() {
    mTarget = std::make_unique<SoftwareRenderer>(1366, 768);
    SetSdlRenderer(mTarget->Get());
  }
  TMainMenu* OpenMenu() {
    auto* menu = new TMainMenu();
    Show(menu);
    return menu;
  }
  // What the menu draws under its children: background, room, mosaics.
  std::vector<uint8_t> DrawMenu(TMainMenu* menu) {
    mTarget->Clear(0, 0, 0, 255);
    menu->DrawContent();
    mTarget->PixelAt(0, 0);  // flushes
    SDL_Surface* s = mTarget->Surface();
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels);
    return std::vector<uint8_t>(p, p + s->pitch * s->h);
  }
  int DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, SDL_Rect area) {
    SDL_Surface* s = mTarget->Surface();
    int count = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
      for (int x = area.x; x < area.x + area.w; ++x) {
        size_t at = static_cast<size_t>(y * s->pitch + x * 4);
        if (std::memcmp(&a[at], &b[at], 4) != 0) ++count;
      }
    return count;
  }

  TGameServices mServices;
  std::vector<std::string> mSceneSounds;
};

TEST_F(TMainMenuRoomTest, ShippedRoomIsShownWithTheMenuAndKeepsItsMusic) {
  TMainMenu* menu = OpenMenu();
  TRoom& room = menu->mRoom;
  EXPECT_EQ(room.mName, "mainmenu");
  EXPECT_TRUE(room.IsPrepared());
  EXPECT_TRUE(room.mOpen);
  EXPECT_EQ(room.mShowCount, 1);
  // The room has plain objects, a pulsing "hidden" object, keyed, random and shake effectors.
  ASSERT_NE(room.FindObject("star"), nullptr);
  EXPECT_NE(room.FindObject("brush"), nullptr);
  ASSERT_NE(room.FindObject("brush")->GetEffector(), nullptr);
  EXPECT_NE(room.FindObject("bucket")->GetEffector(), nullptr);
  EXPECT_NE(room.FindObject("pot")->GetEffector(), nullptr);
  // "StopPrevMusic" is off: showing the room leaves the menu's music alone.
  for (const std::string& s : mSceneSounds) EXPECT_NE(s, "stopallmusic ");
  Run(2.0f);
  EXPECT_EQ(room.mShowCount, 1);
}

TEST_F(TMainMenuRoomTest, TwoFramesOneSecondApartDifferInTheRoomsArea) {
  UseDesignSizeTarget();
  TMainMenu* menu = OpenMenu();
  Run(0.5f);
  std::vector<uint8_t> first = DrawMenu(menu);
  Run(1.0f);
  std::vector<uint8_t> second = DrawMenu(menu);
  // The strip under the easels, where the brush drifts, and the gap left of the buttons.
  EXPECT_GT(DifferingPixels(first, second, SDL_Rect{0, 700, 1366, 68}), 200);
  EXPECT_GT(DifferingPixels(first, second, SDL_Rect{460, 400, 125, 300}), 20);
  // The buttons' column and the mosaics are the menu's own: the room never draws over them.
  EXPECT_EQ(DifferingPixels(first, second, SDL_Rect{600, 300, 160, 40}), 0);
}

// A room's own sound list is made when the room is read, but preparing the room does not load
// it: the room's show sound, which only that list holds, plays nothing. Loading the room's
// resources loads the list, and unloading them frees it.
TEST_F(TMainMenuRoomTest, PreparingTheRoomLeavesItsOwnSoundsUnloadedAndSilent) {
  SetSceneSoundHook(nullptr);  // the real sound manager
  mServices.LoadSounds();      // the game's own lists, as at start-up
  WriteText("assets/mainmenu.xml", R"(<room><Common name="mainmenu" showsound="roomchime" StopPrevMusic="0"/>
      <sound id="roomchime" name="sounds/tip"/></room>)");
  TMainMenu* menu = OpenMenu();
  ASSERT_TRUE(menu->mRoom.IsPrepared());
  TSoundManager* sounds = GetSoundManager();
  ASSERT_NE(sounds, nullptr);
  SharedPtr<TSoundPlayList> list = sounds->GetSoundPlayList("mainmenu");
  ASSERT_TRUE(list);
  SharedPtr<TAlSoundInfo> chime = list->FindSound("roomchime");
  ASSERT_TRUE(chime);
  EXPECT_EQ(chime->mHandle, 0u);
  EXPECT_FALSE(sounds->IsSoundPlaying("roomchime"));
  Run(1.0f);
  EXPECT_EQ(chime->mHandle, 0u);
  EXPECT_FALSE(sounds->IsSoundPlaying("roomchime"));
  menu->mRoom.LoadResources(0);
  EXPECT_NE(chime->mHandle, 0u);
  menu->mRoom.UnloadResources();
  EXPECT_EQ(chime->mHandle, 0u);
}

// Releasing the room (its objects' textures, its pockets, its tools) leaves its own sound list as
// it is: loaded with the room's resources, the list stays loaded through a release and a new
// preparation, and the room's show sound is heard when it is shown again. Only unloading the
// resources frees it.
TEST_F(TMainMenuRoomTest, ReleasingTheRoomLeavesItsOwnSoundsLoaded) {
  SetSceneSoundHook(nullptr);  // the real sound manager
  mServices.LoadSounds();      // the game's own lists, as at start-up
  WriteText("assets/mainmenu.xml", R"(<room><Common name="mainmenu" showsound="roomchime" StopPrevMusic="0"/>
      <sound id="roomchime" name="sounds/tip"/></room>)");
  TMainMenu* menu = OpenMenu();
  TSoundManager* sounds = GetSoundManager();
  ASSERT_NE(sounds, nullptr);
  SharedPtr<TSoundPlayList> list = sounds->GetSoundPlayList("mainmenu");
  ASSERT_TRUE(list);
  SharedPtr<TAlSoundInfo> chime = list->FindSound("roomchime");
  ASSERT_TRUE(chime);
  menu->mRoom.LoadResources(0);
  ASSERT_NE(chime->mHandle, 0u);
  menu->mRoom.FreeObjectsResources();
  EXPECT_FALSE(menu->mRoom.IsPrepared());
  EXPECT_NE(chime->mHandle, 0u);
  menu->mRoom.LoadObjectsResources(0);
  menu->mRoom.Hide();
  {
    // Held still until it has been seen playing: the chime lasts a quarter of a second.
    HeldSoundOutput held;
    menu->mRoom.Show();
    EXPECT_TRUE(sounds->IsSoundPlaying("roomchime"));
  }
  menu->mRoom.UnloadResources();
  EXPECT_EQ(chime->mHandle, 0u);
}

// The shipped room's chime is in the game's own sound list, loaded at start-up: it rings there at
// its first delay, and the room makes no list of its own.
TEST_F(TMainMenuRoomTest, ShippedRoomRingsItsChimeThroughTheGamesSoundList) {
  SetSceneSoundHook(nullptr);  // the real sound manager
  mServices.CreateSceneFactories();
  mServices.LoadSounds();
  TMainMenu* menu = OpenMenu();
  TSoundManager* sounds = GetSoundManager();
  ASSERT_NE(sounds, nullptr);
  EXPECT_FALSE(sounds->GetSoundPlayList("mainmenu"));
  SharedPtr<TSoundPlayList> list = sounds->GetSoundPlayList("sound");
  ASSERT_TRUE(list);
  SharedPtr<TAlSoundInfo> chime = list->FindSound("menuchime");
  ASSERT_TRUE(chime);
  EXPECT_NE(chime->mHandle, 0u);
  {
    // Held still, a chime that has rung plays on, however long the frames after it take (it
    // lasts a quarter of a second).
    HeldSoundOutput held;
    EXPECT_FALSE(sounds->IsSoundPlaying("menuchime"));
    Run(7.1f);
    EXPECT_TRUE(sounds->IsSoundPlaying("menuchime"));
  }
  delete Windows()->CloseWindow(menu);
  mServices.DeleteSceneFactories();
}

TEST_F(TMainMenuRoomTest, CloudsEndWithoutAnEdgeBesideTheTitle) {
  UseDesignSizeTarget();
  // The sky as the background shows it without clouds.
  SDL_Surface* loaded = IMG_Load((mWork / "assets/textures/menu/back.png").string().c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* back = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(back, nullptr);
  auto sky = [back](int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(back->pixels) + y * back->pitch + x * 4;
    return TestRgba{p[0], p[1], p[2], p[3]};
  };
  auto near = [](TestRgba a, TestRgba b) {
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
  };
  // The object kinds the program registers at start-up, the clouds among them.
  mServices.CreateSceneFactories();
  TMainMenu* menu = OpenMenu();
  int cloudy = 0;
  int edges = 0;
  // Long enough for every cloud of both layers to pass the ends of both areas.
  for (int frame = 0; frame < 60; ++frame) {
    Run(0.75f);
    DrawMenu(menu);
    // The clouds' band (the star's glow below it reaches the left area's end on its own).
    for (int y = 0; y < 64; ++y) {
      // The last columns of the left area and the first of the right one show the sky.
      for (int x : {468, 469, 896, 897})
        if (!near(mTarget->PixelAt(x, y), sky(x, y))) ++edges;
      // Further out the clouds do show.
      for (int x : {200, 300, 1100, 1200})
        if (!near(mTarget->PixelAt(x, y), sky(x, y))) ++cloudy;
    }
  }
  SDL_FreeSurface(back);
  delete Windows()->CloseWindow(menu);
  mServices.DeleteSceneFactories();
  EXPECT_EQ(edges, 0);
  EXPECT_GT(cloudy, 100);
}

TEST_F(TMainMenuRoomTest, MissingOrDamagedRoomFileLeavesAnEmptyRoomAndAWorkingMenu) {
  const char* damaged[] = {nullptr, "<room><Common name=\"mainmenu\"><Objects>", "\x01\x02 not xml"};
  for (const char* contents : damaged) {
    std::filesystem::remove(mWork / "assets" / "mainmenu.xml");
    if (contents) WriteText("assets/mainmenu.xml", contents);
    TMainMenu* menu = OpenMenu();
    EXPECT_TRUE(menu->mRoom.GetObjects().empty());
    EXPECT_EQ(menu->mRoom.mShowCount, 1);
    Run(0.5f);
    menu->DrawContent();
    ClickWindow(menu->mOptions);
    Run(1.0f);
    EXPECT_NE(dynamic_cast<TOptionsWindow*>(TopModal()), nullptr);
    Windows()->DeleteModalWindows();
    Windows()->ShowWindow(new TMainMenu(), true, 1);
    Settle();
  }
}

TEST_F(TMainMenuRoomTest, HostileRoomsLeaveAWorkingMenu) {
  std::string crowded = "<room><Common name=\"mainmenu\"/><Objects>";
  for (int i = 0; i < 10001; ++i) crowded += "<object/>";
  crowded += "</Objects></room>";
  const struct {
    const char* what;
    std::string room;
    size_t objects;
  } rooms[] = {
      {"numbers at the ends of the ranges",
       R"(<room><Common name="mainmenu"/><Objects>
            <object type="map_obj" id="far" w="20" h="20"><prev_img filename="x" x="2147483647" y="2147483647"/></object>
            <object type="shape" points="2147483647.2147483647;-2147483648.-2147483648;2147483647.-2147483648"/>
            <object w="1e30" h="-4294967296"/></Objects></room>)",
       3},
      {"more objects than any shipped room holds", crowded, 10001},
  };
  RegisterSceneKinds();  // as the game does at start-up
  for (const auto& r : rooms) {
    SCOPED_TRACE(r.what);
    WriteText("assets/mainmenu.xml", r.room);
    TMainMenu* menu = OpenMenu();
    EXPECT_EQ(menu->mRoom.GetObjects().size(), r.objects);
    Run(0.5f);
    menu->DrawContent();
    ClickWindow(menu->mOptions);
    Run(1.0f);
    EXPECT_NE(dynamic_cast<TOptionsWindow*>(TopModal()), nullptr);
    Windows()->DeleteModalWindows();
    Windows()->ShowWindow(new TMainMenu(), true, 1);
    Settle();
  }
  DeleteObjectFactory();  // the next test starts from the plain factory again
}

}  // namespace
