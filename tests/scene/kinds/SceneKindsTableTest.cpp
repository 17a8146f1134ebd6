// The factory's vocabulary: every type string built so far makes an object of its kind
// number, the others make none, and near misses never match.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "roomrunner/RoomRunner.h"
#include "scene/SceneServices.h"
#include "scene/TRoom.h"
#include "scene/TObject.h"
#include "scene/TObjectFactory.h"
#include "scene/kinds/SceneKinds.h"
#include "scene/kinds/TClockObjects.h"
#include "scene/kinds/TMoverObjects.h"

namespace {

class SceneKindsTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // Deleting first means every test here registers into a factory made afresh, not one that an
    // earlier test has already filled.
    DeleteObjectFactory();
    RegisterSceneKinds();
  }
  void TearDown() override { DeleteObjectFactory(); }
};

// Kind numbers may repeat but type strings may not. In the rows below, "light_obj" and
// "fading_video" both give 58, and "", "seq_show" and "trajectorymovercadr2" all give 0.
TEST_F(SceneKindsTable, HoldsEveryStringOnceWithItsNumber) {
  const std::vector<TSceneKindRow>& table = GetSceneKindTable();
  std::set<std::string> seen;
  // A set's insert returns false for a string it already holds, so a repeated type fails here,
  // naming the string.
  for (const TSceneKindRow& row : table) EXPECT_TRUE(seen.insert(row.mType).second) << row.mType;
  EXPECT_EQ(seen.size(), table.size());
  // A few rows as the vocabulary fixes them.
  struct Expect {
    const char* type;
    int32_t kind;
  } expects[] = {{"", 0},
                 {"hidden", 1},
                 {"switcher", 2},
                 {"udflex", 25},
                 {"light_obj", 58},
                 {"fading_video", 58},
                 {"doublescore", 67},
                 {"places_handle_object2", 32},
                 {"seq_show", 0},
                 {"trajectorymovercadr2", 0},
                 {"target", 85}};
  for (const Expect& e : expects) {
    // ASSERT stops the loop at a missing row, so the next line never reads through null.
    const TSceneKindRow* row = FindSceneKindRow(e.type);
    ASSERT_NE(row, nullptr) << e.type;
    EXPECT_EQ(row->mKind, e.kind) << e.type;
  }
  // No string gives 24 (the flexible base) or 3..9, 31, 61, 81.
  for (const TSceneKindRow& row : table) {
    EXPECT_NE(row.mKind, 24) << row.mType;
    EXPECT_FALSE(row.mKind >= 3 && row.mKind <= 9) << row.mType;
    EXPECT_TRUE(row.mKind != 31 && row.mKind != 61 && row.mKind != 81) << row.mType;
  }
}

TEST_F(SceneKindsTable, EveryBuiltStringMakesItsKindAndTheRestMakeNone) {
  TObjectFactory* factory = GetObjectFactory();
  int built = 0;
  for (const TSceneKindRow& row : GetSceneKindTable()) {
    std::unique_ptr<TObject> object(factory->Create(row.mType));
    // These four strings are made by the factory even though their rows carry no creator. They
    // account for the extra four in the count below.
    bool framework = std::string(row.mType).empty() || std::string(row.mType) == "hidden" ||
                     std::string(row.mType) == "switcher" || std::string(row.mType) == "doublescore";
    if (row.mCreator || framework) {
      ASSERT_NE(object, nullptr) << row.mType;
      EXPECT_EQ(object->GetType(), row.mKind) << row.mType;
      ++built;
    } else {
      // Any other row without a creator must make nothing, so a kind the table names but does not
      // build yet gives null.
      EXPECT_EQ(object, nullptr) << row.mType << " is not built yet";
    }
  }
  int withCreator = 0;
  for (const TSceneKindRow& row : GetSceneKindTable()) withCreator += row.mCreator ? 1 : 0;
  // For example, 60 rows with a creator must give 64 built objects.
  EXPECT_EQ(built, withCreator + 4);  // the framework's own four have no creator here
  // The containers, animations and decoration kinds are among them.
  for (const char* type : {"particle",
                           "cloud",
                           "animlinemover",
                           "anim",
                           "cadrobj",
                           "cadritemsobj",
                           "udflex",
                           "asterix",
                           "focuser",
                           "animfile",
                           "transp",
                           "bring_to_top",
                           "group",
                           "fgroup",
                           "morph_obj",
                           "double_morph_obj",
                           "morph_obj2",
                           "me_group",
                           "uv_obj",
                           "uvspin_obj",
                           "light_obj",
                           "fading_video",
                           "delay_loops_sound",
                           "blending_obj",
                           "doublescorecounter",
                           "seq_show",
                           "mouse_enter"})
    EXPECT_NE(FindSceneKindRow(type)->mCreator, nullptr) << type;
}

TEST_F(SceneKindsTable, NearMissesMakeNothingAndAreLoggedWithTheRoomFile) {
  std::vector<std::string> log;
  // The hook is cleared before the asserts, so it never outlives the local log it writes into.
  SetSceneLogHook([&log](const std::string& line) { log.push_back(line); });
  for (const char* type :
       {"Cadrobj", " cadrobj", "cadrobj ", "CADROBJ", "cadr", "flexible", "Mover", "light"}) {
    // Matching is exact: a change of case, a space at either end, a prefix or a base name all
    // fail. The second argument is the room file that the log line must name.
    std::unique_ptr<TObject> object(GetObjectFactory()->Create(type, "rooms/hall.xml"));
    EXPECT_EQ(object, nullptr) << type;
  }
  SetSceneLogHook(nullptr);
  ASSERT_FALSE(log.empty());
  // Only the first line is checked, and it must quote the first near miss tried.
  EXPECT_NE(log.front().find("\"Cadrobj\""), std::string::npos) << log.front();
  EXPECT_NE(log.front().find("rooms/hall.xml"), std::string::npos) << log.front();
}

