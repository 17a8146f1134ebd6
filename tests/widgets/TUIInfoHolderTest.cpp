#include "widgets/TUIInfoHolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UITestKit.h"
#include "tests/support/MemoryLimit.h"
#include "widgets/TUIStyle.h"
#include "widgets/TUIWidgetBoxes.h"

namespace {

class UIHolder : public UITest {};

TEST_F(UIHolder, FindBoxAnswersTheFirstOfANameOrNone) {
  TUIInfoHolder empty;
  EXPECT_EQ(empty.FindBox("window"), nullptr);
  EXPECT_EQ(empty.FindBox(""), nullptr);

  WriteText("assets/ui/twins.xml",
            "<ui><object name='twin' id='1'/><object name='twin' id='2'/><object name='Twin' id='3'/>"
            "<object id='4'/></ui>");
  ASSERT_TRUE(mHolder.LoadFile("ui/twins.xml"));
  ASSERT_EQ(mHolder.mBoxes.size(), 4u);
  EXPECT_EQ(mHolder.FindBox("twin")->mId, 1);
  EXPECT_EQ(mHolder.FindBox("Twin")->mId, 3);  // names are compared exactly
  EXPECT_EQ(mHolder.FindBox("")->mId, 4);
  EXPECT_EQ(mHolder.FindBox("twin "), nullptr);
}

// A screen asks after its boxes one name at a time (the game screen's numbered mistake images
// until one is missing): finding the last 200 boxes of a description of 5,000 costs about what it
// costs in a description of those 200 boxes alone (a walk of the boxes per name costs fifty times
// as much in the large one). Both find as many names, so both keep as much of
// their index at hand.
TEST_F(UIHolder, ManyBoxesAreFoundByNameInProportion) {
  const int kBoxes = 5000, kAsked = 200, kRounds = 4000;
  // Boxes numbered from `first` to kBoxes, and one more of the last name: the first of a name is
  // the one found.
  auto description = [&](int first) {
    std::string ui = "<ui>";
    for (int n = first; n <= kBoxes; ++n)
      ui += "<object name='imageerror" + std::to_string(n) + "' id='" + std::to_string(n) + "'/>";
    return ui + "<object name='imageerror" + std::to_string(kBoxes) + "' id='-1'/></ui>";
  };
  WriteText("assets/ui/many.xml", description(1));
  WriteText("assets/ui/few.xml", description(kBoxes - kAsked + 1));
  TUIInfoHolder few;
  ASSERT_TRUE(mHolder.LoadFile("ui/many.xml"));
  ASSERT_TRUE(few.LoadFile("ui/few.xml"));
  std::vector<std::string> asked, absent;
  for (int n = kBoxes - kAsked + 1; n <= kBoxes; ++n) asked.push_back("imageerror" + std::to_string(n));
  for (int n = kBoxes + 1; n <= kBoxes + kAsked; ++n) absent.push_back("imageerror" + std::to_string(n));
  double cost[2] = {0, 0};
  bool found = true;
  // Each holder twice, alternately: the cheaper of each.
  for (int round = 0; round < 4; ++round) {
    const int many = round % 2 == 0 ? 1 : 0;
    const TUIInfoHolder& holder = many ? mHolder : few;
    const double start = memorylimit::ThreadCpuSeconds();
    for (int r = 0; r < kRounds; ++r) {
      for (int k = 0; k < kAsked; ++k) {
        const TUIBaseBox* box = holder.FindBox(asked[size_t(k)]);
        found = found && box && box->mId == kBoxes - kAsked + 1 + k;
      }
    }
    const double spent = memorylimit::ThreadCpuSeconds() - start;
    double& least = cost[many];
    least = round < 2 ? spent : std::min(least, spent);
  }
  EXPECT_TRUE(found);
  for (const std::string& name : absent) EXPECT_EQ(mHolder.FindBox(name), nullptr) << name;
  ASSERT_NE(mHolder.FindBox("imageerror1"), nullptr);
  EXPECT_EQ(mHolder.FindBox("imageerror1")->mId, 1);
  // Three times: far above what a busy machine adds to either side, far below the walks.
  EXPECT_LT(cost[1], cost[0] * 3) << "5,000 boxes " << cost[1] << " s, 200 boxes " << cost[0] << " s";
  // Emptied, the holder answers nothing, and a new load is found afresh.
  mHolder.Clear();
  EXPECT_EQ(mHolder.FindBox("imageerror1"), nullptr);
  WriteText("assets/ui/one.xml", "<ui><object name='imageerror1' id='9'/></ui>");
  ASSERT_TRUE(mHolder.LoadFile("ui/one.xml"));
  ASSERT_NE(mHolder.FindBox("imageerror1"), nullptr);
  EXPECT_EQ(mHolder.FindBox("imageerror1")->mId, 9);
}

TEST_F(UIHolder, ASecondFileAppendsAndSeesTheStylesOfTheFirst) {
  WriteText("assets/one.xml", "<a><style name='s' w='10'/><object name='early' style='late'/></a>");
  WriteText("assets/two.xml",
            "<b><style name='late' w='20'/><style name='s' w='99'/><object name='second' style='s'/>"
            "<object name='third' style='late'/></b>");
  ASSERT_TRUE(mHolder.LoadFile("one.xml"));
  ASSERT_TRUE(mHolder.LoadFile("two.xml"));
  ASSERT_EQ(mHolder.mBoxes.size(), 3u);
  EXPECT_EQ(mHolder.mBoxes[0]->mName, "early");
  EXPECT_EQ(mHolder.mBoxes[2]->mName, "third");
  EXPECT_EQ(mHolder.FindBox("early")->mW, 0);    // a later style is never applied back
  EXPECT_EQ(mHolder.FindBox("second")->mW, 10);  // the first style of the name stays
  EXPECT_EQ(mHolder.FindBox("third")->mW, 20);
}

TEST_F(UIHolder, WindowFilesSeeTheInterfaceStylesButTheirOwnComeFirst) {
  WriteText("assets/ui/interface.xml",
            "<ui><style name='shared' w='11'/><style name='both' w='12'/>"
            "<object name='common' id='1' style='frombuy'/></ui>");
  WriteText("assets/buy.xml",
            "<buy><style name='frombuy' w='13'/><object name='common' id='2'/><object name='bought' "
            "style='frombuy'/></buy>");
  LoadInterfaceUIInfo();
  EXPECT_EQ(InterfaceUIInfo.FindBox("common")->mId, 1);  // "ui/interface.xml" is found first
  EXPECT_EQ(InterfaceUIInfo.FindBox("common")->mW, 0);   // a style of "buy.xml" comes too late
  EXPECT_EQ(InterfaceUIInfo.FindBox("bought")->mW, 13);

  WriteText("assets/ui/screen.xml",
            "<ui><style name='both' w='30'/><object name='a' style='shared'/><object name='b' style='both'/>"
            "<object name='c' style='frombuy'/></ui>");
  ASSERT_TRUE(mHolder.LoadFile("ui/screen.xml"));
  EXPECT_EQ(mHolder.FindBox("a")->mW, 11);
  EXPECT_EQ(mHolder.FindBox("b")->mW, 30);
  EXPECT_EQ(mHolder.FindBox("c")->mW, 13);
}

TEST_F(UIHolder, AFileThatDoesNotLoadLeavesTheHolderAsItWas) {
  WriteText("assets/ok.xml", "<ui><object name='kept'/></ui>");
  WriteText("assets/broken.xml", "<ui><object name='lost'/><object name='x'");
  WriteText("assets/empty.xml", "");
  ASSERT_TRUE(mHolder.LoadFile("ok.xml"));
  EXPECT_FALSE(mHolder.LoadFile("broken.xml"));
  EXPECT_FALSE(mHolder.LoadFile("missing.xml"));
  EXPECT_FALSE(mHolder.LoadFile("empty.xml"));
  EXPECT_FALSE(mHolder.LoadFile("../outside.xml"));
  ASSERT_EQ(mHolder.mBoxes.size(), 1u);
  EXPECT_EQ(mHolder.mBoxes[0]->mName, "kept");
  EXPECT_NE(LogText().find("missing.xml"), std::string::npos);
  mHolder.Load(nullptr);
  EXPECT_EQ(mHolder.mBoxes.size(), 1u);
}

TEST_F(UIHolder, StartUpLoadsBothFilesAndGoesOnWithoutThem) {
  LoadInterfaceUIInfo();  // neither file exists
  EXPECT_TRUE(InterfaceUIInfo.mBoxes.empty());
  WriteText("assets/buy.xml", "<buy><object name='offer'/></buy>");
  LoadInterfaceUIInfo();
  EXPECT_NE(InterfaceUIInfo.FindBox("offer"), nullptr);
}

// A holder that knows one more type and hands every other to the base.
class ExtendedHolder : public TUIInfoHolder {
 public:
  TUIBaseBox* CreateBox(const std::string& type) override {
    if (type == "marker") {
      auto* box = new TUIText();
      box->mParam = "made here";
      return box;
    }
    return TUIInfoHolder::CreateBox(type);
  }
  TUIStyle* CreateStyle(const std::string& type) override {
    if (type == "marker") return new TUITextStyle();
    return TUIInfoHolder::CreateStyle(type);
  }
};

TEST_F(UIHolder, ASubclassHolderMakesItsOwnTypes) {
  WriteText("assets/ext.xml",
            "<ui><style name='m' type='marker' font='mf'/><object name='own' type='marker' style='m'/>"
            "<object name='base' type='text'/><object name='none' type='other'/></ui>");
  ExtendedHolder holder;
  ASSERT_TRUE(holder.LoadFile("ext.xml"));
  ASSERT_EQ(holder.mBoxes.size(), 2u);
  EXPECT_EQ(holder.FindBox("own")->mKind, 8);  // the kind its class reads
  EXPECT_EQ(dynamic_cast<TUIText*>(holder.FindBox("own"))->mFont, "mf");
  EXPECT_NE(dynamic_cast<TUITextStyle*>(holder.FindStyle("m")), nullptr);
  EXPECT_NE(holder.FindBox("base"), nullptr);
}

TEST_F(UIHolder, FindBoxAsChecksTheClassAndLogsAMismatch) {
  WriteText("assets/ui/mixed.xml",
            "<ui><object name='window' type='text'/><object name='fly' type='flywindow'/></ui>");
  ASSERT_TRUE(mHolder.LoadFile("ui/mixed.xml"));
  EXPECT_EQ(FindBoxAs<TUIImageText>(mHolder, "window", "imagetext"), nullptr);
  EXPECT_NE(FindBoxAs<TUIText>(mHolder, "window", "text"), nullptr);
  EXPECT_EQ(FindBoxAs<TUIText>(mHolder, "nothing", "text"), nullptr);
  EXPECT_NE(LogText().find("wrong kind of description window (imagetext expected)"), std::string::npos);
}

}  // namespace
