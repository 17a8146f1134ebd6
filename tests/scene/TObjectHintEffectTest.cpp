// An object's hint effect (a field of rising sparkles over its rectangle) and the room's hint
// highlight, alone and in a room run by the room runner.
#include <gtest/gtest.h>

#include <SDL.h>

#include "RoomTestSupport.h"
#include "TObjectTestSupport.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "scene/TRoomEffects.h"

namespace {

// A profile whose hint highlighting is switched on.
class HighlightingProfile : public scenetest::RecordingProfile {
 public:
  bool HighlightsHints() override { return on; }
  bool on = true;
};

TEST(ObjectHintEffect, StartsOverTheStoredRectangleOnlyWhenItMay) {
  auto o = scenetest::LoadObject("<object x='10.7' y='20' w='40' h='30' drawtype='1' canrunxoeffect='1'/>");
  o->StartHintEffect();
  auto* field = dynamic_cast<TEffectRoomXoHint*>(o->mHintEffect.get());
  ASSERT_NE(field, nullptr);
  // The stored position and size, not the draw position (centred here).
  EXPECT_EQ(field->mRect[0], 10);
  EXPECT_EQ(field->mRect[1], 20);
  EXPECT_EQ(field->mRect[2], 50);
  EXPECT_EQ(field->mRect[3], 50);
  o->StopHintEffect();

  struct Case {
    const char* object;
    bool highlighting;
    bool may;
  } cases[] = {
      {"<object canrunxoeffect='1'/>", true, true},
      {"<object roomxo='shelf'/>", true, true},
      {"<object canrunxoeffect='1'/>", false, false},  // the profile's switch is off
      {"<object/>", true, false},                      // neither a room link nor the key
      {"<object canrunxoeffect='1' locked='1'/>", true, false},
      {"<object canrunxoeffect='1' visible='0'/>", true, false},
  };
  for (const Case& c : cases) {
    HighlightingProfile profile;
    profile.on = c.highlighting;
    auto object = scenetest::LoadObject(c.object);
    EXPECT_EQ(object->CanShowHintEffect(), c.may) << c.object;
    object->Update(0.1f);
    EXPECT_EQ(object->mHintEffect != nullptr, c.may) << c.object;
    EXPECT_FALSE(object->CanShowHintEffect()) << c.object;  // one effect at a time
  }
  // Without any profile nothing starts.
  auto lone = scenetest::LoadObject("<object canrunxoeffect='1'/>");
  EXPECT_FALSE(lone->CanShowHintEffect());
}

class ObjectHintRoomTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    WriteSolidImage("textures/chest.png", 100, 100, {0, 0, 255, 255});
    WriteSolidImage("textures/lever.png", 40, 40, {0, 255, 0, 255});
    WriteSolidImage("textures/effect/particles.png", 64, 96, {255, 255, 0, 255});
  }
  // Pixels of the sparkles' yellow over the chest and above it (sparkles rise).
  int SparklePixels() {
    int count = 0;
    for (int y = 80; y < 320; y += 2)
      for (int x = 180; x < 320; x += 2)
        if (Pixel(x, y).r > 100) ++count;
    return count;
  }
};

TEST_F(ObjectHintRoomTest, TheHintEffectSparklesOverTheObjectAndEndsWhenItIsLocked) {
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="floor" x="0" y="700" w="10" h="10"/>
      <object id="chest" name="chest" x="200" y="200" canrunxoeffect="1"/>
      <object id="lever" name="lever" x="600" y="200" lac="chest"/>
    </Objects></room>)"),
            0);
  TObject* chest = mRunner->GetRoom()->FindObject("chest");
  ASSERT_NE(chest, nullptr);
  // The game's profile has no hint highlighting: nothing sparkles.
  ASSERT_EQ(Run("wait 1.5"), 0);
  EXPECT_EQ(chest->mHintEffect, nullptr);
  EXPECT_EQ(SparklePixels(), 0);

  HighlightingProfile profile;
  ASSERT_EQ(Run("wait 1.5"), 0);
  ASSERT_NE(chest->mHintEffect, nullptr);
  EXPECT_GT(SparklePixels(), 0);

  // Locked by the lever: the effect ends, and none starts again.
  ASSERT_EQ(Run("click 610 210\nwait 0.5"), 0) << mError;
  EXPECT_TRUE(chest->IsLocked());
  EXPECT_EQ(chest->mHintEffect, nullptr);
  EXPECT_EQ(SparklePixels(), 0);
}

// A room author's object of negative width and height has a positive area: its field sparkles,
// from its stored corner away from the far one. With one side negative the area is negative
// and nothing sparkles.
TEST_F(ObjectHintRoomTest, ObjectsOfNegativeSidesSparkleWhereTheirAreaIsPositive) {
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="floor" x="0" y="700" w="10" h="10"/>
      <object id="both" x="200" y="200" w="-100" h="-100" canrunxoeffect="1"/>
      <object id="width" x="600" y="200" w="-100" h="100" canrunxoeffect="1"/>
      <object id="height" x="1000" y="200" w="100" h="-100" canrunxoeffect="1"/>
    </Objects></room>)"),
            0);
  HighlightingProfile profile;
  ASSERT_EQ(Run("wait 1.5"), 0);
  TRoom* room = mRunner->GetRoom();
  for (const char* id : {"both", "width", "height"})
    ASSERT_NE(room->FindObject(id)->mHintEffect, nullptr) << id;
  // Each object's stored corner, what lies beyond it and what rises above it.
  auto sparkles = [this](int left, int top) {
    int count = 0;
    for (int y = top - 120; y < top + 120; y += 2)
      for (int x = left - 120; x < left + 120; x += 2)
        if (Pixel(x, y).r > 100) ++count;
    return count;
  };
  EXPECT_GT(sparkles(200, 200), 0);
  EXPECT_EQ(sparkles(600, 200), 0);
  EXPECT_EQ(sparkles(1000, 200), 0);
}

TEST_F(ObjectHintRoomTest, TheRoomsHintHighlightsItsTarget) {
  ASSERT_EQ(Load(R"(<room><Common name="hall"/><Objects>
      <object id="floor" x="0" y="700" w="10" h="10"/>
      <object id="chest" name="chest" x="200" y="200" hint_mod="show_hint"/>
    </Objects></room>)"),
            0);
  ASSERT_EQ(Run("hint"), 0);
  EXPECT_TRUE(HasLine("hint here shown"));
  TRoom* room = mRunner->GetRoom();
  EXPECT_EQ(room->mHintTarget, room->FindObject("chest"));
}

}  // namespace
