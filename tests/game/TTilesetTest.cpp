/*
 * Tests the global tileset list read from tilesets/tilesets.xml, where each entry's description
 * file gives its tiles and number labels. Previews load with the list. Tile images load only when
 * a tileset becomes current through FindTileset or SelectTileset, and UnloadCurrentTileset
 * releases them. TearDown destroys the list so no test sees another's tilesets.
 */
#include "game/TTileset.h"

#include <gtest/gtest.h>

#include "support/GraphicsTest.h"

namespace {

class TilesetTest : public GraphicsTest {
 protected:
  void TearDown() override {
    DestroyTilesetList();
    GraphicsTest::TearDown();
  }
  // Three entries: the third reuses the first one's name but points at a description file that
  // does not exist. The images the descriptions and previews refer to are written alongside.
  void WriteTilesets() {
    WriteText("assets/tilesets/tilesets.xml",
              "<tilesets>"
              " <tileset path='tilesets/a.xml' name='A' preview='textures/prevA'/>"
              " <tileset path='tilesets/b.xml' name='B'/>"
              " <tileset path='tilesets/missing.xml' name='A' preview='textures/prevA'/>"
              "</tilesets>");
    WriteText("assets/tilesets/a.xml",
              "<tileset numbers='default, nofont'>"
              " <tile sprite='textures/t1' group='2' type='1+1' mast='4' overcolor='7'/>"
              " <tile/>"
              " <numbershapes sprite='textures/shape'/>"
              "</tileset>");
    WriteText("assets/tilesets/b.xml", "<tileset><tile sprite='textures/t2'/></tileset>");
    WriteSolidImage("textures/prevA.png", 4, 2, TestRgba{1, 2, 3, 255});
    WriteSolidImage("textures/t1.png", 3, 3, TestRgba{9, 9, 9, 255});
    WriteSolidImage("textures/t2.png", 5, 5, TestRgba{9, 9, 9, 255});
    WriteSolidImage("textures/shape.png", 5, 5, TestRgba{9, 9, 9, 255});
    LoadTilesetList("tilesets/tilesets.xml");
  }
};

TEST_F(TilesetTest, ListAndDescriptionsRead) {
  WriteTilesets();
  const std::vector<TTileset*>& tilesets = GetTilesets();
  ASSERT_EQ(tilesets.size(), 3u);
  TTileset* a = tilesets[0];
  EXPECT_EQ(a->name, "A");
  EXPECT_EQ(a->preview.GetWidth(), 4);  // the preview loads at once
  ASSERT_EQ(a->tiles.size(), 2u);
  EXPECT_EQ(a->tiles[0]->group, 2);
  // type '1+1' reads as the sum 2; a bare <tile/> gets overcolor -1 and an empty sprite.
  EXPECT_EQ(a->tiles[0]->type, 2);
  EXPECT_EQ(a->tiles[0]->mast, 4);
  EXPECT_EQ(a->tiles[0]->overcolor, 7);
  EXPECT_EQ(a->tiles[1]->overcolor, -1);
  EXPECT_EQ(a->tiles[1]->sprite, "");
  ASSERT_EQ(a->numberShapes.size(), 1u);
  // 'default, nofont' splits into two labels with spaces trimmed; a name with no matching font
  // leaves font null.
  ASSERT_EQ(a->numberLabels.size(), 2u);
  EXPECT_EQ(a->numberLabels[1].fontName, "nofont");
  EXPECT_EQ(a->numberLabels[1].font, nullptr);
  EXPECT_FALSE(a->loaded);
  EXPECT_EQ(a->tiles[0]->image.GetWidth(), 0);  // not loaded before the tileset is current
  // A tileset whose description is missing is empty but listed.
  EXPECT_TRUE(tilesets[2]->tiles.empty());
}

TEST_F(TilesetTest, SelectingLoadsTilesOnceAndUnloadReleasesThem) {
  WriteTilesets();
  // FindTileset also makes the found tileset current and loads its tile images, which is why the
  // index and loaded flag change here.
  TTileset* a = FindTileset("A");
  ASSERT_EQ(a, GetTilesets()[0]);  // the first of two with that name
  EXPECT_EQ(GetCurrentTilesetIndex(), 0);
  EXPECT_TRUE(a->loaded);
  EXPECT_EQ(a->tiles[0]->image.GetWidth(), 3);
  EXPECT_EQ(a->numberShapes[0]->image.GetWidth(), 0);  // number shapes are not loaded
  {
    TTexture* first = a->tiles[0]->image.GetTexture().Get();
    SelectTileset("A");  // already loaded: the textures stay as they are
    EXPECT_EQ(a->tiles[0]->image.GetTexture().Get(), first);
  }
  UnloadCurrentTileset();
  EXPECT_FALSE(a->loaded);
  EXPECT_FALSE(a->tiles[0]->image.GetTexture());
  // An unknown name keeps the current index, even though its textures were released.
  EXPECT_EQ(FindTileset("nothing"), nullptr);
  // Names match case-sensitively, so 'a' finds nothing and index 0 remains.
  SelectTileset("a");
  EXPECT_EQ(GetCurrentTilesetIndex(), 0);
  SelectTileset("B");
  EXPECT_EQ(GetCurrentTilesetIndex(), 1);
  EXPECT_EQ(GetTilesets()[1]->tiles[0]->image.GetWidth(), 5);
  SelectTilesetByIndex(7);  // outside the list: only the index moves
  EXPECT_EQ(GetCurrentTilesetIndex(), 7);
  UnloadCurrentTileset();
  DestroyTilesetList();
}

TEST_F(TilesetTest, MissingListLeavesNoTilesets) {
  // With no list file the list stays empty; selecting index 0 and finding a name return without
  // any tileset.
  LoadTilesetList("tilesets/tilesets.xml");
  EXPECT_TRUE(GetTilesets().empty());
  SelectTilesetByIndex(0);
  EXPECT_EQ(FindTileset("A"), nullptr);
}

}  // namespace
