// The kinds solved with tools and taken items, played in rooms through the room runner: a
// multi-tool object completed in order, a weight scale balanced with weight tools, a balance
// levelled by its magnets, pictures and items exchanged between places, change-on pictures
// clicked into place; wrong answers that must not solve, states read back byte for byte and
// damaged descriptions survived.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "app/TMyMessage.h"
#include "scene/RoomTestSupport.h"
#include "scene/TRoom.h"
#include "scene/TTool.h"
#include "scene/kinds/KindsTestSupport.h"
#include "scene/kinds/TBalanceObject.h"
#include "scene/kinds/TChangeOnObjects.h"
#include "scene/kinds/TClockObjects.h"
#include "scene/kinds/TMultyToolObject.h"
#include "scene/TObjectListener.h"
#include "scene/TPocket.h"
#include "scene/kinds/TPlacesObjects.h"
#include "scene/kinds/TSliderObjects.h"
#include "scene/kinds/TWeightObjects.h"
#include "support/MemoryLimit.h"

namespace {

const TestRgba kWhite{255, 255, 255, 255};
const TestRgba kRed{255, 0, 0, 255};
const TestRgba kBlue{0, 0, 255, 255};

std::vector<char> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

class ToolPlaceKindsRoomTest : public RoomTest {
 protected:
  void SetUp() override {
    ClearGlobalTools();
    DropMessages();
    RoomTest::SetUp();
    WriteSolidImage("textures/p.png", 40, 40, kWhite);
    WriteSolidImage("textures/a.png", 40, 40, kRed);
    WriteSolidImage("textures/b.png", 40, 40, kBlue);
  }
  void TearDown() override {
    RoomTest::TearDown();
    ClearGlobalTools();
    DropMessages();
  }
  static void DropMessages() {
    if (TMyMessageManager* m = FindMessageManager()) m->mPending.clear();
  }
  std::string Room(const std::string& objects, const std::string& tools = std::string()) {
    return "<room><Common name=\"hall\" folder=\"textures/\" StopPrevMusic=\"0\"/><Objects>" + objects +
           "<object id=\"door0\" x=\"0\" y=\"0\" w=\"1\" h=\"1\"/><object id=\"door1\" x=\"0\" y=\"0\" "
           "w=\"1\" "
           "h=\"1\"/></Objects>" +
           (tools.empty() ? std::string() : "<tools>" + tools + "</tools>") + "</room>";
  }
  template <typename T>
  T* Find(const std::string& id) {
    return dynamic_cast<T*>(mRunner->GetRoom()->FindObject(id));
  }
  // A fresh runner for a fresh room (a runner keeps the objects of a room loaded before).
  int Reload(const std::string& xml) {
    mRunner.reset();
    ClearGlobalTools();
    DropMessages();
    mRunner = std::make_unique<TRoomRunner>();
    return Load(xml);
  }
  size_t Count(const std::string& line) const {
    size_t n = 0;
    for (const std::string& l : Lines())
      if (l == line) ++n;
    return n;
  }
  // The room's saved state, read back, saved again: both files must be equal.
  // (exact false: a place restored as taken is shown again, so its second save differs.)
  void ExpectRoundTrip(bool exact = true) {
    std::string a = (mWork / "a.bin").string();
    std::string b = (mWork / "b.bin").string();
    ASSERT_EQ(Run("save " + a + "\nload " + a + "\nsave " + b), 0) << mError;
    EXPECT_TRUE(HasLine("state loaded ok"));
    std::vector<char> first = ReadFile(a);
    EXPECT_FALSE(first.empty());
    if (exact) {
      EXPECT_EQ(first, ReadFile(b));
    }
  }
};

// ---------------------------------------------------------------------------------------------
// Multi-tool object

const char* kMultyTool = R"(
  <object type="multytool" id="lock" x="100" y="100" w="200" h="60" cob="1" keeporder="1" uat="door0">
    <object id="slot1" name="p" x="100" y="100" tool="key"/>
    <object id="slot2" name="p" x="160" y="100" tool="rope"/>
    <object id="slot3" name="p" x="220" y="100" tool="key"/>
  </object>)";

TEST_F(ToolPlaceKindsRoomTest, MultiToolObjectIsCompletedOnlyInChildOrder) {
  ASSERT_EQ(Load(Room(kMultyTool, R"(<tool id="key"/><tool id="rope"/>)")), 0);
  TMultyToolObject* lock = Find<TMultyToolObject>("lock");
  ASSERT_NE(lock, nullptr);
  // Wrong answer: the rope first is refused while the first slot still waits for its key.
  ASSERT_EQ(Run("tool rope\nclick 170 110\nwait 0.1"), 0) << mError;
  EXPECT_FALSE(HasLine("notice tool slot2 rope"));
  TObjectMouseEvent rope;
  rope.mX = 170;
  rope.mY = 110;
  rope.mButton = 1;
  rope.mTool = FindToolByName(GlobalTools(), "rope");
  EXPECT_TRUE(lock->OnClick(rope));
  EXPECT_TRUE(lock->mWrongTool);
  // In order: key (first slot), rope, key (the first slot is used, the third takes it).
  ASSERT_EQ(
      Run("tool key\nclick 110 110\ntool rope\nclick 170 110\ntool key\nclick 230 110\ntool -\nwait 0.1"), 0)
      << mError;
  EXPECT_TRUE(HasLine("notice tool slot1 key"));
  EXPECT_TRUE(HasLine("notice tool slot2 rope"));
  EXPECT_TRUE(HasLine("notice tool slot3 key"));
  EXPECT_TRUE(lock->mComplete);
  // The object's own tool step runs once, with its after-tool lists.
  EXPECT_EQ(Count("notice tool lock key"), 1u);
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  // Complete: further clicks are ignored.
  ASSERT_EQ(Run("tool key\nclick 110 110\ntool -"), 0) << mError;
  EXPECT_EQ(Count("notice tool lock key"), 1u);
  ExpectRoundTrip();
  std::vector<uint8_t> saved = kindtest::Saved(*lock);
  lock->mComplete = false;
  ASSERT_TRUE(kindtest::Restore(*lock, saved));
  EXPECT_TRUE(lock->mComplete);
  EXPECT_EQ(kindtest::Saved(*lock), saved);
}

TEST_F(ToolPlaceKindsRoomTest, MultiToolObjectRulesWithCoordinatesGroupAndBounds) {
  ASSERT_EQ(Load(Room(R"(
    <object type="multytool" id="m" x="400" y="400" w="200" h="60" cob="1" checkcoords="1">
      <object id="c1" name="p" x="400" y="400" tool="saw"/>
      <object id="c2" name="p" x="500" y="400" tool="saw"/>
    </object>
    <object type="multytool" id="g" x="100" y="300" w="100" h="50" cob="1" group="1">
      <object id="gc" name="p" x="100" y="300"/>
    </object>)",
                      R"(<tool id="saw"/>)")),
            0);
  // Outside every matching child: accepted by the object, taken by none.
  ASSERT_EQ(Run("tool saw\nclick 470 410"), 0) << mError;
  EXPECT_FALSE(HasLine("notice tool c1 saw"));
  EXPECT_FALSE(HasLine("notice tool c2 saw"));
  // Under the second child: it takes the saw although the first one waits too.
  ASSERT_EQ(Run("click 510 410\ntool -"), 0) << mError;
  EXPECT_TRUE(HasLine("notice tool c2 saw"));
  EXPECT_FALSE(HasLine("notice tool c1 saw"));
  // Group mode passes the click on to the children and never completes.
  ASSERT_EQ(Run("click 110 310"), 0) << mError;
  EXPECT_TRUE(HasLine("notice click gc"));
  TMultyToolObject* group = Find<TMultyToolObject>("g");
  ASSERT_NE(group, nullptr);
  EXPECT_FALSE(group->IsComplete());
  // A zero-size object's bounds start at the origin.
  auto empty = kindtest::Load<TMultyToolObject>(R"(<object type="multytool"/>)");
  EXPECT_TRUE(empty->IsComplete());
  EXPECT_EQ(empty->FindChildForTool("saw", 0, 0), nullptr);
  TObject* child = new TObject();
  child->mX = 100;
  child->mY = 120;
  child->mWidth = 10;
  child->mHeight = 5;
  empty->AddChild(child);
  TObjectRect r = empty->GetRect();
  EXPECT_EQ(r.mX, 0.0f);
  EXPECT_EQ(r.mY, 0.0f);
  EXPECT_EQ(r.mW, 110.0f);
  EXPECT_EQ(r.mH, 125.0f);
}

// ---------------------------------------------------------------------------------------------
// Weight scale

const char* kScale = R"(
  <object id="shelf" x="1000" y="600" w="10" h="10" cob="1">
    <object id="w10a" name="p" x="1000" y="600" w="20" h="20" tag="10"/>
    <object id="w10b" name="p" x="1040" y="600" w="20" h="20" tag="10"/>
    <object id="w5" name="p" x="1080" y="600" w="20" h="20" tag="5"/>
  </object>
  <object type="weight_system" id="scale" x="600" y="300" sholder="100" completevalue="20" maxangle="30"
          maxweightdif="20" tool="w10a,w10b,w5" maxclickstool="10" uat="door0">
    <object type="weight_part" id="left" x="460" y="300" w="80" h="40" platew="80" platey="40"
            maxobj="2" maxclickstool="10"/>
    <object type="weight_part" id="right" x="660" y="300" w="80" h="40" platew="80" platey="40"
            maxobj="2" maxclickstool="10"/>
  </object>)";

