// The game space: description keys, clone names, state lists on show and hide, pointer
// routing, layers, cursors and its saved block.
#include <tinyxml.h>

#include "RoomTestSupport.h"
#include "app/TBaseBuffer.h"
#include "scene/TEffector.h"
#include "scene/TGameEvent.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"

namespace {

class TGameSpaceTest : public RoomTest {
 protected:
  TRoom* Room() { return mRunner->GetRoom(); }
};

TEST_F(TGameSpaceTest, BareDescriptionTakesTheDefaults) {
  ASSERT_EQ(Load("<room><Common/></room>"), 0);
  TRoom* room = Room();
  EXPECT_EQ(room->mName, "");
  EXPECT_EQ(room->GetName(), "");
  EXPECT_EQ(room->mFolder, "");
  EXPECT_EQ(room->GetHelpFontName(), "default16");
  EXPECT_TRUE(room->CanBeOpened());
  EXPECT_TRUE(room->mCanShowBackHint);
  EXPECT_EQ(room->mClipRect[2], 0);
  EXPECT_FALSE(room->mStartMusicNow);  // no music
  EXPECT_TRUE(room->mStopPrevMusic);
  EXPECT_TRUE(room->IsKind(1));
  EXPECT_FALSE(room->IsKind(8));
  EXPECT_TRUE(room->IsKind(9));
}

TEST_F(TGameSpaceTest, DescriptionKeysAndMusic) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/hall/" rules="r" helpfontname="big"
      resetbtnavalible="true" cliprect="10.20.300.200" virtualwidth="2000" x="5" y="6" w="7" h="8"
      canbeopened="0" canshowbackhint="false" showsound="in" hidesound="out" music="m1,m2"
      AnywayStartMusicAfterShowCount="3" StopPrevMusic="yes"/></room>)"),
            0);
  TRoom* room = Room();
  EXPECT_EQ(room->GetName(), "hall");
  EXPECT_EQ(room->mFolder, "textures/hall/");
  EXPECT_EQ(room->GetRules(), "r");
  EXPECT_EQ(room->GetHelpFontName(), "big");
  EXPECT_TRUE(room->mResetButtonAvailable);
  EXPECT_EQ(std::vector<int>(room->mClipRect, room->mClipRect + 4), (std::vector<int>{10, 20, 300, 200}));
  EXPECT_EQ(room->mVirtualWidth, 2000);
  EXPECT_EQ(std::vector<int>(room->mRect, room->mRect + 4), (std::vector<int>{5, 6, 7, 8}));
  EXPECT_FALSE(room->CanBeOpened());
  EXPECT_FALSE(room->mCanShowBackHint);
  EXPECT_EQ(room->mMusic, (std::vector<std::string>{"m1", "m2"}));
  EXPECT_TRUE(room->mStartMusicNow);
  EXPECT_EQ(room->mMusicAfterShowCount, 3);
  EXPECT_FALSE(room->mStopPrevMusic);  // any text but "1" and "true" is false
  EXPECT_TRUE(room->ContainsPoint(5, 6));
  EXPECT_FALSE(room->ContainsPoint(12, 6));
}

TEST_F(TGameSpaceTest, EveryObjectNamingAnEffectorGetsACopyOfItsOwn) {
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="a" effector="wave"/><object id="b" effector="wave"/><object id="c" effector="wave"/>
      <object id="d" effector="solo"/><object id="e"/></Objects>
    <effector name="wave" loop="-1"><key id="o" time="0" value="1"/><key id="o" time="1" value="0.5"/></effector>
    <effector name="solo"><key id="x" time="0" value="1"/></effector>
    <effector name="nobody"/>
    <effector type="nosuchkind" name="x"/></room>)"),
            0);
  TRoom* room = Room();
  std::vector<std::string> names;
  for (int i = 0; i < room->GetEffectorCount(); ++i) names.push_back(room->GetEffector(i)->GetName());
  EXPECT_EQ(names, (std::vector<std::string>{"wave_3", "wave_2", "wave", "solo", "nobody"}));
  EXPECT_EQ(room->GetEffector(99), nullptr);
  const char* bound[][2] = {{"a", "wave_3"}, {"b", "wave_2"}, {"c", "wave"}, {"d", "solo"}};
  for (auto& pair : bound) {
    TObject* object = room->FindObject(pair[0]);
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->GetEffector(), nullptr) << pair[0];
    EXPECT_EQ(object->GetEffector()->GetName(), pair[1]);
    EXPECT_EQ(object->GetEffector()->GetTarget(), object);
  }
  EXPECT_EQ(room->FindObject("e")->GetEffector(), nullptr);
  EXPECT_EQ(room->GetEffector(4)->GetTarget(), nullptr);
  EXPECT_TRUE(HasDebugLine("nosuchkind"));
}

