/*
 * Tests TTool and its list functions. The tests cover how a tool description becomes image names,
 * keys, parts and sub-tools, and how completion and the current part name follow from the gathered
 * count, part index and whole flag. They check that the saved state block round-trips, and that
 * cut or damaged copies load either completely or not at all. The list functions drop duplicate
 * ids, load and free resources by room tag, and run the take and apply effects registered by name.
 */
#include "scene/TTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/TBaseBuffer.h"
#include "scene/SceneServices.h"
#include "support/FuzzVariants.h"
#include "support/GraphicsTest.h"
#include "tests/scene/TEffectorTestSupport.h"

namespace {

// Parses the XML string into a local document and loads a new tool from its root element.
std::unique_ptr<TTool> LoadTool(const std::string& xml) {
  TiXmlDocument document;
  std::unique_ptr<TTool> tool(new TTool());
  tool->LoadFromXml(ParseXml(document, xml));
  return tool;
}

// An effect that counts how many of its kind are alive and ends after a second.
class CountedEffect : public TToolEffect {
 public:
  // The static counter lets the tests check that the tool destroys every effect it creates.
  CountedEffect() { ++sAlive; }
  ~CountedEffect() override { --sAlive; }
  void Reset() override { mStarted = true; }
  // Reports itself finished once a total of at least 1 s has passed.
  bool Update(float seconds) override {
    mTime += seconds;
    mFinished = mTime >= 1.0f;
    return mFinished;
  }
  bool mStarted = false;
  float mTime = 0.0f;
  static int sAlive;
};
int CountedEffect::sAlive = 0;

class TToolTest : public GraphicsTest {
 protected:
  // Clears the global tool list, the effect registry and both hooks so that no test sees another
  // test's state.
  void TearDown() override {
    ClearGlobalTools();
    ToolEffects().clear();
    SetSceneSoundHook(nullptr);
    SetSceneLogHook(nullptr);
    GraphicsTest::TearDown();
  }
};

}  // namespace