const char* kWeightTools = R"(<tool id="w10a"/><tool id="w10b"/><tool id="w5"/>)";

TEST_F(ToolPlaceKindsRoomTest, WeightScaleIsBalancedWithWeightTools) {
  ASSERT_EQ(Load(Room(kScale, kWeightTools)), 0);
  TWeightSystemObject* scale = Find<TWeightSystemObject>("scale");
  ASSERT_NE(scale, nullptr);
  ASSERT_NE(scale->mLeft, nullptr);
  ASSERT_NE(scale->mRight, nullptr);
  const float maxAngle = 30.0f * 0.017453292f;
  ASSERT_EQ(Run("wait 0.1"), 0) << mError;
  // The left plate hangs at the pivot minus "sholder".
  EXPECT_NEAR(scale->mLeft->GetX(), 500.0f, 0.01f);
  // One weight on the left: the beam swings to -maxangle in 0.3 s.
  ASSERT_EQ(Run("tool w10a\nclick 520 320\ntool -"), 0) << mError;
  EXPECT_TRUE(HasLine("sound sound drop_tool"));
  ASSERT_EQ(scale->mLeft->mChildren.size(), 1u);
  ASSERT_EQ(Run("wait 0.2"), 0) << mError;
  EXPECT_FALSE(scale->mBeam.IsFinished());
  ASSERT_EQ(Run("wait 0.15"), 0) << mError;
  EXPECT_NEAR(scale->mAngle, -maxAngle, 1e-5);
  EXPECT_FALSE(scale->IsDone());
  // Wrong answer: 10 against 5 tilts, totals 15 and does not solve.
  float rx = scale->mRight->GetX() + 20.0f;
  float ry = scale->mRight->GetY() + 20.0f;
  ASSERT_EQ(Run("tool w5\nclick " + std::to_string(static_cast<int>(rx)) + " " +
                std::to_string(static_cast<int>(ry)) + "\ntool -"),
            0)
      << mError;
  ASSERT_EQ(Run("wait 1.5"), 0) << mError;
  EXPECT_NEAR(scale->mAngle, -(5.0f / 20.0f) * maxAngle, 1e-5);
  EXPECT_FALSE(scale->IsDone());
  EXPECT_FALSE(HasLine("notice unlock hall.door0"));
  // The weight is moved from the right plate back... no: a second ten on the right (the plate
  // takes two), and the five goes back to the shelf by hand: 10 against 15 still tilts.
  rx = scale->mRight->GetX() + 20.0f;
  ry = scale->mRight->GetY() + 20.0f;
  ASSERT_EQ(Run("tool w10b\nclick " + std::to_string(static_cast<int>(rx)) + " " +
                std::to_string(static_cast<int>(ry)) + "\ntool -"),
            0)
      << mError;
  // A third weight on a full plate is refused.
  EXPECT_TRUE(scale->mRight->IsFull());
  TObject* five = Find<TObject>("w5");
  ASSERT_NE(five, nullptr);
  five->SetVisible(false);  // an invisible weight keeps its place but weighs nothing
  ASSERT_EQ(Run("wait 0.1"), 0) << mError;
  // Still swinging towards level: not solved before the beam rests.
  EXPECT_FALSE(scale->IsDone());
  ASSERT_EQ(Run("wait 1"), 0) << mError;
  EXPECT_NEAR(scale->mAngle, 0.0f, 1e-5);
  EXPECT_TRUE(scale->IsDone());
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  // Weights lie centred on the plate's width, bottoms on "platey".
  TObject* ten = Find<TObject>("w10b");
  ASSERT_NE(ten, nullptr);
  EXPECT_NEAR(ten->mY, scale->mRight->GetY() + 20.0f, 0.01f);
  ExpectRoundTrip();
}

// The scale's numbers are taken as written when they are no number or without end: a weight
// difference range of no number tilts fully at any difference, one without end keeps the beam
// level (10 against 5); a largest angle of no number or without end sets the empty scale's beam
// to no number (no difference times it), so its plates hang nowhere and take no weight.
TEST_F(ToolPlaceKindsRoomTest, ScaleNumbersOfNoNumberOrWithoutEndAreTakenAsWritten) {
  const float maxAngle = 30.0f * 0.017453292f;
  const struct {
    const char* from;
    const char* to;
    float angle;  // after 10 against 5 and 1.5 s
    size_t placed;
  } rows[] = {{R"(maxweightdif="20")", R"(maxweightdif="nan")", -maxAngle, 1},
              {R"(maxweightdif="20")", R"(maxweightdif="inf")", 0.0f, 1},
              {R"(maxangle="30")", R"(maxangle="nan")", NAN, 0},
              {R"(maxangle="30")", R"(maxangle="1e39")", NAN, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.to);
    std::string scale = kScale;
    scale.replace(scale.find(row.from), std::string(row.from).size(), row.to);
    ASSERT_EQ(Reload(Room(scale, kWeightTools)), 0);
    TWeightSystemObject* s = Find<TWeightSystemObject>("scale");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(Run("wait 0.1\ntool w10a\nclick 520 320\ntool w5\nclick 720 320\ntool -\nwait 1.5"), 0)
        << mError;
    EXPECT_EQ(s->mLeft->mChildren.size(), row.placed);
    EXPECT_EQ(s->mRight->mChildren.size(), row.placed);
    if (std::isnan(row.angle)) {
      EXPECT_TRUE(std::isnan(s->mAngle));
    } else {
      EXPECT_FLOAT_EQ(s->mAngle, row.angle);
    }
    EXPECT_FALSE(s->IsDone());
  }
}

// "maxobj" is kept as written: 0 sets no limit, any other limit refuses a weight once the plate
// holds that many or more, so a plate of a negative limit takes none.
TEST_F(ToolPlaceKindsRoomTest, PlateTakesWeightsUpToItsLimitAsWritten) {
  const struct {
    const char* maxObj;
    size_t held;  // of the three weights offered
  } rows[] = {
      {"-1", 0}, {"-2147483648", 0}, {"0", 3}, {"1", 1}, {"2", 2}, {"3", 3}, {"2147483647", 3},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.maxObj);
    mRunner.reset();
    ClearGlobalTools();
    DropMessages();
    mRunner = std::make_unique<TRoomRunner>();
    std::string scale = kScale;
    const std::string plate = R"(id="left" x="460" y="300" w="80" h="40" platew="80" platey="40"
            maxobj="2")";
    ASSERT_NE(scale.find(plate), std::string::npos);
    scale.replace(scale.find(plate), plate.size(),
                  std::string(R"(id="left" x="460" y="300" w="80" h="40" platew="80" platey="40" maxobj=")") +
                      row.maxObj + "\"");
    ASSERT_EQ(Load(Room(scale, kWeightTools)), 0);
    TWeightSystemObject* weights = Find<TWeightSystemObject>("scale");
    ASSERT_NE(weights, nullptr);
    ASSERT_NE(weights->mLeft, nullptr);
    ASSERT_EQ(Run("wait 0.1\ntool w10a\nclick 520 320\ntool w10b\nclick 520 320\ntool w5\nclick 520 320\n"
                  "tool -\nwait 0.1"),
              0)
        << mError;
    EXPECT_EQ(weights->mLeft->mChildren.size(), row.held);
    EXPECT_EQ(Count("sound sound drop_tool"), row.held);
    EXPECT_EQ(weights->mLeft->ComputeWeight(), row.held == 0   ? 0.0f
                                               : row.held == 1 ? 10.0f
                                               : row.held == 2 ? 20.0f
                                                               : 25.0f);
  }
}

TEST_F(ToolPlaceKindsRoomTest, WeightRebalanceMessagesArePostedOnePerName) {
  ASSERT_EQ(Load(Room(kScale, kWeightTools)), 0);
  TWeightSystemObject* scale = Find<TWeightSystemObject>("scale");
  ASSERT_NE(scale, nullptr);
  ASSERT_EQ(Run("wait 0.1\ntool w10a\nclick 520 320\ntool w5\nclick 520 320\ntool -"), 0) << mError;
  ASSERT_NE(FindMessageManager(), nullptr);
  size_t pending = 0;
  for (const auto& m : FindMessageManager()->mPending)
    if (m->GetName() == "WeightNeedBalance") ++pending;
  EXPECT_EQ(pending, 1u);
  EXPECT_EQ(scale->mLeft->ComputeWeight(), 15.0f);
}

// ---------------------------------------------------------------------------------------------
// Balance with magnets

const char* kBalance = R"(
  <object type="balance_object" id="bal" x="0" y="0" w="10" h="10" cob="1" values="10,10,10,10,40" uae="door0">
    <object type="slider" id="magnet1" x="100" y="500" length="100" val="0"/>
    <object type="slider" id="magnet2" x="100" y="550" length="100" val="0"/>
    <object type="slider" id="magnet3" x="100" y="600" length="100" val="0"/>
    <object type="limitedarrow" id="magnet4" x="400" y="500" lbound="0" ubound="90"/>
    <object type="slider" id="balance_left" x="600" y="500" length="100"/>
    <object type="slider" id="balance_right" x="600" y="600" length="100"/>
  </object>)";

