// The counting rules and the order of the lists, as a player's clicks and tools reach objects
// through a room run by the room runner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "RoomTestSupport.h"
#include "app/TBaseBuffer.h"
#include "scene/THiddenObject.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "graphics/StaticImage.h"
#include "graphics/TTexture.h"
#include "support/MemoryLimit.h"

namespace {

class TObjectRoomTest : public RoomTest {
 protected:
  // A room with the tools "key" and "saw" and one object "box" of 40 x 20 at (100, 50).
  int LoadBox(const std::string& keys, const std::string& more = std::string()) {
    WriteSolidImage("textures/box.png", 40, 20, {200, 100, 0, 255});
    return Load(R"(<room><Common name="hall" StopPrevMusic="0"/>
      <tools><tool id="key"/><tool id="saw"/></tools>
      <Objects><object id="box" name="box" x="100" y="50" )" +
                keys + "/>" + more + "</Objects></room>");
  }
  std::vector<std::string> Notices(const std::string& op) { return LinesStarting("notice " + op + " "); }
};

// The room names itself in the targets that name no room or pocket ("a" becomes "hall.a").
// "drawtype" is kept as written: a type other than 1, 2, 4 and 5 places the object as 0 does,
// and the room's saved state holds the int32 as read, through a save and a load.
TEST_F(TObjectRoomTest, DrawTypeIsKeptAsWrittenAndPlacesAnyOtherTypeAsZero) {
  const struct {
    const char* written;
    int32_t kept;
    bool asZero;  // drawn from (x, y) as its corner
  } rows[] = {
      {"0", 0, true},
      {"3", 3, true},
      {"6", 6, true},
      {"-1", -1, true},
      {"2147483647", INT32_MAX, true},
      {"-2147483648", INT32_MIN, true},
      {"99999999999", INT32_MAX, true},
      {"1", 1, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.written);
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(LoadBox(std::string("drawtype=\"") + row.written + "\""), 0);
    TObject* box = mRunner->GetRoom()->FindObject("box");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->mDrawType, row.kept);
    ASSERT_EQ(Run("wait 0.1"), 0) << mError;
    // Placed by its corner the box covers (130, 65); centred on (100, 50) it does not.
    EXPECT_EQ(Pixel(130, 65) == (TestRgba{200, 100, 0, 255}), row.asZero);
    EXPECT_EQ(Pixel(90, 45) == (TestRgba{200, 100, 0, 255}), !row.asZero);
    // The object's block: visible, alpha, three flags, then the draw type.
    TBufferBin own;
    box->SaveState(own);
    ASSERT_GE(own.Data().size(), 12u);
    int32_t saved = 0;
    for (size_t i = 0; i < 4; ++i)
      saved |= static_cast<int32_t>(static_cast<uint32_t>(own.Data()[8 + i]) << (8 * i));
    EXPECT_EQ(saved, row.kept);
    // Read back into an object of another type, the room takes the type saved, and saves it
    // again byte for byte.
    ASSERT_EQ(Run("save a.bin"), 0) << mError;
    box->mDrawType = 0;
    ASSERT_EQ(Run("load a.bin\nsave b.bin\nwait 0.1"), 0) << mError;
    EXPECT_TRUE(HasLine("state loaded ok"));
    EXPECT_EQ(box->mDrawType, row.kept);
    EXPECT_EQ(ReadFileBytes((mWork / "a.bin").string()), ReadFileBytes((mWork / "b.bin").string()));
    EXPECT_EQ(Pixel(130, 65) == (TestRgba{200, 100, 0, 255}), row.asZero);
  }
}