// With a folder, the window and inventory names are built under textures/tools/<folder>/. Each fly
// name is appended to "textures/tools/key" with no slash, which gives keya and keyb.
TEST_F(TToolTest, ImageNamesFollowTheFolderRules) {
  std::unique_ptr<TTool> key = LoadTool("<tool id='key' folder='key' imgfly='a,b'/>");
  EXPECT_EQ(key->mImg, "textures/tools/key/wnd");
  EXPECT_EQ(key->mImgInv, (std::vector<std::string>{"textures/tools/key/inv"}));
  EXPECT_EQ(key->mImgFly, (std::vector<std::string>{"textures/tools/keya", "textures/tools/keyb"}));
  EXPECT_EQ(key->mFlyImages.size(), 2u);
  EXPECT_EQ(key->mInvImages.size(), 1u);

  // Without a folder, img and imginv stay as written, while fly names get the "textures/" prefix.
  std::unique_ptr<TTool> bare = LoadTool("<tool id='rope' img='a' imginv='a,b' imgfly='a'/>");
  EXPECT_EQ(bare->mImg, "a");
  EXPECT_EQ(bare->mImgInv, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(bare->mImgFly, (std::vector<std::string>{"textures/a"}));

  // An empty description still gives a window name of "/wnd" and one empty inventory name.
  std::unique_ptr<TTool> none = LoadTool("<tool id='x'/>");
  EXPECT_EQ(none->mImg, "/wnd");
  EXPECT_EQ(none->mImgInv, (std::vector<std::string>{""}));
  EXPECT_TRUE(none->mImgFly.empty());
}

TEST_F(TToolTest, DescriptionKeysAndDefaults) {
  std::unique_ptr<TTool> tool = LoadTool(
      "<tool id='bucket' maxclicks='3' parts='2' power='0.5' powertime='4' special='1' miny='-50' "
      "sound='splash' soundtake='take' rtaa='a,b' tool='rope,hook' weight='2+3' hx='4' hy='5' handx='6' "
      "handy='7' param1='p1'/>");
  EXPECT_EQ(tool->mId, "bucket");
  EXPECT_EQ(tool->mMaxClicks, 3);
  EXPECT_EQ(tool->mPartCount, 2);
  EXPECT_FLOAT_EQ(tool->mPower.GetValue(), 0.5f);
  EXPECT_FLOAT_EQ(tool->mPowerTime, 4.0f);
  EXPECT_TRUE(tool->mSpecial);
  EXPECT_EQ(tool->mMinY, -50);
  // The weight "2+3" is read as the sum, 5. Each connected tool starts with a flag of 0.
  EXPECT_EQ(tool->mWeight, 5);
  EXPECT_EQ(tool->mRtaa, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(tool->mConnected, (std::vector<std::string>{"rope", "hook"}));
  EXPECT_EQ(tool->mConnectedFlags, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(tool->GetHotPoint(), std::make_pair(4, 5));
  EXPECT_EQ(tool->GetHandPoint(), std::make_pair(6, 7));
  EXPECT_EQ(tool->mOwnPart.mParam1, "p1");
  EXPECT_TRUE(tool->mHideConnected);
  EXPECT_TRUE(tool->mScaling);

  std::unique_ptr<TTool> plain = LoadTool("<tool/>");
  EXPECT_EQ(plain->mMaxClicks, 1);
  EXPECT_EQ(plain->mPartCount, 1);
  EXPECT_FLOAT_EQ(plain->mPower.GetValue(), 1.0f);
  // An unset miny clamps Y at -10000, so -20000 becomes -10000 and 300 passes through. X is not
  // clamped.
  EXPECT_EQ(plain->AdjustY(-20000), -10000);
  EXPECT_EQ(plain->AdjustY(300), 300);
  EXPECT_EQ(plain->AdjustX(-20000), -20000);
  EXPECT_EQ(plain->GetType(), 0);
  EXPECT_TRUE(plain->IsEnabled());
}

TEST_F(TToolTest, PartsAndCurrentPartName) {
  std::unique_ptr<TTool> lamp = LoadTool(
      "<tool id='lamp' imgfly='lamp'>"
      "<tool id='glass' img='g' imginv='gi' imgfly='gf' hx='1' hy='2'/>"
      "<tool id='wick' hx='3' hy='4' handx='9'/></tool>");
  // The part names get the "textures/" prefix. The inventory and fly lists hold the tool's own
  // entry first, then one entry per part that has an image.
  ASSERT_EQ(lamp->mParts.size(), 2u);
  EXPECT_EQ(lamp->mParts[0].mImg, "textures/g");
  EXPECT_EQ(lamp->mImgInv, (std::vector<std::string>{"", "textures/gi"}));
  EXPECT_EQ(lamp->mImgFly, (std::vector<std::string>{"textures/lamp", "textures/gf"}));
  EXPECT_EQ(lamp->CurrentPartName(), "glass");
  lamp->mPartIndex = 1;
  EXPECT_EQ(lamp->CurrentPartName(), "wick");
  // When the tool is whole, the name is the tool's id, whatever the part index says.
  lamp->mWhole = true;
  EXPECT_EQ(lamp->CurrentPartName(), "lamp");
  lamp->mWhole = false;
  // An index that names no part answers the tool's own name.
  for (int32_t index : {2, -1, 1000}) {
    lamp->mPartIndex = index;
    EXPECT_EQ(lamp->CurrentPartName(), "lamp") << index;
  }
  // Hot points follow the fly image; past the last point the last one holds.
  lamp->mImageIndex = 1;
  // Fly image 1 is the first part's image, so the hot point is the glass's (1, 2).
  EXPECT_EQ(lamp->GetHotPoint(), std::make_pair(1, 2));
  lamp->mImageIndex = 7;
  EXPECT_EQ(lamp->GetHotPoint(), std::make_pair(3, 4));
  // The wick sets only handx, so handy reads 0.
  EXPECT_EQ(lamp->GetHandPoint(), std::make_pair(9, 0));
  lamp->mWhole = true;
  // When whole, the tool's own hot point is used, and it is unset here.
  EXPECT_EQ(lamp->GetHotPoint(), std::make_pair(0, 0));
}

TEST_F(TToolTest, CompletionByPartsSubToolsAndGlobalFlag) {
  // With three parts, completion comes at the third AddPart, and IsCompleteWithNextPart turns true
  // one part earlier.
  std::unique_ptr<TTool> three = LoadTool("<tool id='map' parts='3'/>");
  const bool complete[] = {false, false, true};
  const bool withNext[] = {false, true, true};
  EXPECT_FALSE(three->IsComplete());
  for (int i = 0; i < 3; ++i) {
    three->AddPart("");
    EXPECT_EQ(three->IsComplete(), complete[i]) << i;
    EXPECT_EQ(three->IsCompleteWithNextPart(), withNext[i]) << i;
  }

  std::unique_ptr<TTool> sub = LoadTool("<tool id='pair' parts='9' subtools='a,ia,da;b,ib,db;c,only'/>");
  // The entry "c,only" has two fields and is dropped, so two sub-tools remain. Their second field
  // becomes an image name under textures/.
  ASSERT_EQ(sub->mSubTools.size(), 2u);
  EXPECT_EQ(sub->mSubTools[0].mImageName, "textures/ia");
  // "z" names no sub-tool but still counts as gathered; completion waits for both sub-tools, "a"
  // and "b", even though parts is 9.
  sub->AddPart("z");
  EXPECT_FALSE(sub->IsComplete());
  EXPECT_EQ(sub->mGathered, 1);
  sub->AddPart("a");
  sub->AddPart("b");
  EXPECT_TRUE(sub->IsComplete());
  sub->RemovePart("a");
  EXPECT_FALSE(sub->IsComplete());
  // RemovePart clears completion but leaves the gathered count at 3.
  EXPECT_EQ(sub->mGathered, 3);

  std::unique_ptr<TTool> global = LoadTool("<tool id='g' parts='4'/>");
  global->mGlobal = true;
  // A global tool counts as complete whatever its part count.
  EXPECT_TRUE(global->IsComplete());
  std::unique_ptr<TTool> set = LoadTool("<tool id='s' parts='4'/>");
  set->SetComplete();
  EXPECT_TRUE(set->IsComplete());
}

// The inventory image is chosen by the gathered count; counts that name no image (or no
// sub-tool) fall back to the first inventory image.
TEST_F(TToolTest, InventoryImageForEveryGatheredCount) {
  // Gathered 2 picks the second inventory image. Gathered 1, 0, 3 and -5 all give the first.
  std::unique_ptr<TTool> tool = LoadTool("<tool id='t' imginv='one,two'/>");
  const struct {
    int32_t gathered;
    size_t image;
  } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 0}, {-5, 0}};
  for (const auto& c : cases) {
    tool->mGathered = c.gathered;
    EXPECT_EQ(tool->GetInventoryImage(""), &tool->mInvImages[c.image]) << c.gathered;
    // With the fly index at its start, the current image is the same inventory image.
    EXPECT_EQ(tool->GetCurrentImage(), &tool->mInvImages[c.image]) << c.gathered;
  }

  // With subpurtsdraw set, gathered n picks sub-tool n-1's draw image: 2 picks "db". Counts of 0,
  // 3 and -1 fall back to the first inventory image.
  std::unique_ptr<TTool> drawn =
      LoadTool("<tool id='d' imginv='inv' subpurtsdraw='1' subtools='a,ia,da;b,ib,db'/>");
  for (int32_t gathered : {0, 3, -1}) {
    drawn->mGathered = gathered;
    EXPECT_EQ(drawn->GetInventoryImage(""), &drawn->mInvImages[0]) << gathered;
  }
  drawn->mGathered = 2;
  EXPECT_EQ(drawn->GetInventoryImage(""), &drawn->mSubTools[1].mDrawImage);

  std::unique_ptr<TTool> named = LoadTool("<tool id='n' subtools='a,ia,da;b,ib,db'/>");
  // A named lookup finds a sub-tool's draw image without subpurtsdraw, and an unknown name falls
  // back.
  EXPECT_EQ(named->GetInventoryImage("b"), &named->mSubTools[1].mDrawImage);
  EXPECT_EQ(named->GetInventoryImage("q"), &named->mInvImages[0]);

  std::unique_ptr<TTool> fly = LoadTool("<tool id='f' imgfly='x,y'/>");
  fly->mImageIndex = 1;
  EXPECT_EQ(fly->GetCurrentImage(), &fly->mFlyImages[1]);
  // A fly index past the two fly images gives the first inventory image.
  fly->mImageIndex = 2;
  EXPECT_EQ(fly->GetCurrentImage(), &fly->mInvImages[0]);

  // A tool that was never loaded has no inventory images, so the lookup answers nullptr.
  TTool unread;
  EXPECT_EQ(unread.GetInventoryImage(""), nullptr);
}

TEST_F(TToolTest, StateBlockRoundTripsAndRefusesDamage) {
  std::unique_ptr<TTool> tool =
      LoadTool("<tool id='lamp' subtools='a,ia,da;b,ib,db;c,ic,dc'><tool id='p0'/><tool id='p1'/></tool>");
  tool->mWhole = true;
  tool->mPartIndex = 1;
  tool->mGathered = 2;
  tool->mMaxClicks = 5;
  tool->mSaved1 = -3;
  tool->mSaved2 = 70000;
  tool->AddPart("b");
  TBaseBuffer saved;
  tool->SaveState(saved);
  // Layout: whole (1), part index 1, gathered 3 (2 plus the AddPart), maxclicks 5, -3 as FD FF FF
  // FF, and 70000 = 0x011170 as 70 11 01 00, all little-endian int32. Then comes one byte per
  // sub-tool, of which only "b" is gathered.
  const std::vector<uint8_t> expected = {1, 1,    0,    0,    0,    3,    0,    0,    0, 5, 0, 0,
                                         0, 0xFD, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0, 0, 1, 0};
  EXPECT_EQ(saved.Data(), expected);
  EXPECT_EQ(saved.Data().size(), 21u + 3u);

  std::unique_ptr<TTool> copy =
      LoadTool("<tool id='lamp' subtools='a,ia,da;b,ib,db;c,ic,dc'><tool id='p0'/><tool id='p1'/></tool>");
  ASSERT_TRUE(copy->LoadState(saved));
  TBaseBuffer resaved;
  copy->SaveState(resaved);
  EXPECT_EQ(resaved.Data(), saved.Data());
  // The copy read the whole byte as 1, so its name is the tool's own.
  EXPECT_EQ(copy->CurrentPartName(), "lamp");

  // Every cut leaves the tool as it was.
  std::unique_ptr<TTool> fresh =
      LoadTool("<tool id='lamp' subtools='a,ia,da;b,ib,db;c,ic,dc'><tool id='p0'/><tool id='p1'/></tool>");
  TBaseBuffer before;
  fresh->SaveState(before);
  // Every strict prefix of the block is refused, and the tool saves exactly what it saved before
  // the attempt.
  for (size_t cut = 0; cut < expected.size(); ++cut) {
    TBaseBuffer damaged;
    for (size_t i = 0; i < cut; ++i) damaged.WriteByte(expected[i]);
    EXPECT_FALSE(fresh->LoadState(damaged)) << cut;
    TBaseBuffer after;
    fresh->SaveState(after);
    ASSERT_EQ(after.Data(), before.Data()) << cut;
  }
  // Writes the index little-endian into bytes 1 to 4 of the expected block, the part index field.
  auto withPartIndex = [&](int32_t index) {
    std::vector<uint8_t> bytes = expected;
    for (int i = 0; i < 4; ++i)
      bytes[1 + static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(index) >> (8 * i));
    return bytes;
  };
  // The part index is kept as stored: one that names none of the tool's parts (or a tool
  // without parts) gives the tool's own name, and saves back as it was read.
  struct Row {
    const char* tool;
    int32_t index;
    const char* name;
  } rows[] = {{"<tool id='lamp' subtools='a,ia,da;b,ib,db;c,ic,dc'><tool id='p0'/><tool id='p1'/></tool>", 1, "p1"},
              {"<tool id='lamp' subtools='a,ia,da;b,ib,db;c,ic,dc'><tool id='p0'/><tool id='p1'/></tool>", 2, "lamp"},
              {"<tool id='lamp' subtools='a,ia,da;b,ib,db;c,ic,dc'><tool id='p0'/><tool id='p1'/></tool>", -1, "lamp"},
              {"<tool id='lamp' subtools='a,ia,da;b,ib,db;c,ic,dc'><tool id='p0'/><tool id='p1'/></tool>", INT32_MIN,
               "lamp"},
              {"<tool id='key' subtools='a,ia,da;b,ib,db;c,ic,dc'/>", 1, "key"},
              {"<tool id='key' subtools='a,ia,da;b,ib,db;c,ic,dc'/>", -1, "key"},
              {"<tool id='key' subtools='a,ia,da;b,ib,db;c,ic,dc'/>", INT32_MAX, "key"},
              {"<tool id='key' subtools='a,ia,da;b,ib,db;c,ic,dc'/>", INT32_MIN, "key"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.tool) + " " + std::to_string(row.index));
    std::unique_ptr<TTool> tool = LoadTool(row.tool);
    // Whole is cleared before loading so that the loaded whole byte alone decides the name.
    tool->mWhole = false;
    TBaseBuffer state;
    for (uint8_t b : withPartIndex(row.index)) state.WriteByte(b);
    ASSERT_TRUE(tool->LoadState(state));
    // The state's whole byte is set: the tool is one piece until it is cleared.
    EXPECT_EQ(tool->CurrentPartName(), tool->mId);
    tool->mWhole = false;
    EXPECT_EQ(tool->mPartIndex, row.index);
    EXPECT_EQ(tool->CurrentPartName(), row.name);
    // Whole is set back before saving, because the stored block has whole = 1.
    tool->mWhole = true;
    TBaseBuffer back;
    tool->SaveState(back);
    EXPECT_EQ(back.Data(), withPartIndex(row.index));
  }
}