TEST_F(ToolPlaceKindsRoomTest, BalanceIsLevelledByItsMagnets) {
  ASSERT_EQ(Load(Room(kBalance)), 0);
  TBalanceObject* bal = Find<TBalanceObject>("bal");
  ASSERT_NE(bal, nullptr);
  ASSERT_TRUE(bal->CanCompute());
  // Magnet 4 at angle 0 gives 10 of 40: t = 0.25 at once when shown.
  EXPECT_NEAR(bal->mRightPan->mValue, 0.25f, 1e-6);
  EXPECT_NEAR(bal->mLeftPan->mValue, 0.75f, 1e-6);
  // Wrong answer: all sliders at 0.5 give 5 + 5 + 5 + 10 = 25.
  for (TSliderObject* m : bal->mMagnets) m->SetValue(0.5f);
  EXPECT_EQ(bal->ComputeSum(), 25);
  ASSERT_EQ(Run("click 5 5\nwait 0.6"), 0) << mError;
  EXPECT_FALSE(bal->mBalanced);
  EXPECT_NEAR(bal->mRightPan->mValue, 25.0f / 40.0f, 1e-5);
  // 10 x 0.55 counts 5.
  bal->mMagnets[0]->SetValue(0.55f);
  bal->mMagnets[1]->SetValue(0.0f);
  bal->mMagnets[2]->SetValue(0.0f);
  EXPECT_EQ(bal->ComputeSum(), 15);
  // 1, 0, 0 and angle 0: 20 of 40 is level.
  bal->mMagnets[0]->SetValue(1.0f);
  ASSERT_EQ(Run("click 5 5\nwait 0.6"), 0) << mError;
  EXPECT_TRUE(bal->mBalanced);
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  EXPECT_NEAR(bal->mRightPan->mValue, 0.5f, 1e-5);
  EXPECT_NEAR(bal->mLeftPan->mValue, 0.5f, 1e-5);
  // Leaving and re-entering the level position does not solve again.
  bal->mMagnets[0]->SetValue(0.0f);
  ASSERT_EQ(Run("click 5 5\nwait 0.1"), 0) << mError;
  bal->mMagnets[0]->SetValue(1.0f);
  ASSERT_EQ(Run("click 5 5\nwait 0.6"), 0) << mError;
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  ExpectRoundTrip();
}

// ---------------------------------------------------------------------------------------------
// Places

const char* kPlaces = R"(
  <object type="places_handle_object" id="handle" x="0" y="0" w="1" h="1" uae="door0">
    <object type="places_object" id="pl1" name="a" x="100" y="100" needed_image="b" exe="tool" tools="pic"
            hideaftertaketool="0" soundtake="take" cob="1"/>
    <object type="places_object" id="pl2" name="b" x="400" y="100" needed_image="a" exe="tool" tools="pic"
            hideaftertaketool="0" soundtake="take" cob="1"/>
  </object>)";

