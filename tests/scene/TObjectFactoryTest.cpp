/*
 * Tests how TObjectFactory turns a type string into an object. The built-in strings match only
 * exactly; Register adds new strings and never replaces one already there. Create answers null and
 * logs when a type is unknown or its maker throws or gives nothing. A global factory is made on
 * demand by CreateObject and removed by DeleteObjectFactory.
 */
#include "scene/TObjectFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <new>

#include "scene/TDoubleScoreObject.h"
#include "scene/THiddenObject.h"
#include "scene/TSwitcherObject.h"
#include "TObjectTestSupport.h"

namespace {

// Type 99 tells a registered kind apart from the built-in kinds.
class TMarkedObject : public TObject {
 public:
  int32_t GetType() override { return 99; }
};
TObject* MakeMarked() { return new TMarkedObject(); }

TEST(TObjectFactoryTest, FrameworkKindsByExactTypeString) {
  TObjectFactory factory;
  struct Case {
    const char* type;
    int kind;  // -1: no object
  } cases[] = {
      {"", 0},         {"hidden", 1},   {"switcher", 2}, {"doublescore", 67},   {"Hidden", -1},
      {"hidden ", -1}, {" hidden", -1}, {"mover", -1},   {"doublescore\t", -1},
  };
  // Any difference in case or surrounding whitespace gives no object, while the empty string gives
  // a plain object of kind 0.
  for (const Case& c : cases) {
    std::unique_ptr<TObject> o(factory.Create(c.type));
    if (c.kind < 0) {
      EXPECT_EQ(o, nullptr) << c.type;
    } else {
      ASSERT_NE(o, nullptr) << c.type;
      EXPECT_EQ(o->GetType(), c.kind) << c.type;
    }
  }
  std::unique_ptr<TObject> ds(factory.Create("doublescore"));
  // A new doublescore object starts with a time of 7.
  EXPECT_EQ(static_cast<TDoubleScoreObject*>(ds.get())->mTime, 7.0f);
  EXPECT_NE(dynamic_cast<THiddenObject*>(std::unique_ptr<TObject>(factory.Create("hidden")).get()), nullptr);
}

TEST(TObjectFactoryTest, LaterKindsRegisterTheirStrings) {
  scenetest::SceneRecorder rec;
  TObjectFactory factory;
  size_t before = factory.GetRegisteredCount();
  // Registering succeeds only for a new string with a maker, so of these four calls the count
  // grows by exactly one.
  EXPECT_TRUE(factory.Register("marked", MakeMarked));
  EXPECT_FALSE(factory.Register("marked", MakeMarked));  // the first stays
  EXPECT_FALSE(factory.Register("hidden", MakeMarked));
  EXPECT_FALSE(factory.Register("x", nullptr));
  EXPECT_EQ(factory.GetRegisteredCount(), before + 1);
  std::unique_ptr<TObject> marked(factory.Create("marked"));
  ASSERT_NE(marked, nullptr);
  EXPECT_EQ(marked->GetType(), 99);
  std::unique_ptr<TObject> hidden(factory.Create("hidden"));
  EXPECT_EQ(hidden->GetType(), 1);
  EXPECT_TRUE(rec.Logged("registered already"));
}

// Create must catch this throw rather than let it out.
TObject* FailWithoutMemory() { throw std::bad_alloc(); }
TObject* GiveNothing() { return nullptr; }

// An object that cannot be allocated is no object: the factory answers null and logs it, and
// the room goes on without it.
TEST(TObjectFactoryTest, AllocationFailureGivesNull) {
  scenetest::SceneRecorder rec;
  TObjectFactory factory;
  ASSERT_TRUE(factory.Register("huge", FailWithoutMemory));
  ASSERT_TRUE(factory.Register("none", GiveNothing));
  TObject* huge = nullptr;
  EXPECT_NO_THROW(huge = factory.Create("huge"));
  EXPECT_EQ(huge, nullptr);
  // A maker that gives null also yields null; the second argument is the room file named in the
  // log.
  EXPECT_EQ(factory.Create("none", "rooms/hall.xml"), nullptr);
  EXPECT_TRUE(rec.Logged("no memory for an object of type \"huge\""));
  std::unique_ptr<TObject> plain(factory.Create(""));
  EXPECT_NE(plain, nullptr);
}

TEST(TObjectFactoryTest, UnknownTypeIsLoggedWithItsRoomFile) {
  scenetest::SceneRecorder rec;
  TObjectFactory factory;
  // The log quotes the type as written and names the room file.
  EXPECT_EQ(factory.Create("Mover", "rooms/hall.xml"), nullptr);
  EXPECT_TRUE(rec.Logged("unknown object type \"Mover\" in rooms/hall.xml"));
}

TEST(TObjectFactoryTest, GlobalFactoryLivesUntilDeleted) {
  // Deleting first makes the test start without a global factory, which CreateObject then makes.
  DeleteObjectFactory();
  EXPECT_EQ(FindObjectFactory(), nullptr);
  std::unique_ptr<TObject> plain(CreateObject(""));
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(FindObjectFactory(), nullptr);
  GetObjectFactory()->Register("marked", MakeMarked);
  std::unique_ptr<TObject> marked(CreateObject("marked"));
  EXPECT_NE(marked, nullptr);
  DeleteObjectFactory();
  EXPECT_EQ(FindObjectFactory(), nullptr);
}

}  // namespace