// Only the direct <tools> child is read, so the nested globaltools entry is skipped and five tools
// remain. The first "key" (maxclicks 2) is kept and the second one is logged.
TEST_F(TToolTest, LoadToolsDropsDuplicatesPerList) {
  std::vector<std::string> log;
  SetSceneLogHook([&log](const std::string& line) { log.push_back(line); });
  TiXmlDocument document;
  TiXmlElement* root =
      ParseXml(document,
               "<room><tools><tool id='key' maxclicks='2'/><tool id='key' maxclicks='7'/>"
               "<tool id='lamp' type='ghostcatcher'/><tool id='rope' type='anything'/>"
               "<tool id='net' type='Ghostcatcher'/><tool id='pin' type='ghostcatcher '/></tools>"
               "<globaltools><tools><tool id='key'/></tools></globaltools></room>");
  LoadTools(GlobalTools(), root, true, "hall");
  ASSERT_EQ(GlobalTools().Size(), 5u);
  EXPECT_EQ(FindToolByName(GlobalTools(), "key")->mMaxClicks, 2);
  // Only the exact word makes a ghost catcher.
  EXPECT_EQ(FindToolByName(GlobalTools(), "lamp")->GetType(), 3);
  EXPECT_EQ(FindToolByName(GlobalTools(), "rope")->GetType(), 0);
  EXPECT_EQ(FindToolByName(GlobalTools(), "net")->GetType(), 0);
  EXPECT_EQ(FindToolByName(GlobalTools(), "pin")->GetType(), 0);
  EXPECT_EQ(FindToolByName(GlobalTools(), "Key"), nullptr);
  for (TTool* tool : GlobalTools()) {
    EXPECT_TRUE(tool->mGlobal);
    EXPECT_EQ(tool->mRoomName, "hall");
  }
  EXPECT_NE(std::find(log.begin(), log.end(), "Duplicated tool key"), log.end());

  TToolList own;
  // Loaded from the globaltools element with the flag false, "key" lands in a separate list as a
  // new, non-global tool.
  LoadTools(own, root->FirstChildElement("globaltools"), false, "hall");
  ASSERT_EQ(own.Size(), 1u);
  EXPECT_FALSE(own.At(0)->mGlobal);
  EXPECT_NE(own.At(0), FindToolByName(GlobalTools(), "key"));

  TToolList empty;
  // A null root, and an element with no <tools> child, both add nothing.
  LoadTools(empty, nullptr, true, "hall");
  LoadTools(empty, root->FirstChildElement("tools"), true, "hall");  // no "tools" inside
  EXPECT_TRUE(empty.Empty());
}