TEST_F(ToolPlaceKindsRoomTest, PicturesAreTakenDroppedAndGlideIntoPlace) {
  ASSERT_EQ(Load(Room(kPlaces, R"(<tool id="pic" imgfly="p"/>)")), 0);
  TPlacesObject* pl1 = Find<TPlacesObject>("pl1");
  TPlacesObject* pl2 = Find<TPlacesObject>("pl2");
  ASSERT_TRUE(pl1 && pl2);
  EXPECT_EQ(pl1->mHandle, Find<TPlacesHandleObject>("handle"));
  EXPECT_FALSE(HasLine("notice unlock hall.door0"));
  // Take the first picture: the tool now shows it and remembers its place.
  ASSERT_EQ(Run("click 110 110\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("sound sound take"));
  EXPECT_TRUE(pl1->mTaken);
  TTool* pic = FindToolByName(GlobalTools(), "pic");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(PlacesToolSource(pic), pl1);
  ASSERT_FALSE(pic->mFlyImages.empty());
  EXPECT_EQ(pic->mFlyImages[0].GetTextureName(), "textures/a");
  // Wrong answer: the right button never swaps.
  ASSERT_EQ(Run("tool pic\nrclick 410 110"), 0) << mError;
  EXPECT_EQ(pl2->PictureName(), "textures/b");
  // Dropped on the second place: the pictures swap; the dropped-away one glides 300 units in
  // 0.3 s and the handle is solved when it arrives.
  ASSERT_EQ(Run("click 410 110\ntool -\nwait 0.15"), 0) << mError;
  EXPECT_EQ(pl2->PictureName(), "textures/a");
  EXPECT_EQ(pl1->PictureName(), "textures/b");
  EXPECT_TRUE(pl1->IsGliding());
  EXPECT_FALSE(HasLine("notice unlock hall.door0"));
  ASSERT_EQ(Run("wait 0.2"), 0) << mError;
  EXPECT_FALSE(pl1->IsGliding());
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  EXPECT_TRUE(pl1->mCorrect && pl2->mCorrect);
  // The glide ended on the place: the red picture is drawn where the first place is.
  TestRgba at = Pixel(120, 120);
  EXPECT_EQ(at.b, 255);
  ExpectRoundTrip();
}

// "moving_time" is kept as written: a glide over 300 units takes 300 x its magnitude, a
// negative time as long as its positive, 0 none, and a huge one never arrives.
TEST_F(ToolPlaceKindsRoomTest, GlideTakesTheDistanceTimesTheMovingTimesMagnitude) {
  const struct {
    const char* movingTime;
    float kept;
    float seconds;  // the glide's length; -1: it never arrives
  } rows[] = {
      {"0.002", 0.002f, 0.6f},      {"-0.002", -0.002f, 0.6f},
      {"-0.001", -0.001f, 0.3f},    {"0", 0.0f, 0.0f},
      {"-0.0005", -0.0005f, 0.15f}, {"1e30", 1e30f, -1.0f},
      {"-3.4e38", -3.4e38f, -1.0f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.movingTime);
    mRunner.reset();
    ClearGlobalTools();
    DropMessages();
    mRunner = std::make_unique<TRoomRunner>();
    std::string places = kPlaces;
    places.replace(places.find(R"(id="handle")"), 11,
                   std::string(R"(id="handle" moving_time=")") + row.movingTime + R"(")");
    ASSERT_EQ(Load(Room(places, R"(<tool id="pic" imgfly="p"/>)")), 0);
    TPlacesHandleObject* handle = Find<TPlacesHandleObject>("handle");
    TPlacesObject* pl1 = Find<TPlacesObject>("pl1");
    ASSERT_TRUE(handle && pl1);
    EXPECT_EQ(handle->mMovingTime, row.kept);
    // The second picture is dropped on the first place: the first place's picture glides the
    // 300 units back to it.
    ASSERT_EQ(Run("click 110 110\nwait 0.1\ntool pic\nclick 410 110\ntool -"), 0) << mError;
    EXPECT_EQ(pl1->PictureName(), "textures/b");
    const float before = row.seconds < 0.0f ? 2.0f : row.seconds - 0.05f;
    if (before > 0.0f) {
      ASSERT_EQ(Run("wait " + std::to_string(before)), 0) << mError;
      EXPECT_TRUE(pl1->IsGliding());
      EXPECT_EQ(Count("notice unlock hall.door0"), 0u);
    }
    if (row.seconds < 0.0f) continue;
    ASSERT_EQ(Run("wait 0.1"), 0) << mError;
    EXPECT_FALSE(pl1->IsGliding());
    EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
    EXPECT_EQ(Pixel(120, 120).b, 255);  // the blue picture set down on the first place
  }
}

// A glide that ends under a locked handle still marks the places it set right (a place that
// locks itself once set shows its set picture); only the handle's own actions wait.
TEST_F(ToolPlaceKindsRoomTest, GlideEndingUnderALockedHandleStillMarksThePlaces) {
  std::string places = kPlaces;
  places.replace(places.find(R"(id="pl1")"), 8, R"(id="pl1" lock_after_set="1")");
  ASSERT_EQ(Load(Room(places, R"(<tool id="pic" imgfly="p"/>)")), 0);
  TPlacesObject* pl1 = Find<TPlacesObject>("pl1");
  TPlacesHandleObject* handle = Find<TPlacesHandleObject>("handle");
  ASSERT_TRUE(pl1 && handle);
  ASSERT_EQ(Run("click 110 110\nwait 0.1\ntool pic\nclick 410 110\ntool -\nwait 0.1"), 0) << mError;
  ASSERT_TRUE(pl1->IsGliding());
  handle->Lock();
  ASSERT_EQ(Run("wait 0.3"), 0) << mError;
  EXPECT_FALSE(pl1->IsGliding());
  EXPECT_TRUE(pl1->mCorrect);
  EXPECT_TRUE(Find<TPlacesObject>("pl2")->mCorrect);
  EXPECT_TRUE(pl1->mSetImage.IsVisible());
  EXPECT_FALSE(HasLine("notice unlock hall.door0"));
}

TEST_F(ToolPlaceKindsRoomTest, HandleWithoutPlacesIsSolvedWhenShownAndLockedPlacesStayLocked) {
  ASSERT_EQ(Load(Room(R"(<object type="places_handle_object2" id="h" x="0" y="0" w="1" h="1" uae="door1"/>
      <object type="places_handle_object" id="h2" x="0" y="0" w="1" h="1">
        <object type="places_object" id="ok" name="a" x="100" y="300" needed_image="a" lock_after_set="1"/>
      </object>)")),
            0);
  EXPECT_TRUE(HasLine("notice unlock hall.door1"));
  TPlacesObject* ok = Find<TPlacesObject>("ok");
  ASSERT_NE(ok, nullptr);
  EXPECT_TRUE(ok->mCorrect);
  EXPECT_TRUE(ok->IsLocked());
  ok->Unlock();
  EXPECT_TRUE(ok->IsLocked());
  EXPECT_NEAR(Find<TPlacesHandleObject>("h")->mMovingTime, 0.001f, 1e-9);
}

const char* kItemPlaces = R"(
  <object type="placesitems_handle_object" id="ih" x="0" y="0" w="1" h="1" uae="door0">
    <object type="placesitems_object" id="i1" x="100" y="400" w="40" h="40" index="2" correctindex="0" exe="tool"
            tools="item" hideaftertaketool="0" soundtake="take">
      <object id="i1a" name="a" x="100" y="400"/><object id="i1b" name="b" x="100" y="400"/>
      <object id="i1c" name="p" x="100" y="400"/>
    </object>
    <object type="placesitems_object" id="i2" x="200" y="400" w="40" h="40" index="1" correctindex="1">
      <object id="i2a" name="a" x="200" y="400"/><object id="i2b" name="b" x="200" y="400"/>
      <object id="i2c" name="p" x="200" y="400"/>
    </object>
    <object type="placesitems_object" id="i3" x="300" y="400" w="40" h="40" index="0" correctindex="2">
      <object id="i3a" name="a" x="300" y="400"/><object id="i3b" name="b" x="300" y="400"/>
      <object id="i3c" name="p" x="300" y="400"/>
    </object>
  </object>)";

TEST_F(ToolPlaceKindsRoomTest, ItemPlacesAreExchangedIntoOrder) {
  ASSERT_EQ(Load(Room(kItemPlaces, R"(<tool id="item" imgfly="p"/>)")), 0);
  TPlacesItemsObject* i1 = Find<TPlacesItemsObject>("i1");
  TPlacesItemsObject* i3 = Find<TPlacesItemsObject>("i3");
  ASSERT_TRUE(i1 && i3);
  EXPECT_FALSE(HasLine("notice unlock hall.door0"));
  // Only the child at the index shows.
  EXPECT_FALSE(Find<TObject>("i1a")->IsVisible());
  EXPECT_TRUE(Find<TObject>("i1c")->IsVisible());
  ASSERT_EQ(Run("click 110 410\nwait 0.1"), 0) << mError;
  TTool* item = FindToolByName(GlobalTools(), "item");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->mFlyImages[0].GetTextureName(), "textures/p");
  // Dropped on its own place: nothing is exchanged.
  ASSERT_EQ(Run("tool item\nclick 110 410"), 0) << mError;
  EXPECT_EQ(i1->mIndex, 2);
  // Dropped on the third place: one exchange solves at once.
  ASSERT_EQ(Run("click 310 410\ntool -"), 0) << mError;
  EXPECT_EQ(i1->mIndex, 0);
  EXPECT_EQ(i3->mIndex, 2);
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  EXPECT_TRUE(Find<TObject>("i3c")->IsVisible());
  ExpectRoundTrip();
  std::vector<uint8_t> saved = kindtest::Saved(*i1);
  ASSERT_TRUE(kindtest::Restore(*i1, saved));
  EXPECT_EQ(kindtest::Saved(*i1), saved);
}

// The tool shows the picture of the item taken, and only that: an item without a picture of
// its own leaves the tool without one, whatever picture its place has.
TEST_F(ToolPlaceKindsRoomTest, TakingAnItemWithoutAPictureLeavesTheToolWithout) {
  ASSERT_EQ(Load(Room(R"(
  <object type="placesitems_handle_object" id="ih" x="0" y="0" w="1" h="1">
    <object type="placesitems_object" id="i1" name="b" x="100" y="400" w="40" h="40" index="0" correctindex="1" exe="tool"
            tools="item" hideaftertaketool="0"><object id="bare" x="100" y="400" w="40" h="40"/></object>
  </object>)",
                      R"(<tool id="item" imgfly="p"/>)")),
            0);
  TTool* item = FindToolByName(GlobalTools(), "item");
  ASSERT_NE(item, nullptr);
  ASSERT_FALSE(item->mFlyImages.empty());
  ASSERT_EQ(item->mFlyImages[0].GetTextureName(), "textures/p");
  ASSERT_EQ(Run("click 110 410\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("host toolsentries item i1"));
  EXPECT_FALSE(item->mFlyImages[0].GetTexture());
}

// The item kinds stand on the kinds the kinds table names (an item place on the object, an
// item handle on the transparent object), not on the picture kinds.
static_assert(std::is_base_of<TObject, TPlacesItemsObject>::value, "an item place is an object");
static_assert(!std::is_base_of<TPlacesObject, TPlacesItemsObject>::value,
              "an item place is no picture place");
static_assert(!std::is_base_of<TTransparentObject, TPlacesItemsObject>::value,
              "an item place is not transparent");
static_assert(std::is_base_of<TTransparentObject, TPlacesItemsHandleObject>::value,
              "an item handle is a transparent object");
static_assert(!std::is_base_of<TPlacesHandleObject, TPlacesItemsHandleObject>::value,
              "an item handle is no picture handle");
static_assert(!std::is_base_of<TPlacesItemsObject, TPlacesObject>::value &&
                  !std::is_base_of<TPlacesItemsHandleObject, TPlacesHandleObject>::value,
              "the picture kinds stand on no item kind either");

// A handle judges and owns only the places of its own kind: an item place under a picture
// handle is neither marked correct nor locked by it, and a picture place under an item handle
// gets no owner from it.
TEST_F(ToolPlaceKindsRoomTest, EachHandleJudgesOnlyThePlacesOfItsOwnKind) {
  ASSERT_EQ(Load(Room(R"(
    <object type="places_handle_object" id="ph" x="0" y="0" w="1" h="1" uae="door0">
      <object type="places_object" id="pl" name="a" x="100" y="100" needed_image="a"/>
      <object type="placesitems_object" id="ip" x="300" y="100" w="40" h="40" index="1" correctindex="0"
              lock_after_set="1">
        <object id="ipa" name="a" x="300" y="100"/><object id="ipb" name="b" x="300" y="100"/>
      </object>
    </object>
    <object type="placesitems_handle_object" id="ih" x="0" y="0" w="1" h="1" uae="door1">
      <object type="placesitems_object" id="iq" x="100" y="400" w="40" h="40" index="0" correctindex="0">
        <object id="iqa" name="a" x="100" y="400"/>
      </object>
      <object type="places_object" id="pq" name="a" x="300" y="400" needed_image="b"/>
    </object>)")),
            0);
  // Each handle is solved by its own places.
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  EXPECT_EQ(Count("notice unlock hall.door1"), 1u);
  TPlacesItemsObject* ip = Find<TPlacesItemsObject>("ip");
  ASSERT_NE(ip, nullptr);
  EXPECT_FALSE(ip->mCorrect);
  EXPECT_FALSE(ip->IsLocked());
  EXPECT_FALSE(ip->mSetImage.IsVisible());
  // Its saved block ends with correct 0 and index 1.
  std::vector<uint8_t> saved = kindtest::Saved(*ip);
  ASSERT_GE(saved.size(), 5u);
  EXPECT_EQ(std::vector<uint8_t>(saved.end() - 5, saved.end()), (std::vector<uint8_t>{0, 1, 0, 0, 0}));
  EXPECT_EQ(Find<TPlacesItemsObject>("iq")->mHandle, Find<TPlacesItemsHandleObject>("ih"));
  TPlacesObject* pq = Find<TPlacesObject>("pq");
  ASSERT_NE(pq, nullptr);
  EXPECT_EQ(pq->mHandle, nullptr);
  EXPECT_FALSE(pq->mCorrect);
  ExpectRoundTrip();
}

// ---------------------------------------------------------------------------------------------
// Change-on kinds

const char* kChangeOn = R"(
  <object type="change_on_clickp" id="cp" x="0" y="0" w="1" h="1" uae="door0">
    <object type="change_on_click" id="c1" x="100" y="600" w="40" h="40" cob="1" correct_idx="1" cur_idx="2">
      <img filename="a" x="100" y="600"/><img filename="b" x="100" y="600"/><img filename="p" x="100" y="600"/>
    </object>
    <object type="change_on_click" id="c2" x="200" y="600" w="40" h="40" cob="1" correct_idx="2">
      <img filename="a" x="200" y="600"/><img filename="b" x="200" y="600"/><img filename="p" x="200" y="600"/>
    </object>
  </object>
  <object type="change_on_activatep" id="ap" x="0" y="0" w="1" h="1" idxs="1" uae="door1">
    <object type="change_on_activate" id="a1" x="400" y="600" w="40" h="40" alpha_time="0.1">
      <img filename="a" x="400" y="600"/><img filename="b" x="400" y="600"/>
    </object>
  </object>)";

TEST_F(ToolPlaceKindsRoomTest, ChangeOnParentsAreSolvedByClicksAndActivations) {
  ASSERT_EQ(Load(Room(kChangeOn)), 0);
  TChangeOnClickObject* c1 = Find<TChangeOnClickObject>("c1");
  TChangeOnClickObject* c2 = Find<TChangeOnClickObject>("c2");
  ASSERT_TRUE(c1 && c2);
  // Three pictures and cur_idx 2: one click shows picture 0.
  ASSERT_EQ(Run("click 110 610\nwait 0.3"), 0) << mError;
  EXPECT_EQ(c1->mCurrent, 0);
  EXPECT_FALSE(HasLine("notice unlock hall.door0"));
  ASSERT_EQ(Run("click 110 610\nwait 0.3\nclick 210 610\nwait 0.3"), 0) << mError;
  EXPECT_EQ(c1->mCurrent, 1);
  EXPECT_EQ(c2->mCurrent, 1);
  EXPECT_FALSE(HasLine("notice unlock hall.door0"));  // wrong: the second is one short
  ASSERT_EQ(Run("click 210 610\nwait 0.3"), 0) << mError;
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  // The blue picture (index 1) shows at the first piece.
  EXPECT_EQ(Pixel(110, 610).b, 255);
  ExpectRoundTrip();
  // Activation: twice in quick succession advances once.
  TChangeOnActivateObject* a1 = Find<TChangeOnActivateObject>("a1");
  ASSERT_NE(a1, nullptr);
  EXPECT_EQ(a1->mCurrent, 0);
  a1->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 0.05"), 0) << mError;
  a1->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 0.5"), 0) << mError;
  EXPECT_EQ(a1->mCurrent, 1);
  EXPECT_EQ(Count("notice unlock hall.door1"), 1u);
  EXPECT_TRUE(Find<TObject>("ap")->IsLocked());
}

// ---------------------------------------------------------------------------------------------
// Damaged descriptions and states

TEST_F(ToolPlaceKindsRoomTest, DamagedDescriptionsAreLoggedAndSurvived) {
  const char* const kMissing = "balance x: controls, pans or values missing";
  // What each room must show after its clicks, beyond surviving them.
  auto balanceAtRest = [this]() {
    TBalanceObject* x = Find<TBalanceObject>("x");
    ASSERT_NE(x, nullptr);
    EXPECT_FALSE(x->mBalanced);
    for (const char* pan : {"balance_left", "balance_right"}) {
      TSliderObject* slider = Find<TSliderObject>(pan);
      ASSERT_NE(slider, nullptr);
      EXPECT_FLOAT_EQ(slider->GetValue(), 0.0f) << pan;  // never computed, never moved
    }
  };
  auto onePointStays = [this]() {
    TConjunctWeightObject* x = Find<TConjunctWeightObject>("x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->mCurrent, 0);  // a track of one point has nowhere to go
    EXPECT_FALSE(x->mMover.mRunning);
    EXPECT_FLOAT_EQ(x->mX, 300.0f);
    EXPECT_FLOAT_EQ(x->mY, 300.0f);
  };
  const struct {
    const char* objects;
    std::vector<std::string> lines;  // logged while this room loads and runs
    std::function<void()> check;
  } rooms[] = {
      {// a balance with fewer than five values and no controls
       R"(<object type="balance_object" id="x" x="0" y="0" w="50" h="50" cob="1" values="1,2"/>)",
       {"balance x: 2 values, five needed", kMissing},
       nullptr},
      {// a balance with equal arrow bounds and a zero full-scale value
       R"(<object type="balance_object" id="x" x="0" y="0" w="50" h="50" cob="1" values="1,1,1,1,0">
           <object type="limitedarrow" id="magnet4" lbound="5" ubound="5"/></object>)",
       {kMissing},
       nullptr},
      {// a balance with all its controls but three values
       R"(<object type="balance_object" id="x" x="300" y="300" w="50" h="50" cob="1" values="10,10,10">
           <object type="slider" id="magnet1"/><object type="slider" id="magnet2"/>
           <object type="slider" id="magnet3"/><object type="limitedarrow" id="magnet4" ubound="90"/>
           <object type="slider" id="balance_left"/><object type="slider" id="balance_right"/></object>)",
       {"balance x: 3 values, five needed", kMissing},
       balanceAtRest},
      {// one with a full-scale value of 0
       R"(<object type="balance_object" id="x" x="300" y="300" w="50" h="50" cob="1" values="0,0,0,0,0">
           <object type="slider" id="magnet1"/><object type="slider" id="magnet2"/>
           <object type="slider" id="magnet3"/><object type="limitedarrow" id="magnet4" ubound="90"/>
           <object type="slider" id="balance_left"/><object type="slider" id="balance_right"/></object>)",
       {kMissing},
       balanceAtRest},
      {// one whose arrow bounds are equal
       R"(<object type="balance_object" id="x" x="300" y="300" w="50" h="50" cob="1" values="1,1,1,1,4">
           <object type="slider" id="magnet1"/><object type="slider" id="magnet2"/>
           <object type="slider" id="magnet3"/><object type="limitedarrow" id="magnet4" lbound="7" ubound="7"/>
           <object type="slider" id="balance_left"/><object type="slider" id="balance_right"/></object>)",
       {kMissing},
       balanceAtRest},
      {// a scale without plates, a weight tool naming nothing, a top-level weight
       R"(<object type="weight_system" id="x" x="300" y="300" w="50" h="50" cob="1" tool="ghost,w"
              maxweightdif="0" completevalue="1"/><object id="w" name="p" x="0" y="200" tag="1"/>)",
       {"weight system x: plate \"left\" or \"right\" missing"},
       nullptr},
      {// a weight held by no object, and a tool naming no object at all
       R"(<object type="weight_system" id="x" x="300" y="300" tool="ghost,w">
           <object type="weight_part" id="left" x="0" y="0" w="60" h="60"/>
           <object type="weight_part" id="right" x="0" y="0" w="60" h="60"/></object>
         <object id="w" name="p" x="0" y="500" tag="1"/>)",
       {"weight system x: no weight \"w\" held by an object",
        "weight system x: no weight \"ghost\" held by an object"},
       nullptr},
      {// a plate always full (a negative maxobj) and a zero difference range
       R"(<object type="weight_system" id="x" x="300" y="300" tool="ghost,w" maxweightdif="0" maxangle="0">
           <object type="weight_part" id="left" x="0" y="0" w="60" h="60" maxobj="-3"/>
           <object type="weight_part" id="right" x="0" y="0" w="60" h="60"/></object>
         <object id="holder" x="0" y="500" w="1" h="1"><object id="w" name="p" x="0" y="500" tag="1"/></object>)",
       {},
       nullptr},
      {// places whose picture and holder are missing; item places whose index is outside
       R"(<object type="places_handle_object" id="h" x="0" y="0" w="1" h="1">
           <object type="places_object" id="x" x="300" y="300" w="50" h="50" cob="1" exe="tool" tools="ghost"/>
         </object><object type="places_object" id="y" x="0" y="0" w="5" h="5"/>)",
       {},
       nullptr},
      {R"(<object type="placesitems_handle_object2" id="h"><object type="placesitems_object" id="x" x="300"
           y="300" w="50" h="50" index="7" exe="tool" tools="w"/></object>)",
       {},
       nullptr},
      {// change-on objects without pictures, with cur_idx outside; a parent with short idxs
       R"(<object type="change_on_clickp" id="p"><object type="change_on_click" id="x" x="300" y="300" w="50"
           h="50" cob="1" cur_idx="9" morphing_time="0"/></object>
         <object type="change_on_activatep" id="q" idxs=""><object type="change_on_activate" id="a"
           alpha_time="0" cur_idx="-5"><img filename="a"/></object></object>)",
       {"object a: cur_idx -5 outside its pictures"},
       nullptr},
      {// conjunct weights with one point, cpos outside, links to nothing or to a plain object
       R"(<object type="conjunct_weightp" id="p" cor_pos="1"><object type="conjunct_weight" id="x" x="300" y="300" w="50"
           h="50" cob="1" ppos="300,300" cpos="5" objs="nothing,door0" mov_time="0"/></object>
         <object type="conjunct_weight" id="y" ppos="" cpos="-1"/>)",
       {"conjunct weight x: cpos 5 outside its track", "conjunct weight x: no piece \"nothing\"",
        "conjunct weight x: no piece \"door0\"", "conjunct weight y: cpos -1 outside its track"},
       onePointStays},
      {// a multi-tool object whose children have no tools, clicked with a tool
       R"(<object type="multytool" id="x" x="300" y="300" w="50" h="50" cob="1" keeporder="1" group="1"/>)",
       {},
       nullptr},
  };
  for (const auto& room : rooms) {
    SCOPED_TRACE(room.objects);
    // A fresh runner and tool list for each room (a load adds to the room already there).
    mRunner.reset();
    ClearGlobalTools();
    DropMessages();
    mDebugLines.clear();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(Room(room.objects, R"(<tool id="ghost"/><tool id="w"/>)")), 0);
    ASSERT_EQ(Run("wait 0.1\nclick 310 310\ntool ghost\nclick 310 310\ntool w\nclick 310 310\nclick 10 10\n"
                  "tool -\nwait 0.5"),
              0)
        << mError;
    ASSERT_EQ(Run("wait 0.5"), 0) << mError;
    for (const std::string& line : room.lines) EXPECT_TRUE(HasDebugLine(line)) << line;
    if (room.check) room.check();
    ExpectRoundTrip(std::string(room.objects).find("places_object") == std::string::npos);
  }
}

