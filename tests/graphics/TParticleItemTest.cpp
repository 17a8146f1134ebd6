#include "graphics/TParticleItem.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "graphics/TParticleSystem.h"
#include "support/GraphicsTest.h"

namespace {

// A still emitter of a 4x4 white dot that fills its pool at once; red, opaque.
const char* kDotIni =
    "[Default]\r\nImageFile=fx/dot.png\r\nnEmission=100000\r\nfSpeedMin=0\r\nfSpeedMax=0\r\n"
    "fParticleLifeMin=9\r\nfParticleLifeMax=9\r\nSrcAreaType=9\r\ncolColorStartR=1\r\ncolColorEndR=1\r\n"
    "colColorStartA=1\r\ncolColorEndA=1\r\n";

class ParticleItemTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    WriteSolidImage("fx/dot.png", 4, 4, TestRgba{255, 255, 255, 255});
    WriteText("assets/fx/dot.ini", kDotIni);
  }
  const TiXmlElement* Parse(const char* xml) {
    mDoc.Clear();
    mDoc.Parse(xml);
    return mDoc.RootElement();
  }
  TiXmlDocument mDoc;
};

}  // namespace

TEST_F(ParticleItemTest, ElementWithoutObjectsGivesAnEmptyListThatIsDone) {
  TParticleVectors list;
  list.LoadFromXml(Parse("<trail/>"));
  EXPECT_TRUE(list.mItems.empty());
  EXPECT_TRUE(list.Update(0.1f));
  mTarget->Clear(0, 0, 0, 255);
  list.Draw(1.0f);
  list.DrawLayer(0, 1.0f);
  EXPECT_EQ(mTarget->CountNot(TestRgba{0, 0, 0, 255}), 0);
}

TEST_F(ParticleItemTest, ItemsReadTheirKeysAndActiveOnesFire) {
  TParticleVectors list;
  list.LoadFromXml(
      Parse("<trail><object particle='fx/dot.ini' x='5' y='-3' z='-1' active='true'/>"
            "<other/><object particle='fx/dot.ini' active='1'/><object/></trail>"));
  ASSERT_EQ(list.mItems.size(), 3u);
  EXPECT_EQ(list.mItems[0]->mOffsetX, 5);
  EXPECT_EQ(list.mItems[0]->mOffsetY, -3);
  EXPECT_EQ(list.mItems[0]->mLayer, -1);
  EXPECT_FALSE(list.mItems[0]->GetSystem()->IsStopped());
  EXPECT_FALSE(list.mItems[1]->GetSystem()->IsStopped());
  // Without a name the system keeps its defaults and is not fired.
  ASSERT_NE(list.mItems[2]->GetSystem(), nullptr);
  EXPECT_TRUE(list.mItems[2]->GetSystem()->IsStopped());
  EXPECT_EQ(list.mItems[2]->GetSystem()->mInfo.mEmission, 50);

  // One update advances both active systems; not all are stopped.
  EXPECT_FALSE(list.Update(0.01f));
  EXPECT_EQ(list.mItems[0]->GetSystem()->GetLiveCount(), TParticleSystem::kPoolSize);
  EXPECT_EQ(list.mItems[1]->GetSystem()->GetLiveCount(), TParticleSystem::kPoolSize);
  EXPECT_EQ(list.mItems[2]->GetSystem()->GetLiveCount(), 0);

  // An update of 0 s changes nothing and answers the stopped state.
  float age = list.mItems[0]->GetSystem()->GetParticle(0).age;
  EXPECT_FALSE(list.mItems[0]->Update(0.0f));
  EXPECT_TRUE(list.mItems[2]->Update(0.0f));
  EXPECT_FLOAT_EQ(list.mItems[0]->GetSystem()->GetParticle(0).age, age);

  // Reading again replaces the items.
  list.LoadFromXml(Parse("<trail><object particle='fx/dot.ini'/></trail>"));
  ASSERT_EQ(list.mItems.size(), 1u);
  EXPECT_TRUE(list.Update(0.1f));  // inactive: stopped, shows nothing until restarted
  EXPECT_EQ(list.mItems[0]->GetSystem()->GetLiveCount(), 0);
  list.Restart();
  EXPECT_FALSE(list.Update(0.1f));
}

TEST_F(ParticleItemTest, DrawLayerDrawsOnlyThatLayerAtPositionPlusOffset) {
  TParticleVectors list;
  list.LoadFromXml(
      Parse("<trail><object particle='fx/dot.ini' x='0' z='-1' active='true'/>"
            "<object particle='fx/dot.ini' x='20' z='0' active='true'/></trail>"));
  list.Update(0.01f);
  list.SetPosition(10.0f, 30.0f, false);
  EXPECT_FLOAT_EQ(list.mItems[1]->mPositionX, 10.0f);

  mTarget->Clear(0, 0, 0, 255);
  list.DrawLayer(-1, 1.0f);
  EXPECT_EQ(Pixel(11, 31), (TestRgba{255, 0, 0, 255}));  // the z -1 item at 10 + 0
  EXPECT_EQ(Pixel(31, 31), (TestRgba{0, 0, 0, 255}));    // the z 0 item at 10 + 20 is not drawn

  mTarget->Clear(0, 0, 0, 255);
  list.Draw(1.0f);
  EXPECT_EQ(Pixel(11, 31), (TestRgba{255, 0, 0, 255}));
  EXPECT_EQ(Pixel(31, 31), (TestRgba{255, 0, 0, 255}));

  list.mItems[0]->SetVisible(false);
  mTarget->Clear(0, 0, 0, 255);
  list.DrawLayer(-1, 1.0f);
  EXPECT_EQ(Pixel(11, 31), (TestRgba{0, 0, 0, 255}));
  list.LoadFromXml(nullptr);  // releases the textures before the renderer goes
}