TEST_F(TToolTest, ResourcesLoadPerRoomAndNamesOutsideTheDataAreRefused) {
  WriteSolidImage("textures/tools/key/inv.png", 8, 8, TestRgba{255, 0, 0, 255});
  WriteSolidImage("textures/tools/key/wnd.png", 8, 8, TestRgba{0, 255, 0, 255});
  std::vector<std::string> log;
  SetSceneLogHook([&log](const std::string& line) { log.push_back(line); });
  TiXmlDocument a, b;
  // The two tools are tagged with rooms "A" and "B".
  LoadTools(GlobalTools(), ParseXml(a, "<r><tools><tool id='key' folder='key'/></tools></r>"), true, "A");
  LoadTools(GlobalTools(), ParseXml(b, "<r><tools><tool id='saw' imginv='../../secret'/></tools></r>"), true,
            "B");
  TTool* key = FindToolByName(GlobalTools(), "key");
  TTool* saw = FindToolByName(GlobalTools(), "saw");
  // Loading with the flag true for the name "" loads none of these tools. The name "A" loads only
  // the tool tagged A.
  LoadToolsResources(GlobalTools(), true, "");
  EXPECT_FALSE(key->mLoaded);
  LoadToolsResources(GlobalTools(), true, "A");
  EXPECT_TRUE(key->mLoaded);
  EXPECT_FALSE(saw->mLoaded);
  EXPECT_TRUE(key->mInvImages[0].GetTexture());
  // The window image is loaded and freed on its own, outside the resource pass.
  key->LoadWindowImage();
  EXPECT_TRUE(key->mWindowImage.GetTexture());
  key->FreeWindowImage();
  EXPECT_FALSE(key->mWindowImage.GetTexture());

  // With the flag false, saw is marked loaded, but its name leaves the data folder, so it gets no
  // texture and the refusal is logged.
  LoadToolsResources(GlobalTools(), false, "");
  EXPECT_TRUE(saw->mLoaded);
  EXPECT_FALSE(saw->mInvImages[0].GetTexture());
  EXPECT_NE(
      std::find(log.begin(), log.end(), "tool image ../../secret refused: not a name inside the data folder"),
      log.end());
  // Freeing by "A" leaves the tool tagged B loaded.
  FreeToolsResources(GlobalTools(), true, "A");
  EXPECT_FALSE(key->mLoaded);
  EXPECT_FALSE(key->mInvImages[0].GetTexture());
  EXPECT_TRUE(saw->mLoaded);
  FreeToolsResources(GlobalTools(), false, "");
  EXPECT_FALSE(saw->mLoaded);
}