TEST_F(ToolPlaceKindsRoomTest, DamagedStatesAreRefusedAndAnUnsafePictureNameIsTakenAsMissing) {
  ASSERT_EQ(
      Load(Room(std::string(kPlaces) + kChangeOn + kItemPlaces, R"(<tool id="pic"/><tool id="item"/>)")), 0);
  TChangeOnClickObject* c1 = Find<TChangeOnClickObject>("c1");
  ASSERT_NE(c1, nullptr);
  // A picture index outside the pictures.
  std::vector<uint8_t> bytes = kindtest::Saved(*c1);
  bytes[bytes.size() - 4] = 9;
  EXPECT_FALSE(kindtest::Restore(*c1, bytes));
  bytes.resize(bytes.size() - 2);
  EXPECT_FALSE(kindtest::Restore(*c1, bytes));
  // A cut block is refused; a place's picture name that leaves the data folder is taken as no
  // picture, and the rest of its state loads.
  TPlacesObject* pl1 = Find<TPlacesObject>("pl1");
  ASSERT_NE(pl1, nullptr);
  std::vector<uint8_t> good = kindtest::Saved(*pl1);
  good.pop_back();
  EXPECT_FALSE(kindtest::Restore(*pl1, good));
  EXPECT_EQ(pl1->PictureName(), "textures/a");
  ASSERT_FALSE(pl1->mActivated);
  TBufferBin evil;
  pl1->TObject::SaveState(evil);
  evil.WriteString("../../etc/passwd");
  evil.WriteBool(true);                                // activated
  for (int i = 0; i < 3; ++i) evil.WriteBool(i == 1);  // correct, visible, taken
  std::vector<uint8_t> evilBytes = evil.Data();
  evilBytes.resize(static_cast<size_t>(evil.SizeInBits() / 8));
  EXPECT_TRUE(kindtest::Restore(*pl1, evilBytes));
  EXPECT_EQ(pl1->PictureName(), "");
  EXPECT_TRUE(pl1->mActivated);
}