TEST_F(TGameSpaceTest, NestedObjectsAreChildrenAndStillFound) {
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="outer"><object id="inner"><object id="deep"/></object></object>
      <object type="nosuchkind" id="gone"><object id="lost"/></object>
      <object id="last"/></Objects></room>)"),
            0);
  TRoom* room = Room();
  ASSERT_EQ(room->GetObjects().size(), 2u);
  EXPECT_EQ(room->GetObjects()[0]->GetName(), "outer");
  EXPECT_EQ(room->GetObjects()[1]->GetName(), "last");
  TObject* deep = room->FindObject("deep");
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(room->FindParentOf(deep), room->FindObject("inner"));
  EXPECT_EQ(room->FindParentOf(room->FindObject("inner")), room->FindObject("outer"));
  EXPECT_EQ(room->FindObject("lost"), nullptr);  // an unknown kind takes its children with it
  EXPECT_TRUE(HasDebugLine("nosuchkind"));
  // The backmost object is hit-tested by its rectangle only.
  EXPECT_TRUE(room->GetObjects()[0]->mCheckOnlyBounds);
  EXPECT_FALSE(room->GetObjects()[1]->mCheckOnlyBounds);
}

TEST_F(TGameSpaceTest, ShowListsApplyTheirEntryInOrderAndKeepEmptyEntries) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" unlockshow="door;;chest" lockshow="l1" visibleshow="v1"
      hideshow="h1" activateshow="a1" deactivateshow="d1" statesshow="quest.started,quest.started"
      flagsshow="open.2,key.x;second" aobjshow="ao" robjshow="ro" cobjshow="co" taskshide="th"
      showsound="in"/></room>)"),
            0);
  // First showing: placement reset, the first-show object lists, then entry 0 in list order.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"host reset hall",
                                               "host robj ro",
                                               "host cobj co",
                                               "host aobj ao",
                                               "notice unlock door",
                                               "host unlock door",
                                               "notice lock l1",
                                               "host lock l1",
                                               "notice show v1",
                                               "host show v1",
                                               "notice hide h1",
                                               "host hide h1",
                                               "notice activate a1",
                                               "host activate a1",
                                               "notice deactivate d1",
                                               "host deactivate d1",
                                               "flag quest started",
                                               "event open delay=2 param= queued",
                                               "event key delay=0 param=x dropped",
                                               "sound sound in",
                                               "host shown hall",
                                               "sound stopallmusic"}));
  mRunner->ClearLines();
  ASSERT_EQ(Run("hide\nshow\nhide\nshow\nshow\n"), 0);
  // Entry 1 is empty but applied; entry 2 names chest; there is no entry 3.
  EXPECT_EQ(LinesStarting("notice unlock"),
            (std::vector<std::string>{"notice unlock -", "notice unlock chest"}));
  EXPECT_EQ(LinesStarting("event"), (std::vector<std::string>{"event second delay=0 param= dropped"}));
  EXPECT_TRUE(LinesStarting("host robj").empty());   // first showing only
  EXPECT_TRUE(LinesStarting("host tasks").empty());  // "taskshide" is kept, applied nowhere
  EXPECT_EQ(Room()->mShowCount, 4);
}

TEST_F(TGameSpaceTest, FreezeUsesTheFirstEntryAndHideBeforeShowAppliesNothing) {
  const char* xml = R"(<room><Common name="hall" unlockshow="a;b" freeze="1" lockshide="x;y" freezehide="true"
      hidesound="out" statesshow="s.1;s.2"/></room>)";
  ASSERT_EQ(Load(xml), 0);
  ASSERT_EQ(Run("show\nshow\nhide\nhide\n"), 0);
  EXPECT_EQ(LinesStarting("notice unlock"),
            (std::vector<std::string>{"notice unlock a", "notice unlock a", "notice unlock a"}));
  EXPECT_EQ(LinesStarting("notice lock"), (std::vector<std::string>{"notice lock x", "notice lock x"}));
  EXPECT_EQ(LinesStarting("flag"), (std::vector<std::string>{"flag s 1"}));

  // A space hidden before it was ever shown plays its sound and applies no list.
  TRoom fresh;
  TiXmlDocument document;
  document.Parse(xml);
  fresh.LoadRoot(document.RootElement());
  mRunner->ClearLines();
  fresh.SetController(nullptr);
  fresh.Hide();
  EXPECT_EQ(fresh.mShowCount, 0);
  EXPECT_TRUE(LinesStarting("flag").empty());
  EXPECT_EQ(Lines(), (std::vector<std::string>{"sound sound out"}));
}