TEST_F(TObjectRoomTest, ClicksCountUpToTheLimit) {
  ASSERT_EQ(LoadBox(R"(maxclicks="2" uac="a;b;c")"), 0);
  ASSERT_EQ(Run("click 110 55\nclick 110 55\nclick 110 55\n"), 0) << mError;
  EXPECT_EQ(Notices("unlock"), (std::vector<std::string>{"notice unlock hall.a", "notice unlock hall.b"}));
  EXPECT_EQ(Notices("click").size(), 2u);
  // The room no longer offers the press to an object at its limit.
  EXPECT_EQ(Notices("pressed").size(), 2u);
  TObject* box = mRunner->GetRoom()->FindObject("box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->mClickCounter, 1);
}

TEST_F(TObjectRoomTest, FrozenClicksRepeatTheirLastGroupForEver) {
  ASSERT_EQ(LoadBox(R"(freezeclicks="2" uac="a;b;c")"), 0);
  ASSERT_EQ(Run("click 110 55\nclick 110 55\nclick 110 55\nclick 110 55\n"), 0) << mError;
  EXPECT_EQ(Notices("unlock"), (std::vector<std::string>{"notice unlock hall.a", "notice unlock hall.b",
                                                         "notice unlock hall.b", "notice unlock hall.b"}));
}

TEST_F(TObjectRoomTest, ToolsAreCountedWrongToolsAndPlainClicksAreNot) {
  ASSERT_EQ(LoadBox(R"(tool="key" maxclickstool="2" uat="a;b" uac="c" soundtool="clank")"), 0);
  ASSERT_EQ(Run("click 110 55\ntool saw\nclick 110 55\ntool key\nclick 110 55\nclick 110 55\nclick 110 55\n"),
            0)
      << mError;
  EXPECT_EQ(Notices("unlock"), (std::vector<std::string>{"notice unlock hall.a", "notice unlock hall.b"}));
  EXPECT_EQ(Notices("tool"), (std::vector<std::string>{"notice tool box key", "notice tool box key"}));
  EXPECT_TRUE(Notices("click").empty());
  EXPECT_EQ(LinesStarting("sound sound clank").size(), 2u);
  EXPECT_EQ(LinesStarting("sound sound need_tool").size(), 1u);  // the plain click before any tool
}

TEST_F(TObjectRoomTest, ListsReachTheRoomInTheirOrder) {
  ASSERT_EQ(LoadBox(R"(lac="l" uac="u" vac="v" hac="h" vaccf="vc" haccf="hc" aac="ac" dac="dc" tasks="t"
                       tasksr="tr" esac="es" eac="e" robjafterclick="r" cobjafterclick="c" aobjafterclick="ao")"),
            0);
  ASSERT_EQ(Run("click 110 55\n"), 0) << mError;
  std::vector<std::string> order;
  for (const std::string& line : LinesStarting("notice ")) {
    std::string op = line.substr(7, line.find(' ', 7) - 7);
    if (op != "enter" && op != "over" && op != "leave") order.push_back(op);
  }
  EXPECT_EQ(order, (std::vector<std::string>{"lock", "unlock", "show", "hide", "show", "hide", "activate",
                                             "deactivate", "tasks", "tasksr", "effs", "eff", "robj", "cobj",
                                             "aobj", "click", "pressed", "released"}));
}

TEST_F(TObjectRoomTest, OnlyTheFrontObjectIsOverAndTheBackOneEntersAgain) {
  ASSERT_EQ(LoadBox("", R"(<object id="front" name="box" x="100" y="50"/>)"), 0);
  ASSERT_EQ(Run("move 110 55\nmove 111 56\n"), 0) << mError;
  EXPECT_EQ(Notices("over"),
            (std::vector<std::string>{"notice over front 110 55", "notice over front 111 56"}));
  EXPECT_EQ(Notices("enter"),
            (std::vector<std::string>{"notice enter front 110 55", "notice enter box 110 55",
                                      "notice enter box 111 56"}));
}

TEST_F(TObjectRoomTest, HiddenObjectFadesOnItsClickAndThenRunsItsEvent) {
  WriteSolidImage("textures/box.png", 40, 20, {200, 100, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object type="hidden" id="ghost" name="box" x="100" y="50" alpha="0.2" maxalpha="1" speed="1"
              uae="door" sound="boo"/></Objects></room>)"),
            0);
  ASSERT_EQ(Run("click 110 55\nwait 0.5\nhit 110 55\nwait 0.6\nclick 110 55\nwait 2\n"), 0) << mError;
  // 0.2 -> 0.8 (maxalpha - alpha) over a second, then event 0; the second click fades nothing.
  EXPECT_EQ(Notices("unlock"), (std::vector<std::string>{"notice unlock hall.door"}));
  EXPECT_TRUE(HasLine("hit 110 55 ghost"));
  TObject* ghost = mRunner->GetRoom()->FindObject("ghost");
  ASSERT_NE(ghost, nullptr);
  EXPECT_NEAR(ghost->mAlpha, 0.8f, 1e-4f);
  EXPECT_FALSE(ghost->mActive);
  // The click sound plays from the kind's click step and again from the counted click.
  EXPECT_EQ(LinesStarting("sound sound boo").size(), 3u);
}

// A flash saved on its way there and loaded later starts again from the loaded alpha: its step
// sounds play again as it is loaded, and it goes to its target and back before its event.
// (Active in its description, it is activated when the room is first shown.)
TEST_F(TObjectRoomTest, HiddenFlashLoadedWhileActiveStartsAgainWithItsStepSounds) {
  WriteSolidImage("textures/box.png", 40, 20, {200, 100, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object type="hidden" id="ghost" name="box" x="100" y="50" alpha="0.2" maxalpha="1" speed="0.5"
              animtype="flash" soundasteps="s1,s2" uae="door" active="1"/></Objects></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.3\nsave a.bin\nwait 0.3\nload a.bin"), 0) << mError;
  // The lines with their times: the step sounds of the activation, then again at the load.
  std::vector<std::string> timed;
  for (const std::string& line : mRunner->GetLines())
    if (line.find(" sound sound s") != std::string::npos || line.find(" state ") != std::string::npos)
      timed.push_back(line);
  ASSERT_EQ(timed.size(), 6u);
  const std::string loadTime = timed[5].substr(0, timed[5].find(' '));
  EXPECT_EQ(timed[5], loadTime + " state loaded ok");
  EXPECT_EQ(timed[0].substr(timed[0].find(' ') + 1), "sound sound s1");
  EXPECT_EQ(timed[1].substr(timed[1].find(' ') + 1), "sound sound s2");
  EXPECT_EQ(timed[2].substr(timed[2].find(' ') + 1).rfind("state saved ", 0), 0u);
  EXPECT_EQ(timed[3], loadTime + " sound sound s1");
  EXPECT_EQ(timed[4], loadTime + " sound sound s2");
  auto* ghost = dynamic_cast<THiddenObject*>(mRunner->GetRoom()->FindObject("ghost"));
  ASSERT_NE(ghost, nullptr);
  const float loaded = ghost->mAlpha;  // 0.2 + 0.6 x 0.3 / 0.5 on the way to 0.8
  EXPECT_NEAR(loaded, 0.56f, 0.02f);
  EXPECT_TRUE(ghost->mActive);
  // A whole half (0.5 s) there and one back from the loaded alpha, then its event.
  ASSERT_EQ(Run("wait 0.45"), 0) << mError;
  EXPECT_TRUE(Notices("unlock").empty());
  EXPECT_GT(ghost->mAlpha, 0.7f);
  ASSERT_EQ(Run("wait 0.6"), 0) << mError;
  EXPECT_EQ(Notices("unlock"), (std::vector<std::string>{"notice unlock hall.door"}));
  EXPECT_NEAR(ghost->mAlpha, loaded, 1e-3f);
  EXPECT_FALSE(ghost->mActive);
}

// A state the room refuses starts nothing again: the flashing object is put back as it was and
// no step sound of the refused state is heard. The same state with a byte after its end loads,
// and the flash starts again with its step sounds.
TEST_F(TObjectRoomTest, HiddenFlashIsLeftAsItWasByACutStateAndStartsAgainFromALongerOne) {
  WriteSolidImage("textures/box.png", 40, 20, {200, 100, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects>
      <object type="hidden" id="ghost" name="box" x="100" y="50" alpha="0.2" maxalpha="1" speed="0.5"
              animtype="flash" soundasteps="s1,s2" active="1"/></Objects></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.3"), 0) << mError;
  // The room's own state without its last byte, in a file whose check value holds: it is read
  // to its end (the object restored on the way) and refused there.
  TBufferBin whole;
  mRunner->GetRoom()->SaveState(whole);
  TBufferBin cut, longer;
  for (size_t i = 0; i < whole.Data().size(); ++i) {
    if (i + 1 < whole.Data().size()) cut.WriteByte(whole.Data()[i]);
    longer.WriteByte(whole.Data()[i]);
  }
  longer.WriteByte(0);
  for (auto file : {std::make_pair("cut.bin", &cut), std::make_pair("longer.bin", &longer)}) {
    const std::vector<uint8_t> bytes = file.second->FileBytes(true, 0);
    WriteText(file.first, std::string(bytes.begin(), bytes.end()));
  }
  mRunner->ClearLines();
  ASSERT_EQ(Run("save before.bin\nload cut.bin\nsave after.bin"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded damaged"));
  EXPECT_TRUE(LinesStarting("sound").empty());
  EXPECT_EQ(ReadFileBytes((mWork / "after.bin").string()), ReadFileBytes((mWork / "before.bin").string()));

  mRunner->ClearLines();
  ASSERT_EQ(Run("load longer.bin\nsave again.bin"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  EXPECT_EQ(LinesStarting("sound"), (std::vector<std::string>{"sound sound s1", "sound sound s2"}));
}

TEST_F(TObjectRoomTest, GiveToolEntriesReachTheRoom) {
  ASSERT_EQ(LoadBox(R"(exe="tool" tools="rope;nail,false")"), 0);
  ASSERT_EQ(Run("click 110 55\nclick 110 55\nclick 110 55\n"), 0) << mError;
  EXPECT_EQ(Notices("toolsentries").size(), 1u);  // only the mode-0 entry is handed on
  EXPECT_EQ(Notices("click").size(), 4u);         // two completed entries and two counted clicks
  TObject* box = mRunner->GetRoom()->FindObject("box");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->mVisible);  // hidden by the click that reached its limit
  EXPECT_TRUE(box->AreToolEntriesDone());
}

TEST_F(TObjectRoomTest, ShippedMainMenuStarPulses) {
  ASSERT_TRUE(CopySampleAssets());
  ASSERT_EQ(mRunner->LoadRoomAsset("mainmenu.xml"), 0);
  EXPECT_FALSE(HasDebugLine("unknown object type"));
  THiddenObject* star = dynamic_cast<THiddenObject*>(mRunner->GetRoom()->FindObject("star"));
  ASSERT_NE(star, nullptr);
  float speed = star->mSpeed;
  float low = star->mMinAlpha;
  float high = star->mMaxAlpha;
  ASSERT_GT(speed, 0.0f);
  ASSERT_LT(low, high);
  // Active from the description: the first showing starts its swings, down first.
  std::vector<float> seen;
  for (int i = 0; i < 8; ++i) {
    ASSERT_EQ(Run("wait " + std::to_string(speed / 2)), 0) << mError;
    seen.push_back(star->mAlpha);
  }
  float lowest = *std::min_element(seen.begin(), seen.end());
  float highest = *std::max_element(seen.begin(), seen.end());
  EXPECT_NEAR(lowest, low, 0.05f);
  EXPECT_NEAR(highest, high, 0.1f);
  EXPECT_LT(seen[0], high);
}

// An object's alpha is kept as its description writes it; drawing takes one beyond 0..1 as the
// nearest end. A random effector's offsets start from the alpha as written: 1.5 - 1 shows at
// half strength.
TEST_F(TObjectRoomTest, AlphaIsKeptAsWrittenAndDrawsAsTheNearestEndOfZeroToOne) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  struct Case {
    const char* key;
    float kept;
    int red;  // at the box's middle, over black
  } cases[] = {{"a=\"1.5\"", 1.5f, 255},  {"alpha=\"2\"", 2.0f, 255}, {"a=\"1\"", 1.0f, 255},
               {"a=\"0.5\"", 0.5f, 128},  {"a=\"-0.5\"", -0.5f, 0},   {"alpha=\"1e30\"", 1e30f, 255},
               {"a=\"-1e30\"", -1e30f, 0}};
  std::string objects;
  int x = 20;
  for (const Case& c : cases) {
    objects += "<object id=\"o" + std::to_string(x) + "\" name=\"box\" x=\"" + std::to_string(x) +
               "\" y=\"100\" " + c.key + "/>";
    x += 40;
  }
  objects += R"(<object id="fading" name="box" x="20" y="200" a="1.5" effector="less"/>)";
  ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>)" + objects +
                 R"(</Objects><effector type="random" name="less" tracks="o" relative="1" minmax="-1,-1"
                    changes="1" dt="0.5" tbr="100"/></room>)"),
            0);
  ASSERT_EQ(Run("wait 1"), 0) << mError;
  x = 20;
  for (const Case& c : cases) {
    TObject* o = mRunner->GetRoom()->FindObject("o" + std::to_string(x));
    ASSERT_NE(o, nullptr) << c.key;
    EXPECT_EQ(o->mAlpha, c.kept) << c.key;
    EXPECT_NEAR(Pixel(x + 10, 110).r, c.red, 2) << c.key;
    EXPECT_EQ(Pixel(x + 10, 110).g, 0) << c.key;
    x += 40;
  }
  EXPECT_NEAR(mRunner->GetRoom()->FindObject("fading")->mAlpha, 0.5f, 1e-5f);
  EXPECT_NEAR(Pixel(30, 210).r, 128, 2);
}

// A hidden object's alpha is its animation's value as it stands: past 1 or below 0 when its
// alpha, "minalpha" and "maxalpha" lead there, whether it never animates (speed 0) or fades
// there. Drawing takes it as the nearest end of 0..1, and the saved state carries it as it is.
TEST_F(TObjectRoomTest, HiddenObjectAlphaIsItsAnimationsValueDrawnAsTheNearestEnd) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  struct Case {
    const char* keys;
    float kept;
    int red;  // at the box's middle, over black
  } cases[] = {{R"(alpha="1.5" speed="0")", 1.5f, 255},
               {R"(alpha="2" speed="0")", 2.0f, 255},
               {R"(alpha="-0.5" speed="0")", -0.5f, 0},
               {R"(alpha="0" maxalpha="2" speed="0.5" active="1")", 2.0f, 255},
               {R"(alpha="0.5" maxalpha="0" speed="0.5" active="1")", -0.5f, 0},
               {R"(alpha="1.5" maxalpha="2" speed="0.25" animtype="flash" active="1")", 1.5f, 255}};
  std::string objects;
  int x = 20;
  for (const Case& c : cases) {
    objects += "<object type=\"hidden\" id=\"o" + std::to_string(x) + "\" name=\"box\" x=\"" +
               std::to_string(x) + "\" y=\"100\" " + c.keys + "/>";
    x += 40;
  }
  ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>)" + objects +
                 "</Objects></room>"),
            0);
  ASSERT_EQ(Run("wait 1\nsave a.bin"), 0) << mError;
  auto hidden = [this](int at) {
    return dynamic_cast<THiddenObject*>(mRunner->GetRoom()->FindObject("o" + std::to_string(at)));
  };
  x = 20;
  for (const Case& c : cases) {
    THiddenObject* o = hidden(x);
    ASSERT_NE(o, nullptr) << c.keys;
    EXPECT_FLOAT_EQ(o->mAlpha, c.kept) << c.keys;
    EXPECT_EQ(Pixel(x + 10, 110).r, c.red) << c.keys;
    EXPECT_EQ(Pixel(x + 10, 110).g, 0) << c.keys;
    // Set to something else, then loaded back from the saved file.
    o->mAlpha = 0.25f;
    o->mAlphaAnimator.SetValue(0.25f);
    o->mPulse.Start(0.25f, 0.25f, 0.25f, 0.0f);
    o->mPulse.mFinished = true;
    x += 40;
  }
  ASSERT_EQ(Run("load a.bin\nwait 0.1\nsave b.bin"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  x = 20;
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(hidden(x)->mAlpha, c.kept) << c.keys;
    EXPECT_EQ(Pixel(x + 10, 110).r, c.red) << c.keys;
    x += 40;
  }
  EXPECT_EQ(ReadFileBytes((mWork / "b.bin").string()), ReadFileBytes((mWork / "a.bin").string()));
}

// A swing between "minalpha" 0 and "maxalpha" 2 reaches 2 and swings down from there: a quarter
// of the way down (about 2.25 s after it starts) it is near 1.5 and still shows at full strength.
TEST_F(TObjectRoomTest, HiddenFlipFlopSwingsFromItsMaxAlphaPastOne) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>
      <object type="hidden" id="star" name="box" x="100" y="100" alpha="2" minalpha="0" maxalpha="2"
              animtype="flipflop" speed="1" active="1"/></Objects></room>)"),
            0);
  auto* star = dynamic_cast<THiddenObject*>(mRunner->GetRoom()->FindObject("star"));
  ASSERT_NE(star, nullptr);
  float highest = 0.0f;
  for (int i = 0; i < 21; ++i) {
    ASSERT_EQ(Run("wait 0.1"), 0) << mError;
    highest = std::max(highest, star->mAlpha);
  }
  EXPECT_NEAR(highest, 2.0f, 0.04f);
  ASSERT_EQ(Run("wait 0.15"), 0) << mError;
  EXPECT_NEAR(star->mAlpha, 1.5f, 0.1f);  // each swing starts again a frame after the last ends
  EXPECT_EQ(Pixel(110, 110).r, 255);
}