TEST(WeightScaleRules, NoDifferenceRangeTiltsFullyInsteadOfNotANumber) {
  auto scale = kindtest::Load<TWeightSystemObject>(R"(<object id="s" maxweightdif="0" maxangle="30"/>)");
  TWeightPartObject* left = new TWeightPartObject();
  TWeightPartObject* right = new TWeightPartObject();
  left->SetName("left");
  right->SetName("right");
  scale->TObject::AddChild(left);
  scale->TObject::AddChild(right);
  for (TWeightPartObject* plate : {left, right}) {
    TObject* weight = new TObject();
    weight->SetTag(plate == left ? 3 : 1);
    plate->AddChild(weight);
  }
  scale->LoadResources();
  kindtest::Step(*scale, 2.0f);
  EXPECT_TRUE(std::isfinite(scale->mAngle));
  EXPECT_NEAR(scale->mAngle, -30.0f * 0.017453292f, 1e-5);
  EXPECT_TRUE(std::isfinite(right->GetX()));
}

// ---------------------------------------------------------------------------------------------
// Conjunct weights

const char* kConjunct = R"(
  <object type="conjunct_weightp" id="cw" x="0" y="0" w="1" h="1" cor_pos="2" uae="door0">
    <object type="conjunct_weight" id="A" name="p" ppos="100,650;150,650;200,650" objs="B,C" cpos="0"/>
    <object type="conjunct_weight" id="B" name="p" ppos="400,650;450,650;500,650" objs="A" cpos="0"/>
    <object type="conjunct_weight" id="C" name="p" ppos="700,650;750,650;800,650" cpos="0"/>
  </object>)";

TEST_F(ToolPlaceKindsRoomTest, ConjunctWeightsAreSolvedByClicks) {
  ASSERT_EQ(Load(Room(kConjunct)), 0);
  TConjunctWeightObject* a = Find<TConjunctWeightObject>("A");
  TConjunctWeightObject* b = Find<TConjunctWeightObject>("B");
  TConjunctWeightObject* c = Find<TConjunctWeightObject>("C");
  ASSERT_TRUE(a && b && c);
  ASSERT_EQ(b->mLinked.size(), 1u);
  // B moves itself and A; C, listed only by A, stays.
  ASSERT_EQ(Run("click 410 660\nwait 0.05\nclick 410 660\nwait 0.3"), 0) << mError;
  EXPECT_EQ(b->mCurrent, 1);  // the second click came while B was moving: not taken
  EXPECT_EQ(a->mCurrent, 1);
  EXPECT_EQ(c->mCurrent, 0);
  EXPECT_NEAR(a->mX, 150.0f, 0.01f);
  // A moves itself, B and C: 2, 2, 1 is a wrong answer.
  ASSERT_EQ(Run("click 160 660\nwait 0.3"), 0) << mError;
  EXPECT_EQ(a->mCurrent, 2);
  EXPECT_EQ(b->mCurrent, 2);
  EXPECT_EQ(c->mCurrent, 1);
  EXPECT_FALSE(HasLine("notice unlock hall.door0"));
  ASSERT_EQ(Run("click 760 660\nwait 0.3"), 0) << mError;
  EXPECT_EQ(c->mCurrent, 2);
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  EXPECT_TRUE(Find<TObject>("cw")->IsLocked());
  EXPECT_TRUE(a->IsLocked() && b->IsLocked() && c->IsLocked());
  // At the track's end a step goes back to the point before the last.
  a->mLocked = false;
  a->Step();
  EXPECT_EQ(a->mCurrent, 1);
  EXPECT_FALSE(a->mInc);
  ExpectRoundTrip();
}

// A piece moves over its "mov_time" as written: a move without end never leaves the point it
// starts from, one of no number stands nowhere; either way it never ends, so the piece takes no
// second click. Its index has moved on at the first.
TEST_F(ToolPlaceKindsRoomTest, ConjunctPieceMovesOverItsTimeAsWritten) {
  for (const char* time : {"inf", "-1e39", "nan"}) {
    SCOPED_TRACE(time);
    ASSERT_EQ(
        Reload(Room(std::string(R"(<object type="conjunct_weightp" id="cw" x="0" y="0" w="1" h="1" cor_pos="2"
        uae="door0"><object type="conjunct_weight" id="C" name="p" ppos="700,650;750,650;800,650" mov_time=")") +
                    time + R"("/></object>)")),
        0);
    TConjunctWeightObject* c = Find<TConjunctWeightObject>("C");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(Run("click 710 660\nwait 0.5\nclick 710 660\nclick 760 660\nwait 0.5"), 0) << mError;
    EXPECT_EQ(c->mCurrent, 1);
    EXPECT_TRUE(c->mMover.mRunning);
    if (std::string(time) == "nan") {
      EXPECT_TRUE(std::isnan(c->mX));
    } else {
      EXPECT_EQ(c->mX, 700.0f);
    }
    EXPECT_FALSE(HasLine("notice unlock hall.door0"));
  }
}

// A change-on picture fades over its time as written: a fade without end or of no number never
// ends. The clicked piece's new picture never shows over the old one, which stays; the activated
// piece's picture never fades out, so the next never comes and later activations are not taken.
TEST_F(ToolPlaceKindsRoomTest, ChangeOnFadesLastTheirTimeAsWritten) {
  for (const char* time : {"inf", "nan"}) {
    SCOPED_TRACE(time);
    std::string room = kChangeOn;
    room.replace(room.find(R"(correct_idx="1" cur_idx="2")"), 27,
                 std::string(R"(correct_idx="1" cur_idx="0" morphing_time=")") + time + "\"");
    room.replace(room.find(R"(alpha_time="0.1")"), 16, std::string(R"(alpha_time=")") + time + "\"");
    ASSERT_EQ(Reload(Room(room)), 0);
    ASSERT_EQ(Run("wait 0.1\nclick 110 610\nwait 1"), 0) << mError;
    TChangeOnClickObject* c1 = Find<TChangeOnClickObject>("c1");
    EXPECT_EQ(c1->mCurrent, 1);
    EXPECT_EQ(Pixel(110, 610), kRed);  // the first picture, not the blue second
    TChangeOnActivateObject* a1 = Find<TChangeOnActivateObject>("a1");
    a1->Activate(0, 0, 0);
    ASSERT_EQ(Run("wait 1"), 0) << mError;
    a1->Activate(0, 0, 0);
    ASSERT_EQ(Run("wait 1"), 0) << mError;
    EXPECT_EQ(a1->mCurrent, 0);
    EXPECT_FALSE(HasLine("notice unlock hall.door1"));
  }
}

// ---------------------------------------------------------------------------------------------
// More of the balance, the scale and the places

const char* kBalanceByPointer = R"(
  <object type="balance_object" id="bal" x="0" y="0" w="10" h="10" cob="1" values="10,10,10,10,40" uae="door0;door0;door1">
    <object type="slider" id="magnet1" x="100" y="500" length="100" val="0" thumb="thumb"/>
    <object type="slider" id="magnet2" x="100" y="550" length="100" val="0" thumb="thumb"/>
    <object type="slider" id="magnet3" x="100" y="600" length="100" val="0" thumb="thumb"/>
    <object type="limitedarrow" id="magnet4" x="400" y="500" lbound="0" ubound="90"/>
    <object type="slider" id="balance_left" x="600" y="500" length="100"/>
    <object type="slider" id="balance_right" x="600" y="600" length="100"/>
  </object>)";