TEST_F(TGameSpaceTest, RoomLocksAndUnlocksItsOwnObjectsFromItsLists) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" lockshow="door,hall.box,other.box,hall.p.box;key"
      unlockhide="door"/><Objects><object id="door"/><object id="box"/><object id="key"/></Objects></room>)"),
            0);
  TRoom* room = Room();
  EXPECT_TRUE(room->FindObject("door")->IsLocked());
  EXPECT_TRUE(room->FindObject("box")->IsLocked());  // "hall.box" names this room
  EXPECT_FALSE(room->FindObject("key")->IsLocked());
  ASSERT_EQ(Run("hide\n"), 0);
  EXPECT_FALSE(room->FindObject("door")->IsLocked());
  // Activate, show and hide lists only reach the host.
  EXPECT_TRUE(HasLine("host unlock door"));
}

TEST_F(TGameSpaceTest, PointerGoesToTheTopmostObjectThatTakesIt) {
  WriteSolidImage("textures/red.png", 40, 40, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="back" name="red" x="0" y="0"/>
      <object id="under" name="red" x="100" y="100"/>
      <object id="over" name="red" x="110" y="110" maxclicks="1"/>
      </Objects></room>)"),
            0);
  ASSERT_EQ(Run("click 120 120\nclick 120 120\nclick 500 500\nhit 115 115\nhit 105 105\nhit 300 300\n"), 0);
  // The later object is asked first; once it reached its limit the one below takes the press.
  EXPECT_EQ(LinesStarting("notice click"),
            (std::vector<std::string>{"notice click over", "notice click under"}));
  EXPECT_EQ(Room()->mPressed, nullptr);  // the last press hit nothing
  EXPECT_TRUE(HasLine("hit 115 115 over"));
  EXPECT_TRUE(HasLine("hit 105 105 under"));
  EXPECT_TRUE(HasLine("hit 300 300 -"));
}

// A held tool touches with its hot point: an offset from the pointer, not a fixed place.
TEST_F(TGameSpaceTest, HeldToolHitsWithItsHotPoint) {
  WriteSolidImage("textures/red.png", 40, 40, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="back" name="red" x="0" y="0"/><object id="box" name="red" x="100" y="100"/></Objects>
      <tools><tool id="key" hx="50" hy="5"/></tools></room>)"),
            0);
  ASSERT_EQ(Run("tool key\nmove 60 100\nhit 60 100\nhit 300 300\ntool -\nmove 60 100\nhit 60 100\n"), 0);
  EXPECT_EQ(LinesStarting("hit"),
            (std::vector<std::string>{"hit 60 100 box", "hit 300 300 -", "hit 60 100 -"}));
}

// What the cursor shows under a held tool is what a click does: both touch at the hot point.
TEST_F(TGameSpaceTest, CursorAndClickAgreeUnderAHeldTool) {
  WriteSolidImage("textures/red.png", 40, 40, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="box" name="red" x="100" y="100" tool="key" maxclickstool="5"/></Objects>
      <tools><tool id="key" hx="50"/></tools></room>)"),
            0);
  // At 60 the hot point (110) lies on the box; at 110 it lies beyond it (160).
  ASSERT_EQ(Run("tool key\nmove 60 110\ncursor 60 110\nclick 60 110\nmove 110 110\ncursor 110 110\n"
                "click 110 110\n"),
            0)
      << mError;
  EXPECT_TRUE(HasLine("cursor 60 110 tool"));
  EXPECT_TRUE(HasLine("cursor 110 110 -"));
  // The click at 60 applies the tool; the one at 110 presses nothing.
  EXPECT_EQ(LinesStarting("notice pressed"), (std::vector<std::string>{"notice pressed box 60 110"}));
  EXPECT_EQ(LinesStarting("notice tool"), (std::vector<std::string>{"notice tool box key"}));
}

