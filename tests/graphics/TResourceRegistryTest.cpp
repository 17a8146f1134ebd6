/*
 * Exercises the global resource registry: CreateResourceRegistry reads item names from an XML file
 * under assets, and LoadImages loads one image per name while reporting progress to a listener.
 * Loaded textures stay in the texture cache until a new registry or DestroyResourceImages drops
 * them. The fixture writes four 4 x 4 pictures before each test and deletes the registry after it,
 * so each test starts without one.
 */
#include "graphics/TResourceRegistry.h"

#include <gtest/gtest.h>

#include "graphics/TTextureCache.h"
#include "support/GraphicsTest.h"

namespace {

// Records each progress callback as an (index, count) pair, so the order and the total can be
// compared at once.
class RecordingListener : public TResourceRegistryListener {
 public:
  void OnResourceLoaded(int index, int count) override { mCalls.push_back({index, count}); }
  std::vector<std::pair<int, int>> mCalls;
};

class TResourceRegistryTest : public GraphicsTest {
 protected:
  void SetUp() override {
    GraphicsTest::SetUp();
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
      WriteSolidImage(name, 4, 4, TestRgba{1, 2, 3, 255});
  }
  void TearDown() override {
    DeleteResourceRegistry();
    GraphicsTest::TearDown();
  }
};

}  // namespace

TEST_F(TResourceRegistryTest, LoadsItemsInFileOrderAndKeepsThemCached) {
  WriteText("assets/resources.xml",
            "<resources><item name='b'/><item name='missing'/><item name='a'/><other name='c'/></resources>");
  TResourceRegistry* registry = CreateResourceRegistry("resources.xml");
  ASSERT_EQ(registry, GetResourceRegistry());
  // Only item elements count, in file order; a name with no file is still listed, and the other
  // element is skipped.
  EXPECT_EQ(registry->mNames, (std::vector<std::string>{"b", "missing", "a"}));
  RecordingListener listener;
  registry->mListener = &listener;
  registry->LoadImages();
  EXPECT_EQ(listener.mCalls, (std::vector<std::pair<int, int>>{{0, 3}, {1, 3}, {2, 3}}));
  ASSERT_EQ(registry->mImages.size(), 3u);
  EXPECT_NE(registry->mImages[0].GetTexture().Get(), nullptr);
  // The missing item keeps an empty slot, so images stay aligned with names by index.
  EXPECT_EQ(registry->mImages[1].GetTexture().Get(), nullptr);

  StaticImage later;
  later.Load("b");
  // A later load of the same name is served the registry's texture from the cache.
  EXPECT_EQ(later.GetTexture().Get(), registry->mImages[0].GetTexture().Get());
}

TEST_F(TResourceRegistryTest, ASecondRegistryReleasesTheFirstOnesImages) {
  WriteText("assets/first.xml", "<r><item name='a'/></r>");
  WriteText("assets/second.xml", "<r><item name='c'/></r>");
  CreateResourceRegistry("first.xml")->LoadImages();
  EXPECT_NE(GetTextureCache()->Find("a").Get(), nullptr);
  TResourceRegistry* second = CreateResourceRegistry("second.xml");
  // Creating the second registry already drops the first one's textures from the cache, before
  // anything new is loaded.
  EXPECT_EQ(GetTextureCache()->Find("a").Get(), nullptr);
  EXPECT_EQ(second->mNames, std::vector<std::string>{"c"});
  second->LoadImages();
  DestroyResourceImages();
  EXPECT_TRUE(second->mNames.empty());
  EXPECT_EQ(GetTextureCache()->Find("c").Get(), nullptr);
}

TEST_F(TResourceRegistryTest, MissingFileGivesAnEmptyList) {
  // No resources.xml is written in this test.
  TResourceRegistry* registry = CreateResourceRegistry("resources.xml");
  EXPECT_TRUE(registry->mNames.empty());
  registry->LoadImages();
  EXPECT_TRUE(registry->mImages.empty());
}