// Keys at the ends of the float range send the alpha to infinity (a fade) or to not-a-number
// (a flash on its way back): drawn, hit, saved and loaded, neither is undefined anywhere (the
// sanitizer build checks); infinity draws and is hit as full strength, not-a-number as nothing,
// and the saved state holds infinity at the int32 end of its thousandths.
TEST_F(TObjectRoomTest, HiddenObjectAlphaAtInfinityOrNotANumberDrawsAndSaves) {
  WriteSolidImage("textures/box.png", 20, 20, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>
      <object type="hidden" id="fade" name="box" x="100" y="100" alpha="-3.4e38" maxalpha="3.4e38"
              speed="0.5" active="1"/>
      <object type="hidden" id="flash" name="box" x="200" y="100" alpha="-3.4e38" maxalpha="3.4e38"
              speed="0.5" animtype="flash" active="1"/></Objects></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.75\nhit 110 110\nhit 210 110"), 0) << mError;
  TRoom* room = mRunner->GetRoom();
  EXPECT_TRUE(std::isinf(room->FindObject("fade")->mAlpha));
  EXPECT_TRUE(std::isnan(room->FindObject("flash")->mAlpha));
  EXPECT_TRUE(HasLine("hit 110 110 fade"));
  EXPECT_TRUE(HasLine("hit 210 110 -"));
  EXPECT_EQ(Pixel(110, 110).r, 255);
  EXPECT_EQ(Pixel(210, 110).r, 0);
  ASSERT_EQ(Run("save a.bin\nload a.bin\nwait 0.1\nsave b.bin\nload b.bin"), 0) << mError;
  EXPECT_EQ(LinesStarting("state loaded ok").size(), 2u);
  EXPECT_NEAR(room->FindObject("fade")->mAlpha, 2147483.647f, 1.0f);
  EXPECT_EQ(Pixel(110, 110).r, 255);
}

// A frame table as long as the description states: 5,000 frames of 16 x 16 on a 2048-wide
// sheet show the last, and far past what a texture holds the frame asked for is shown (past the
// sheet's last row: nothing), not the whole sheet. A frame with an edge past the int32 range (a
// height below zero, frame 1 ending 3e9 up) lies off the sheet too: nothing of it shows.
TEST_F(TObjectRoomTest, FrameTableKeepsEveryFrameItsDescriptionStates) {
  const TestRgba green{0, 255, 0, 255}, red{255, 0, 0, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
  {
    // White, frame 0 green, frame 4,999 (column 7, row 39 of 128 a row) red.
    SDL_Surface* sheet = MakeRgbaSurface(2048, 640, white);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        PutRgba(sheet, x, y, green);
        PutRgba(sheet, 7 * 16 + x, 39 * 16 + y, red);
      }
    std::filesystem::create_directories(mWork / "assets/textures");
    ASSERT_TRUE(SaveSurfacePng(sheet, (mWork / "assets/textures/sheet.png").string()));
    SDL_FreeSurface(sheet);
  }
  ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>
      <object id="last" name="sheet" x="100" y="100" texrects="0.0.16.16" frames="5000" texw="2048"
              startframe="4999" animmode="noloop" framedelay="100"/>
      <object id="far" name="sheet" x="300" y="100" texrects="0.0.16.16" frames="99999999" texw="2048"
              startframe="131073" animmode="noloop" framedelay="100"/>
      <object id="up" name="sheet" x="500" y="100" texrects="0.0.10.-1500000000" frames="2" texw="10"
              startframe="1" animmode="noloop" framedelay="100"/></Objects></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1"), 0) << mError;
  TObject* last = mRunner->GetRoom()->FindObject("last");
  TObject* far = mRunner->GetRoom()->FindObject("far");
  TObject* up = mRunner->GetRoom()->FindObject("up");
  ASSERT_NE(last, nullptr);
  ASSERT_NE(far, nullptr);
  ASSERT_NE(up, nullptr);
  EXPECT_EQ(last->mFrames.size(), 5000u);
  EXPECT_EQ(Pixel(108, 108), red);
  EXPECT_EQ(Pixel(120, 108), black);  // one frame wide
  // Frame 131,073: column 1 of row 1,024, below the sheet's 40 rows.
  EXPECT_EQ(far->mFrames.size(), 99999999u);
  EXPECT_EQ(far->mFrameIndex, 131073);
  EXPECT_FALSE(HasDebugLine("frames is more than"));
  EXPECT_EQ(Pixel(308, 108), black);
  EXPECT_EQ(Pixel(320, 108), black);
  EXPECT_EQ(up->mFrames.size(), 2u);
  EXPECT_EQ(Pixel(508, 108), black);
  EXPECT_EQ(Pixel(520, 108), black);
}

// The frames of a table that do have their place on the sheet show as laid out, whatever later
// frames of the table do: two columns of 16 x 16 frames on a sheet half green, half red show the
// left or the right half; the last row of 268,435,456 frames ends at 2^31, past the int32 range,
// and its frames show nothing (as the rows before it, far below the sheet). Each frame is hit only
// where it shows.
TEST_F(TObjectRoomTest, FramesShowAsLaidOutBesideFramesPastTheCoordinateRange) {
  const TestRgba green{0, 255, 0, 255}, red{255, 0, 0, 255}, black{0, 0, 0, 255};
  {
    SDL_Surface* sheet = MakeRgbaSurface(32, 16, green);
    for (int y = 0; y < 16; ++y)
      for (int x = 16; x < 32; ++x) PutRgba(sheet, x, y, red);
    std::filesystem::create_directories(mWork / "assets/textures");
    ASSERT_TRUE(SaveSurfacePng(sheet, (mWork / "assets/textures/halves.png").string()));
    SDL_FreeSurface(sheet);
  }
  const struct {
    int frame;
    TestRgba left, right;
  } cases[] = {{0, green, black}, {1, red, black}, {268435452, black, black}, {268435454, black, black}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>
        <object id="bg" x="0" y="0" w="1" h="1"/>
        <object id="col" name="halves" x="100" y="100" texrects="0.0.16.16" frames="268435456" texw="32"
                animmode="noloop" framedelay="100" startframe=")" +
                   std::to_string(c.frame) + R"(" uac="door"/></Objects></room>)"),
              0);
    mRunner->ClearLines();
    ASSERT_EQ(Run("wait 0.1\nclick 108 108"), 0) << mError;
    EXPECT_EQ(Pixel(108, 108), c.left);
    EXPECT_EQ(Pixel(124, 108), c.right);
    EXPECT_EQ(HasLine("notice unlock hall.door"), c.frame < 2);
  }
}