// A hot point at the end of the int32 range holds the touched point there instead of wrapping.
TEST_F(TGameSpaceTest, HostileHotPointIsHeldAtTheRangeEnds) {
  WriteSolidImage("textures/red.png", 40, 40, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="box" name="red" x="100" y="100" tool="key"/></Objects>
      <tools><tool id="key" hx="2147483647" hy="-2147483648"/></tools></room>)"),
            0);
  ASSERT_EQ(Run("tool key\nmove 110 -110\ncursor 110 -110\nhit 110 -110\nclick 110 -110\ndrag 110 -110\n"), 0)
      << mError;
  EXPECT_TRUE(HasLine("cursor 110 -110 -"));
  EXPECT_TRUE(HasLine("hit 110 -110 -"));
  EXPECT_TRUE(LinesStarting("notice tool").empty());
}
TEST_F(TGameSpaceTest, EmptySpaceAnswersNoToThePointer) {
  ASSERT_EQ(Load("<room><Common name=\"e\" cliprect=\"0.0.10.10\"/></room>"), 0);
  TObjectMouseEvent event;
  event.mX = 5;
  event.mY = 5;
  TRoom* room = Room();
  EXPECT_FALSE(room->OnMouseDown(event));
  EXPECT_FALSE(room->OnMouseMove(event));
  EXPECT_FALSE(room->OnMouseUp(event));
  EXPECT_FALSE(room->OnMouseDrag(event));
  EXPECT_EQ(room->FindObject("anything"), nullptr);
  EXPECT_EQ(room->FindHoveredObject(), nullptr);
  std::string cursor = "x";
  EXPECT_FALSE(room->GetCursorName(5, 5, cursor));
  EXPECT_EQ(cursor, "");
}

TEST_F(TGameSpaceTest, LayersAndClipRectangle) {
  WriteSolidImage("textures/red.png", 40, 40, {255, 0, 0, 255});
  WriteSolidImage("textures/blue.png", 40, 40, {0, 0, 255, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" cliprect="0.0.120.768"/><Objects>
      <object id="a" name="red" x="100" y="100"/>
      <object id="b" name="blue" x="200" y="100" drawz="1"/>
      </Objects></room>)"),
            0);
  // The back layer (what the menu draws) holds layer 0 only, cut at the clip rectangle.
  EXPECT_EQ(Pixel(110, 110), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(125, 110), (TestRgba{0, 0, 0, 255}));
  EXPECT_EQ(Pixel(210, 110), (TestRgba{0, 0, 0, 255}));
  // Width and height of the space come from its largest object when the description has none.
  EXPECT_EQ(mRunner->GetRoom()->mRect[2], 40);
  EXPECT_EQ(mRunner->GetRoom()->mRect[3], 40);
}

// "cliprect" is read number by number as far as its text reads (all 0 only when absent): a
// rectangle of three numbers keeps them, with a height of 0, and such a clip lets nothing be
// drawn or pressed. A clip reaching past the int32 range is compared in 64 bits.
TEST_F(TGameSpaceTest, ClipRectangleKeepsTheNumbersItsTextGives) {
  WriteSolidImage("textures/red.png", 40, 40, {255, 0, 0, 255});
  const TestRgba red{255, 0, 0, 255}, black{0, 0, 0, 255};
  struct Case {
    const char* clip;  // nullptr: no key
    std::vector<int> rect;
    bool drawn;
    bool pressed;
  } cases[] = {
      {nullptr, {0, 0, 0, 0}, true, true},
      {"0.0.1366.768", {0, 0, 1366, 768}, true, true},
      {"0.0.1366", {0, 0, 1366, 0}, false, false},
      {"0.0", {0, 0, 0, 0}, true, true},
      {"5.6.x.8", {5, 6, 0, 0}, true, true},
      {"x", {0, 0, 0, 0}, true, true},
      {"2147483000.0.2000.768", {2147483000, 0, 2000, 768}, false, false},
      {"100.0.2147483647.768", {100, 0, 2147483647, 768}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip ? c.clip : "(none)");
    const std::string key = c.clip ? std::string(" cliprect=\"") + c.clip + "\"" : std::string();
    ASSERT_EQ(Load(R"(<room><Common name="hall")" + key + R"(/><Objects>
        <object id="box" name="red" x="100" y="100"/></Objects></room>)"),
              0);
    EXPECT_EQ(std::vector<int>(Room()->mClipRect, Room()->mClipRect + 4), c.rect);
    EXPECT_EQ(Pixel(110, 110), c.drawn ? red : black);
    mRunner->ClearLines();
    ASSERT_EQ(Run("press 110 110\nrelease 110 110"), 0) << mError;
    EXPECT_EQ(HasLine("notice pressed box 110 110"), c.pressed);
  }
}