// Whoever makes the global factory gets every kind, without registering them first; the room
// runner (and the game) then registering them again adds nothing and complains of nothing.
TEST(SceneKindsFactory, GlobalFactoryComesWithEveryKind) {
  // The hook is set before the factory is deleted, so anything logged while it is made again is
  // caught too.
  std::vector<std::string> log;
  SetSceneLogHook([&log](const std::string& line) { log.push_back(line); });
  // A plain TEST has no fixture, so nothing has registered yet. GetObjectFactory must make the
  // factory with every kind by itself.
  DeleteObjectFactory();
  TObjectFactory* factory = GetObjectFactory();
  ASSERT_NE(factory, nullptr);
  size_t withCreator = 0;
  for (const TSceneKindRow& row : GetSceneKindTable()) {
    if (!row.mCreator) continue;
    ++withCreator;
    std::unique_ptr<TObject> object(factory->Create(row.mType));
    ASSERT_NE(object, nullptr) << row.mType;
    EXPECT_EQ(object->GetType(), row.mKind) << row.mType;
  }
  // The registered count is the rows with a creator plus the framework's four without one.
  EXPECT_EQ(factory->GetRegisteredCount(), withCreator + 4);
  {
    // The scope ends the runner before the factory is deleted below.
    TRoomRunner runner;
    // A room naming "mover" and "labyrinth_object" must load, with both objects found. The
    // runner's own registering must leave the count unchanged.
    ASSERT_EQ(runner.LoadRoomText(R"(<room><Common name="hall"/><Objects>
                                       <object type="mover" id="m" poss="0,0"/>
                                       <object type="labyrinth_object" id="maze"/></Objects></room>)"),
              0);
    ASSERT_NE(runner.GetRoom()->FindObject("m"), nullptr);
    ASSERT_NE(runner.GetRoom()->FindObject("maze"), nullptr);
    EXPECT_EQ(GetObjectFactory()->GetRegisteredCount(), withCreator + 4);
  }
  // A factory made afresh comes whole again.
  DeleteObjectFactory();
  EXPECT_EQ(GetObjectFactory()->GetRegisteredCount(), withCreator + 4);
  SetSceneLogHook(nullptr);
  // No line may say a kind was registered twice or that a type was unknown, whether from the first
  // build, the runner, or the rebuild.
  for (const std::string& line : log) {
    EXPECT_EQ(line.find("registered already"), std::string::npos) << line;
    EXPECT_EQ(line.find("unknown object type"), std::string::npos) << line;
  }
  // Deleted again, so no factory with these registrations is left for later tests.
  DeleteObjectFactory();
}

// The factory builds the clock, the limited hand and the target in place: every member of
// their own starts at 0. Their descriptions then give a key that is not written its default:
// the clock takes plain clicks, the hand turns up to 359 degrees, the target's radii are 25
// and 45.
TEST_F(SceneKindsTable, KindsBuiltInPlaceStartTheirOwnMembersAtZeroUntilTheirDescriptionsAreRead) {
  // "members" casts to the kind's own class. A null object or a wrong class gives an empty vector,
  // which fails the comparison instead of crashing.
  struct Row {
    const char* type;
    std::function<std::vector<int64_t>(TObject*)> members;
    std::vector<int64_t> fresh, read;
  } rows[] = {
      {"clock",
       [](TObject* o) {
         auto* clock = dynamic_cast<TClockObject*>(o);
         return clock ? std::vector<int64_t>{clock->mOnClick, clock->mKeepOrder} : std::vector<int64_t>{};
       },
       {0, 0},
       {1, 0}},
      {"limitedarrow",
       [](TObject* o) {
         auto* hand = dynamic_cast<TLimitedArrowObject*>(o);
         return hand ? std::vector<int64_t>{hand->mLowerBound, hand->mUpperBound} : std::vector<int64_t>{};
       },
       {0, 0},
       {0, 359}},
      {"target",
       [](TObject* o) {
         auto* target = dynamic_cast<TTargetObject*>(o);
         return target ? std::vector<int64_t>{target->mTargetRadius, target->mMaxRadius}
                       : std::vector<int64_t>{};
       },
       {0, 0},
       {25, 45}},
  };
  std::string objects;
  for (const Row& row : rows)
    objects += std::string(R"(<object type=")") + row.type + R"(" id=")" + row.type + R"("/>)";
  TRoomRunner runner;
  ASSERT_EQ(runner.LoadRoomText("<room><Common name=\"hall\"/><Objects>" + objects + "</Objects></room>"), 0);
  for (const Row& row : rows) {
    // A factory object has read no description, so the members it owns are still 0.
    std::unique_ptr<TObject> fresh(GetObjectFactory()->Create(row.type));
    EXPECT_EQ(row.members(fresh.get()), row.fresh) << row.type;
    // After the room is read, the clock's mOnClick is 1, the hand's upper bound is 359, and the
    // target's radii are 25 and 45.
    EXPECT_EQ(row.members(runner.GetRoom()->FindObject(row.type)), row.read) << row.type;
  }
}

TEST_F(SceneKindsTable, RegisteringTwiceAddsNothing) {
  // The fixture has registered already, so this count is the full set.
  size_t count = GetObjectFactory()->GetRegisteredCount();
  RegisterSceneKinds();
  // A second RegisterSceneKinds must leave the count as it was.
  EXPECT_EQ(GetObjectFactory()->GetRegisteredCount(), count);
}

}  // namespace
