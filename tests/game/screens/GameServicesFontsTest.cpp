/*
 * Checks that start-up loads the font registry and the shared resource images from small files the
 * test writes, and that shutdown frees both.
 */
#include <gtest/gtest.h>

#include "game/screens/GameServices.h"
#include "graphics/TResourceRegistry.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/fonts/TFontRegistry.h"
#include "support/GraphicsTest.h"

class GameServicesFontsTest : public GraphicsTest {};

TEST_F(GameServicesFontsTest, StartUpLoadsTheRegistriesAndShutdownFreesThem) {
  WriteSolidImage("fonts/f.png", 8, 8, TestRgba{255, 255, 255, 255});
  // The font script gives the letter a width of 5, which the loaded font must report.
  WriteText("assets/fonts/f.txt", "CreateLayer L; LayerSetImage L 'f.png'; LayerSetCharWidths L ('a') (5)");
  WriteText("assets/fonts.xml", "<fonts><font id='default' name='fonts/f.txt'/></fonts>");
  WriteSolidImage("r.png", 4, 4, TestRgba{1, 2, 3, 255});
  WriteText("assets/resources.xml", "<resources><item name='r'/></resources>");

  TGameServices services;
  services.LoadFonts();
  services.LoadResources();
  ASSERT_NE(GetFontRegistry()->GetFont("default"), nullptr);
  EXPECT_EQ(GetFontRegistry()->GetFont("default")->GetCharWidthW(L'a'), 5);
  ASSERT_NE(GetResourceRegistry(), nullptr);
  ASSERT_EQ(GetResourceRegistry()->mImages.size(), 1u);
  // A texture shows the image file itself was read, not only its name from the list.
  EXPECT_NE(GetResourceRegistry()->mImages[0].GetTexture().Get(), nullptr);

  services.DeleteResources();
  services.DeleteFonts();
  EXPECT_EQ(GetResourceRegistry(), nullptr);
  EXPECT_TRUE(GetFontRegistry()->mFonts.empty());  // a fresh, empty registry
  // Asking for the registry after shutdown made a new one, which is freed here so it is not left
  // for the next test.
  DeleteFontRegistry();
}