TEST_F(TGameSpaceTest, CursorNames) {
  WriteSolidImage("textures/red.png", 40, 40, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="back" name="red" x="0" y="0"/>
      <object id="own" name="red" x="100" y="0" cursor="hand"/>
      <object id="entries" name="red" x="200" y="0" tools="key"/>
      <object id="rules" name="red" x="300" y="0" tool="key"/>
      <object id="link" name="red" x="400" y="0" room="cellar"/>
      <object id="plain" name="red" x="500" y="0"/>
      <object id="locked" name="red" x="600" y="0" cursor="hand" locked="1"/>
      </Objects></room>)"),
            0);
  ASSERT_EQ(Run("cursor 110 10\ncursor 210 10\ncursor 310 10\ncursor 410 10\ncursor 510 10\ncursor 610 10\n"
                "cursor 900 700\n"),
            0);
  EXPECT_EQ(LinesStarting("cursor"),
            (std::vector<std::string>{"cursor 110 10 hand", "cursor 210 10 active", "cursor 310 10 tool",
                                      "cursor 410 10 glass", "cursor 510 10 -", "cursor 610 10 -",
                                      "cursor 900 700 -"}));
}

// A flag record's number is its event's delay, an unsigned count of milliseconds: a negative
// number is that count as 32 bits (-5 waits 4294967291 ms), queued as any other delay. The room's
// flag runners (the space's show lists, an object's click flags, a raised flag and a named
// notice) all post it so.
TEST_F(TGameSpaceTest, EventDelaysAreTheRecordsNumberAsUnsignedMilliseconds) {
  WriteSolidImage("textures/red.png", 40, 40, {255, 0, 0, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" flagsshow="late.-5,soon.7,least.-2147483648,now.0,text.x"/>
      <Objects><object id="box" name="red" x="100" y="100" flags="clicked.-1"/></Objects></room>)"),
            0);
  EXPECT_EQ(LinesStarting("event"), (std::vector<std::string>{"event late delay=4294967291 param= queued",
                                                              "event soon delay=7 param= queued",
                                                              "event least delay=2147483648 param= queued",
                                                              "event now delay=0 param=0 dropped",
                                                              "event text delay=0 param=x dropped"}));
  mRunner->ClearLines();
  ASSERT_EQ(Run("click 110 110"), 0) << mError;
  EXPECT_EQ(LinesStarting("event"), (std::vector<std::string>{"event clicked delay=4294967295 param= queued"}));
  EXPECT_TRUE(IsGameEventPending("clicked"));
  mRunner->ClearLines();
  TFlagEntry flag;
  flag.mName = "raised";
  flag.mValue = -100;
  Room()->OnTask(flag, nullptr);
  Room()->OnObjectNotice("named", -1);
  EXPECT_EQ(LinesStarting("event"), (std::vector<std::string>{"event raised delay=4294967196 param= queued",
                                                              "event named delay=4294967295 param= queued"}));
}

TEST_F(TGameSpaceTest, ItemsToFindReadTheirPictureUnderTheFolder) {
  ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/hall/"/>
      <itemtofind id="cup" image="cup" x="10" y="20"/><itemtofind image="../../secret"/><itemtofind/></room>)"),
            0);
  const std::vector<TItemToFind>& items = Room()->mFindItems;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].mId, "cup");
  EXPECT_EQ(items[0].mImage.GetTextureName(), "textures/hall/cup");
  EXPECT_EQ(items[1].mImage.GetTextureName(), "");  // leaves the data folder: refused
  EXPECT_EQ(items[2].mId, "");
}

TEST_F(TGameSpaceTest, CompletingAsAMinigamePostsAndRaisesItsFlag) {
  ASSERT_EQ(Load(R"(<room><Common name="puzzle"/></room>)"), 0);
  mRunner->ClearLines();
  mRunner->GetRoom()->CompleteAsMinigame();
  EXPECT_EQ(Lines(), (std::vector<std::string>{"event closeminigame delay=150 param= queued",
                                               "flag GSD puzzle", "host completed puzzle"}));
  EXPECT_TRUE(mRunner->GetRoom()->mCompleted);
}

}  // namespace
