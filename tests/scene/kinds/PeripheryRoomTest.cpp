// The hidden-object periphery in a room, through the room runner: room markers on a map and
// collection items drawn as the player sees them, hidden and shown again.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/fonts/TFontRegistry.h"
#include "scene/RoomTestSupport.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "scene/kinds/TPeripheryObjects.h"

namespace {

const TestRgba kGreen{0, 255, 0, 255};
const TestRgba kBlue{0, 0, 255, 255};
const TestRgba kWhite{255, 255, 255, 255};
const TestRgba kBlack{0, 0, 0, 255};

// One room on the map ("beach", the current one) and one collected item ("conch", 15 points).
class MapAndCollection : public THopaServices {
 public:
  MapAndCollection() {
    mItem.mName = "conch";
    mItem.mPicture = "items/conch";
    mItem.mPoints = 15;
    mItem.mFound = true;
    SetHopaServices(this);
  }
  ~MapAndCollection() override { SetHopaServices(nullptr); }
  bool FindRoomState(const std::string& name, TMapRoomState& state) override {
    if (name != "beach") return false;
    state.mCurrent = true;
    state.mUnavailable = false;
    return true;
  }
  bool ShowTaskMarks() override { return false; }
  TCollectionItemRecord* FindCollectionItem(const std::string& name) override {
    return name == mItem.mName ? &mItem : nullptr;
  }
  TCollectionInfo* FindCollection(const std::string&) override { return nullptr; }
  void StartCatchEffect(int32_t, int32_t, const std::string&, float, const std::string&, int32_t,
                        const std::string&) override {}
  void OnItemCaught(const std::string&) override {}

  TCollectionItemRecord mItem;
};

}  // namespace

class PeripheryRoomTest : public RoomTest {
 protected:
  void SetUp() override {
    RoomTest::SetUp();
    ASSERT_TRUE(CopySampleAssets());
    LoadFontRegistry("fonts.xml");
    mServices = std::make_unique<MapAndCollection>();
  }
  void TearDown() override {
    mRunner.reset();  // the room's objects go before the fonts and services they use
    mServices.reset();
    DeleteFontRegistry();
    RoomTest::TearDown();
  }
  // Dark pixels (the black points label) over the white card behind the item's label.
  int DarkPixelsOnTheCard() {
    int count = 0;
    for (int y = 100; y < 160; ++y)
      for (int x = 300; x < 500; ++x)
        if (Pixel(x, y).r < 128) ++count;
    return count;
  }

  std::unique_ptr<MapAndCollection> mServices;
};

// A hidden map marker draws none of its pictures (the current room's, or the unavailable
// one's), and a hidden collection item no points label; shown again, both draw as before.
// The room starts them hidden as its description says; showing and hiding them again is what
// the room's host does with the room's show and hide lists.
TEST_F(PeripheryRoomTest, HiddenMarkersAndCollectionItemsDrawNothingOfTheirOwnUntilShownAgain) {
  WriteSolidImage("textures/green.png", 40, 40, kGreen);
  WriteSolidImage("textures/blue.png", 40, 40, kBlue);
  WriteSolidImage("textures/card.png", 200, 60, kWhite);
  ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>
      <object id="card" name="card" x="300" y="100"/>
      <object type="map_obj" id="beach" x="100" y="100" w="40" h="40" visible="0">
        <cur_img filename="green" x="100" y="100"/><unav_img filename="blue" x="100" y="100"/></object>
      <object type="map_obj" id="cave" x="100" y="200" w="40" h="40" visible="0">
        <cur_img filename="green" x="100" y="200"/><unav_img filename="blue" x="100" y="200"/></object>
      <object type="note_collection_item" id="conch" x="300" y="100" w="200" h="60" tx="320" ty="120"
        visible="0"/>
      </Objects></room>)"),
            0);
  std::vector<TObject*> objects;
  for (const char* id : {"beach", "cave", "conch"}) {
    objects.push_back(mRunner->GetRoom()->FindObject(id));
    ASSERT_NE(objects.back(), nullptr) << id;
  }
  const auto setVisible = [&objects](bool visible) {
    for (TObject* object : objects) object->SetVisible(visible);
  };
  const auto expectNothingOfTheirOwn = [this]() {
    EXPECT_EQ(Pixel(120, 120), kBlack);
    EXPECT_EQ(Pixel(120, 220), kBlack);
    EXPECT_EQ(DarkPixelsOnTheCard(), 0);
    EXPECT_EQ(Pixel(310, 105), kWhite);  // the card behind is still drawn
  };
  ASSERT_EQ(Run("wait 0.1"), 0) << mError;
  expectNothingOfTheirOwn();

  // Shown, with the pointer resting on the collected item: its label fades in.
  setVisible(true);
  ASSERT_EQ(Run("move 400 130\nwait 0.5"), 0) << mError;
  EXPECT_EQ(Pixel(120, 120), kGreen);  // the current room's marker
  EXPECT_EQ(Pixel(120, 220), kBlue);   // a room not found: unavailable
  const int label = DarkPixelsOnTheCard();
  EXPECT_GT(label, 20);
  const std::vector<uint8_t> shown = FrameBytes();

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    setVisible(false);
    ASSERT_EQ(Run("wait 0.1"), 0) << mError;
    expectNothingOfTheirOwn();
    setVisible(true);
    ASSERT_EQ(Run("wait 0.1"), 0) << mError;
    EXPECT_EQ(Pixel(120, 120), kGreen);
    EXPECT_EQ(Pixel(120, 220), kBlue);
    EXPECT_EQ(DarkPixelsOnTheCard(), label);
    EXPECT_EQ(FrameBytes(), shown);
  }
}