// A frame table costs what its description spells out, not its frame count: 300 objects of a
// million frames each (as many as a sheet of the largest side holds of 1 x 1 frames), a room of
// some 30 KB, load, animate and draw in little memory.
TEST_F(TObjectRoomTest, FrameTablesOfAMillionFramesLoadAndRunInLittleMemory) {
  const TestRgba green{0, 255, 0, 255}, red{255, 0, 0, 255}, white{255, 255, 255, 255}, black{0, 0, 0, 255};
  {
    // Frame 0 green, frame 16,385 (column 1 of the second row of 16,384 a row) red.
    SDL_Surface* sheet = MakeRgbaSurface(4, 4, white);
    PutRgba(sheet, 0, 0, green);
    PutRgba(sheet, 1, 1, red);
    std::filesystem::create_directories(mWork / "assets/textures");
    ASSERT_TRUE(SaveSurfacePng(sheet, (mWork / "assets/textures/sheet.png").string()));
    SDL_FreeSurface(sheet);
  }
  std::string objects =
      R"(<object id="shown" name="sheet" x="300" y="100" texrects="0.0.1.1" frames="1048576" texw="16384"
                 startframe="16385" animmode="noloop" framedelay="100"/>
         <object id="last" name="sheet" x="400" y="100" texrects="0.0.1.1" frames="1048576" texw="16384"
                 startframe="1048574" animmode="noloop"/>)";
  for (int k = 2; k < 300; ++k)
    objects += R"(<object id="o)" + std::to_string(k) + R"(" name="sheet" x="500" y="100" texrects="0.0.1.1"
                 frames="1048576" texw="16384" animmode="loop"/>)";
  const std::string room = R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>)" +
                           objects + "</Objects></room>";
  ASSERT_LT(room.size(), 64000u);
  EXPECT_EXIT(
      {
        const memorylimit::Budget budget(size_t{256} << 20);
        bool ran = Load(room) == 0 && Run("wait 0.1") == 0;
        TObject* shown = ran ? mRunner->GetRoom()->FindObject("shown") : nullptr;
        TObject* last = ran ? mRunner->GetRoom()->FindObject("last") : nullptr;
        ran = shown && last && shown->mFrames.size() == 1048576u && last->mFrameIndex == 1048575 &&
              Pixel(300, 100) == red && Pixel(301, 100) == black && !HasDebugLine("frames is more than");
        std::_Exit(ran && budget.Kept() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace

namespace {
// The room's first object tests by bounds only and loads its picture without a mask; every
// other object on that picture needs the mask, and they share one masked copy, not one each.
TEST_F(TObjectRoomTest, ObjectsOnTheBackgroundsPictureShareOneMaskedCopy) {
  WriteSolidImage("textures/box.png", 40, 20, {200, 100, 0, 255});
  std::string objects = R"(<object id="back" name="box" x="0" y="0"/>)";
  const int count = 20;
  for (int i = 0; i < count; ++i)
    objects += "<object id=\"o" + std::to_string(i) + "\" name=\"box\" x=\"" + std::to_string(100 + 60 * i) +
               "\" y=\"300\" uac=\"u" + std::to_string(i) + "\"/>";
  ASSERT_EQ(
      Load("<room><Common name=\"hall\" StopPrevMusic=\"0\"/><Objects>" + objects + "</Objects></room>"), 0);
  TRoom* room = mRunner->GetRoom();
  TObject* back = room->FindObject("back");
  ASSERT_TRUE(back && back->GetImage() && back->GetImage()->GetTexture());
  const TTexture* masked = nullptr;
  for (int i = 0; i < count; ++i) {
    TObject* o = room->FindObject("o" + std::to_string(i));
    ASSERT_TRUE(o && o->GetImage()) << i;
    const TTexture* texture = o->GetImage()->GetTexture().Get();
    ASSERT_NE(texture, nullptr) << i;
    EXPECT_FALSE(texture->GetPixelBytes().empty()) << i;
    EXPECT_NE(texture, back->GetImage()->GetTexture().Get()) << i;
    if (!masked) masked = texture;
    EXPECT_EQ(texture, masked) << i;
  }
  // Each still answers a click on its own picture.
  ASSERT_EQ(Run("click 110 305\nclick 1250 305\n"), 0) << mError;
  EXPECT_EQ(Notices("unlock"), (std::vector<std::string>{"notice unlock hall.u0", "notice unlock hall.u19"}));
}
}  // namespace