TEST_F(ToolPlaceKindsRoomTest, BalanceMagnetIsDraggedAndThePansFollowOnRelease) {
  WriteSolidImage("textures/thumb.png", 10, 20, kWhite);
  ASSERT_EQ(Load(Room(kBalanceByPointer)), 0);
  TBalanceObject* bal = Find<TBalanceObject>("bal");
  ASSERT_NE(bal, nullptr);
  ASSERT_TRUE(bal->CanCompute());
  // Drag the first magnet to its end: the pans follow only after the release.
  ASSERT_EQ(Run("press 100 500\nmove 150 500\nmove 230 500\nwait 0.6"), 0) << mError;
  EXPECT_NEAR(bal->mMagnets[0]->mValue, 1.0f, 1e-6);
  EXPECT_NEAR(bal->mRightPan->mValue, 0.25f, 1e-6);
  EXPECT_FALSE(bal->mBalanced);
  ASSERT_EQ(Run("release 230 500\nwait 0.25"), 0) << mError;
  EXPECT_TRUE(bal->mBalanced);
  EXPECT_EQ(Count("notice unlock hall.door0"), 1u);
  EXPECT_GT(bal->mRightPan->mValue, 0.25f);
  EXPECT_LT(bal->mRightPan->mValue, 0.5f);  // still swinging
  ASSERT_EQ(Run("wait 0.3"), 0) << mError;
  EXPECT_NEAR(bal->mRightPan->mValue, 0.5f, 1e-5);
  // Armed: magnet 4 brought near its upper bound and let go runs after-event actions 2.
  bal->Activate(0, 0, 0);
  EXPECT_FALSE(HasLine("notice unlock hall.door1"));
  EXPECT_NEAR(bal->mMagnet4->mRightAngle, 90.0f * 0.017453292f, 1e-6);
  ASSERT_EQ(Run("wait 0.1"), 0) << mError;
  EXPECT_TRUE(bal->mArmed);
  bal->mMagnet4->mAngle = 80.0f * 0.017453292f;
  ASSERT_EQ(Run("wait 0.1"), 0) << mError;
  EXPECT_FALSE(bal->mArmed);
  EXPECT_EQ(Count("notice unlock hall.door1"), 1u);
  // An effector signal runs the second group.
  bal->OnEffectorSignal(0);
  EXPECT_EQ(Count("notice unlock hall.door0"), 2u);
  ExpectRoundTrip();
  std::vector<uint8_t> saved = kindtest::Saved(*bal);
  bal->mBalanced = false;
  ASSERT_TRUE(kindtest::Restore(*bal, saved));
  EXPECT_TRUE(bal->mBalanced);
  saved.resize(saved.size() - 10);
  EXPECT_FALSE(kindtest::Restore(*bal, saved));
}

TEST_F(ToolPlaceKindsRoomTest, WeightsMoveBetweenPlatesAndAFullPlateRefuses) {
  ASSERT_EQ(Load(Room(kScale, kWeightTools)), 0);
  TWeightSystemObject* scale = Find<TWeightSystemObject>("scale");
  ASSERT_NE(scale, nullptr);
  ASSERT_EQ(
      Run("wait 0.1\ntool w10a\nclick 520 320\ntool w5\nclick 520 320\ntool w10b\nclick 520 320\ntool -"), 0)
      << mError;
  // The third weight is refused: it stays on the shelf.
  EXPECT_EQ(scale->mLeft->mChildren.size(), 2u);
  EXPECT_TRUE(Find<TObject>("shelf")->ContainsChild(Find<TObject>("w10b")));
  // Laid out centred on the plate's 80 units: two 20-wide weights start at 20.
  EXPECT_EQ(scale->mLeft->mRow[Find<TObject>("w10a")].first, 20);
  EXPECT_EQ(scale->mLeft->mRow[Find<TObject>("w5")].first, 40);
  ASSERT_EQ(Run("wait 0.5"), 0) << mError;
  // The five moves on to the right plate (taken from the left one): 10 against 5.
  int rx = static_cast<int>(scale->mRight->GetX()) + 10;
  int ry = static_cast<int>(scale->mRight->GetY()) + 10;
  ASSERT_EQ(Run("tool w5\nclick " + std::to_string(rx) + " " + std::to_string(ry) + "\ntool -"), 0) << mError;
  EXPECT_EQ(scale->mLeft->mChildren.size(), 1u);
  EXPECT_EQ(scale->mRight->mChildren.size(), 1u);
  EXPECT_EQ(scale->mLeft->ComputeWeight(), 10.0f);
  EXPECT_EQ(scale->mRight->ComputeWeight(), 5.0f);
}

// Where the weight lies decides whether a click of its tool on a plate moves it: only an
// object of the room's own trees, held by another, is taken from its holder, wherever it was
// put before; a top object of the room and a pocket's object stay where they are.
TEST_F(ToolPlaceKindsRoomTest, AWeightIsTakenFromItsHolderOnlyInsideTheRoomsTrees) {
  const char* scale = R"(
    <object type="weight_system" id="scale" x="600" y="300" sholder="100" maxangle="30" maxweightdif="20"
            tool="w" maxclickstool="10">
      <object type="weight_part" id="left" x="460" y="300" w="80" h="40" platew="80" platey="40"
              maxclickstool="10"/>
      <object type="weight_part" id="right" x="660" y="300" w="80" h="40" platew="80" platey="40"
              maxclickstool="10"/>
    </object>)";
  const char* weight = R"(<object id="w" x="1000" y="600" w="20" h="20" tag="10"/>)";
  const std::string held =
      std::string(R"(<object id="shelf" x="1000" y="600" w="10" h="10">)") + weight + "</object>";
  const std::string crate = R"(<object id="crate" x="1000" y="500" w="10" h="10"/>)";
  // (objects of the room, of the pocket; moved: the weight taken from `from` and given to `to`
  // by hand first; moves: whether the click puts it on the left plate)
  const struct {
    const char* name;
    std::string room;
    std::string pocket;
    const char* from;
    const char* to;
    bool moves;
  } rows[] = {
      {"held by a top object", held + crate, "", nullptr, nullptr, true},
      {"held deep down",
       std::string(R"(<object id="shelf"><object id="box"><object id="tray">)") + weight +
           "</object></object></object>" + crate,
       "", nullptr, nullptr, true},
      {"a top object of the room", std::string(weight) + crate, "", nullptr, nullptr, false},
      {"held inside a pocket", crate, held, nullptr, nullptr, false},
      {"a top object of a pocket", crate, weight, nullptr, nullptr, false},
      {"put on another top object", held + crate, "", "shelf", "crate", true},
      {"put under an object of a pocket", held + crate, R"(<object id="bag"/>)", "shelf", "bag", false},
      {"a pocket's weight put in the room", crate, held, "shelf", "crate", true},
      {"put back on the plate of a scale", held + crate, "", "shelf", "right", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    mRunner.reset();
    ClearGlobalTools();
    DropMessages();
    mRunner = std::make_unique<TRoomRunner>();
    const std::string xml =
        "<room><Common name=\"hall\" folder=\"textures/\" StopPrevMusic=\"0\"/><Objects>" +
        std::string(scale) + row.room +
        "</Objects><tools><tool id=\"w\"/></tools><pockets><pocket name=\"box\">" + row.pocket +
        "</pocket></pockets></room>";
    ASSERT_EQ(Load(xml), 0);
    TRoom* room = mRunner->GetRoom();
    auto* scaleObject = Find<TWeightSystemObject>("scale");
    TObject* w = Find<TObject>("w");
    ASSERT_TRUE(scaleObject && scaleObject->mLeft && w);
    TObject* loadedUnder = w->GetParentObject();
    if (row.from) {
      TObject* from = room->FindObject(row.from);
      TObject* to = room->FindObject(row.to);
      ASSERT_TRUE(from && to);
      from->RemoveChild(w);
      to->AddChild(w);
      ASSERT_EQ(room->FindObject("w"), w);
    }
    TObject* holder = room->FindParentOf(w);  // the walk of the room's trees
    ASSERT_EQ(Run("wait 0.1\ntool w\nclick 520 320\ntool -\nwait 0.1"), 0) << mError;
    const bool onPlate = scaleObject->mLeft->mChildren.size() == 1 && scaleObject->mLeft->mChildren[0] == w;
    EXPECT_EQ(onPlate, row.moves);
    EXPECT_EQ(Count("sound sound drop_tool"), row.moves ? 1u : 0u);
    // Held once: by the plate, or still where it was.
    size_t holders = 0;
    std::function<void(TObject*)> count = [&](TObject* object) {
      for (TObject* child : object->mChildren) {
        if (child == w) ++holders;
        count(child);
      }
    };
    std::vector<TGameSpace*> spaces = {room, room->FindPocket("box")};
    for (TGameSpace* space : spaces)
      for (TObject* top : space->GetObjects()) count(top);
    EXPECT_EQ(holders, std::string(row.name).find("a top object") == 0 ? 0u : 1u);
    if (row.moves) {
      ASSERT_NE(holder, nullptr);
      EXPECT_FALSE(holder->ContainsChild(w));
      EXPECT_EQ(room->FindParentOf(w), scaleObject->mLeft);
      EXPECT_EQ(w->GetHolder(), scaleObject->mLeft);
    } else {
      EXPECT_EQ(holder, nullptr);
    }
    // Moved or not, it is still the child of the object it was loaded under.
    EXPECT_EQ(w->GetParentObject(), loadedUnder);
  }
}