TEST_F(TToolTest, TakeApplyPowerAndEffects) {
  std::vector<std::pair<std::string, std::string>> sounds;
  SetSceneSoundHook(
      [&sounds](const std::string& kind, const std::string& name) { sounds.emplace_back(kind, name); });
  // The registry maps an effect name to a factory; here "glow" makes counted effects.
  ToolEffects()["glow"] = [] { return std::unique_ptr<TToolEffect>(new CountedEffect()); };
  std::unique_ptr<TTool> tool = LoadTool(
      "<tool id='torch' effect='glow' effectapply='glow' sound='whoosh' soundtake='pick' powertime='2'/>");
  // Taking sets state 2, plays the take sound, and creates and resets the take effect.
  tool->OnTake(0, 0);
  EXPECT_EQ(tool->mState, 2);
  ASSERT_NE(tool->mTakeEffect, nullptr);
  EXPECT_TRUE(static_cast<CountedEffect*>(tool->mTakeEffect.get())->mStarted);
  // Applying sets the state back to 0 and starts a second effect, so two are alive. The sounds
  // arrive in take-then-apply order.
  tool->OnApply(1, 2, 1);
  EXPECT_EQ(tool->mState, 0);
  EXPECT_EQ(CountedEffect::sAlive, 2);
  EXPECT_EQ(sounds,
            (std::vector<std::pair<std::string, std::string>>{{"sound", "pick"}, {"sound", "whoosh"}}));

  // Power drains from the value to 0 over powertime.
  EXPECT_FLOAT_EQ(tool->SetPower(0.8f), 0.8f);
  tool->Update(1.0f);
  EXPECT_FLOAT_EQ(tool->mPower.GetValue(), 0.4f);
  tool->Update(1.5f);
  EXPECT_FLOAT_EQ(tool->mPower.GetValue(), 0.0f);
  // Both effects passed their 1 s, so the tool destroyed them.
  EXPECT_EQ(tool->mTakeEffect, nullptr);
  EXPECT_EQ(tool->mApplyEffect, nullptr);  // ended after its second
  EXPECT_EQ(CountedEffect::sAlive, 0);
  EXPECT_FLOAT_EQ(tool->SetPower(0.0f), 0.0f);
  EXPECT_TRUE(tool->mPower.IsFinished());
  // A negative power drains toward 0 in the same way: -1 becomes -0.5 after 1 s.
  tool->SetPower(-1.0f);
  tool->Update(1.0f);
  EXPECT_FLOAT_EQ(tool->mPower.GetValue(), -0.5f);
  // Reset zeroes the power.
  tool->Reset();
  EXPECT_FLOAT_EQ(tool->mPower.GetValue(), 0.0f);
  EXPECT_EQ(CountedEffect::sAlive, 0);

  // Without a registered effect nothing runs.
  std::unique_ptr<TTool> plain = LoadTool("<tool id='p' effect='none'/>");
  plain->OnTake(0, 0);
  EXPECT_EQ(plain->mTakeEffect, nullptr);
}