// A weight's "parent_signal" effector signals the object the weight was loaded under, wherever
// the weight lies when its keys end: put on a plate of the scale first, or left where it was.
// The shelf it was loaded under, when it hears, shows the lamp (its second after-event list).
TEST_F(ToolPlaceKindsRoomTest, AWeightMovedToAPlateStillSignalsTheObjectItWasLoadedUnder) {
  for (const bool moved : {true, false}) {
    SCOPED_TRACE(moved ? "moved to a plate" : "left on the shelf");
    mRunner.reset();
    ClearGlobalTools();
    DropMessages();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>
      <object type="balance_object" id="shelf" x="1000" y="600" w="10" h="10" vae="nothing;lamp">
        <object id="w" x="1000" y="600" w="20" h="20" tag="10" effector="ring"/></object>
      <object id="lamp" x="0" y="700" w="10" h="10" visible="0"/>
      <object type="weight_system" id="scale" x="600" y="300" sholder="100" maxangle="30" maxweightdif="20"
              tool="w" maxclickstool="10">
        <object type="weight_part" id="left" x="460" y="300" w="80" h="40" platew="80" platey="40"
                maxclickstool="10"/>
        <object type="weight_part" id="right" x="660" y="300" w="80" h="40" platew="80" platey="40"
                maxclickstool="10"/></object></Objects>
      <effector type="parent_signal" name="ring" loop="1"><key id="o" time="0" value="1"/><key id="o" time="1" value="1"/>
      </effector><tools><tool id="w"/></tools></room>)"),
              0);
    auto* scale = Find<TWeightSystemObject>("scale");
    TObject* w = Find<TObject>("w");
    ASSERT_TRUE(scale && scale->mLeft && w);
    ASSERT_EQ(w->GetParentObject(), Find<TObject>("shelf"));
    ASSERT_EQ(Run(moved ? "wait 0.1\ntool w\nclick 520 320\ntool -\nwait 0.3" : "wait 0.4"), 0) << mError;
    ASSERT_EQ(scale->mLeft->ContainsChild(w), moved);
    EXPECT_EQ(Count("host show hall.lamp"), 0u);  // the keys have not ended yet
    ASSERT_EQ(Run("wait 1"), 0) << mError;
    EXPECT_EQ(Count("host show hall.lamp"), 1u);
  }
}

// A click that moves a weight costs what it moves, not the room: weights moved between the
// plates of a room of 20,000 objects cost about what they cost in a room of 200.
TEST_F(ToolPlaceKindsRoomTest, MovingAWeightCostsWhatItMovesNotTheRoom) {
  const int clicks = 2000;
  std::string script = "tool w\n";
  for (int i = 0; i < clicks; ++i) script += i % 2 ? "click 720 320\n" : "click 520 320\n";
  script += "tool -";
  double cost[2] = {0, 0};
  // Each room twice, alternately: the cheaper of each.
  for (int round = 0; round < 4; ++round) {
    const bool large = round % 2 == 1;
    std::string objects;
    for (int i = 0, n = large ? 20000 : 200; i < n; ++i)
      objects += "<object id=\"o" + std::to_string(i) + "\"/>";
    objects += R"(<object id="shelf"><object id="w" x="1000" y="600" w="20" h="20" tag="10"/></object>
      <object type="weight_system" id="scale" x="600" y="300" sholder="100" maxangle="30" maxweightdif="20"
              tool="w">
        <object type="weight_part" id="left" x="460" y="300" w="80" h="40" platew="80" platey="40"
                maxclickstool="100000"/>
        <object type="weight_part" id="right" x="660" y="300" w="80" h="40" platew="80" platey="40"
                maxclickstool="100000"/>
      </object>)";
    mRunner.reset();
    ClearGlobalTools();
    DropMessages();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(Room(objects, "<tool id=\"w\"/>")), 0);
    ASSERT_EQ(Run("wait 0.1"), 0) << mError;
    const double start = memorylimit::ThreadCpuSeconds();
    ASSERT_EQ(Run(script), 0) << mError;
    const double spent = memorylimit::ThreadCpuSeconds() - start;
    EXPECT_EQ(Count("sound sound drop_tool"), static_cast<size_t>(clicks));
    auto* scale = Find<TWeightSystemObject>("scale");
    ASSERT_TRUE(scale && scale->mRight);
    EXPECT_EQ(scale->mRight->mChildren.size(), 1u);
    double& least = cost[large ? 1 : 0];
    least = round < 2 ? spent : std::min(least, spent);
  }
  // Three times: far above what a busy machine adds to either side, far below a walk of the
  // room at each click (some thirty times the small room's clicks).
  EXPECT_LT(cost[1], cost[0] * 3 + 0.01)
      << "20,000 objects " << cost[1] << " s, 200 objects " << cost[0] << " s";
}

TEST_F(ToolPlaceKindsRoomTest, APlaceRestoredAsTakenIsShownAgain) {
  ASSERT_EQ(Load(Room(R"(
    <object type="places_handle_object" id="handle" x="0" y="0" w="1" h="1">
      <object type="places_object" id="pl1" name="a" x="100" y="100" needed_image="b" exe="tool" tools="pic"
              soundtake="take" cob="1"/>
    </object>)",
                      R"(<tool id="pic" imgfly="p"/>)")),
            0);
  TPlacesObject* pl1 = Find<TPlacesObject>("pl1");
  ASSERT_NE(pl1, nullptr);
  ASSERT_EQ(Run("click 110 110\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(pl1->mTaken);
  std::vector<uint8_t> saved = kindtest::Saved(*pl1);
  ASSERT_TRUE(kindtest::Restore(*pl1, saved));
  EXPECT_TRUE(pl1->IsVisible());
  EXPECT_FALSE(pl1->mTaken);
}

TEST_F(ToolPlaceKindsRoomTest, ChangeOnClickIsHitOnItsPictureAndAMultiToolObjectHandsOutItsTool) {
  ASSERT_EQ(Load(Room(R"(
    <object type="change_on_click" id="c" x="0" y="0">
      <img filename="a" x="500" y="500"/><img filename="b" x="500" y="500"/>
    </object>
    <object type="multytool" id="box" name="p" x="800" y="100" tools="gift,false" sound="knock">
      <object id="lid" name="p" x="800" y="200" tool="key"/>
    </object>)",
                      R"(<tool id="key"/><tool id="gift"/>)")),
            0);
  TChangeOnClickObject* c = Find<TChangeOnClickObject>("c");
  ASSERT_NE(c, nullptr);
  ASSERT_EQ(Run("click 100 100\nwait 0.1"), 0) << mError;
  EXPECT_EQ(c->mCurrent, 0);
  ASSERT_EQ(Run("click 520 520\nwait 0.3"), 0) << mError;
  EXPECT_EQ(c->mCurrent, 1);
  // A click without a tool on the multi-tool object: its sound, its tools entry handed out
  // (its mode is not 0), and the object is gone from reach.
  ASSERT_EQ(Run("click 810 110\nwait 0.1"), 0) << mError;
  EXPECT_TRUE(HasLine("sound sound knock"));
  EXPECT_FALSE(LinesStarting("notice toolsentries gift").empty());
  TMultyToolObject* box = Find<TMultyToolObject>("box");
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->IsVisible());
  EXPECT_TRUE(box->IsLocked());
}

// A multi-tool's plain click runs the click's "flags" group; its "states" lists are not the
// click's, so the player's profile is left as it was.
TEST_F(ToolPlaceKindsRoomTest, MultiToolObjectsPlainClickRaisesItsFlagsAndChangesNoState) {
  ASSERT_EQ(Load(Room(R"(
    <object type="multytool" id="box" name="p" x="800" y="100" flags="seen.0.x" states="door.open">
      <object id="lid" name="p" x="800" y="200" tool="key"/>
    </object>)",
                      R"(<tool id="key"/>)")),
            0);
  ASSERT_EQ(Run("click 810 110\nwait 0.1"), 0) << mError;
  EXPECT_EQ(Count("notice click box"), 1u);  // the click was counted
  EXPECT_FALSE(LinesStarting("notice task box seen").empty());
  EXPECT_FALSE(HasLine("flag door open"));  // the state "door" = "open" would be this flag
}

TEST(MultyToolRules, ResetStateClearsAllButTheOrderRule) {
  auto m = kindtest::Load<TMultyToolObject>(
      R"(<object type="multytool" keeporder="1" checkcoords="1" group="1"/>)");
  m->mComplete = true;
  m->ResetAnimation();
  EXPECT_FALSE(m->mComplete);
  EXPECT_FALSE(m->mCheckCoords);
  EXPECT_FALSE(m->mGroup);
  EXPECT_TRUE(m->mKeepOrder);
  // With no children and no group mode the object counts as complete.
  EXPECT_TRUE(m->IsDone());
}