TEST_F(TToolTest, DamagedStateCopiesLoadWholeOrNotAtAll) {
  const char* xml =
      "<tool id='lamp' subpurtsdraw='1' subtools='a,ia,da;b,ib,db'><tool id='p0'/><tool id='p1'/></tool>";
  std::unique_ptr<TTool> source = LoadTool(xml);
  source->mPartIndex = 1;
  source->AddPart("a");
  TBaseBuffer saved;
  source->SaveState(saved);
  const std::string bytes(saved.Data().begin(), saved.Data().end());
  // Each of the 40 altered copies of a saved block is either refused or leaves every lookup inside
  // the tool's tables.
  for (const std::string& variant : FuzzVariants(bytes, 40)) {
    std::unique_ptr<TTool> tool = LoadTool(xml);
    TBaseBuffer damaged;
    for (char c : variant) damaged.WriteByte(static_cast<uint8_t>(c));
    if (!tool->LoadState(damaged)) continue;
    // Whatever was loaded, the lookups stay inside the tool's tables.
    EXPECT_NE(tool->GetInventoryImage(""), nullptr);
    EXPECT_NE(tool->GetCurrentImage(), nullptr);
    EXPECT_FALSE(tool->CurrentPartName().empty());
    // These calls must simply run on whatever state was accepted.
    tool->IsComplete();
    tool->IsCompleteWithNextPart();
  }
}
