#include "graphics/ImageHeader.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "graphics/TTextureCache.h"
#include "support/GraphicsTest.h"

namespace {

class ImageHeaderTest : public GraphicsTest {};

TEST_F(ImageHeaderTest, ReadsTheDeclaredSizeOfEachFormat) {
  SDL_Surface* s = MakeRgbaSurface(37, 5, TestRgba{1, 2, 3, 255});
  std::string dir = (mWork / "assets").string();
  ASSERT_EQ(IMG_SavePNG(s, (dir + "/a.png").c_str()), 0);
  ASSERT_EQ(IMG_SaveJPG(s, (dir + "/a.jpg").c_str(), 90), 0);
  ASSERT_EQ(SDL_SaveBMP(s, (dir + "/a.bmp").c_str()), 0);
  SDL_FreeSurface(s);
  for (const char* name : {"/a.png", "/a.jpg", "/a.bmp"}) {
    long long w = 0, h = 0;
    EXPECT_TRUE(ReadImageHeaderSize(ReadFileBytes(dir + name), w, h)) << name;
    EXPECT_EQ(w, 37) << name;
    EXPECT_EQ(h, 5) << name;
  }
  long long w = 0, h = 0;
  EXPECT_FALSE(ReadImageHeaderSize("GIF89a....", w, h));
  EXPECT_FALSE(ReadImageHeaderSize(std::string("\xFF\xD8\xFF\xDA\x00\x02", 6), w, h));  // scan before frame
  EXPECT_FALSE(ReadImageHeaderSize(std::string("\xFF\xD8\xFF\xE0\x00", 5), w, h));      // cut short
  EXPECT_TRUE(IsImageSizeAcceptable("not an image at all"));                            // the decoder decides
}

TEST_F(ImageHeaderTest, HugeDeclaredImageIsRefusedBeforeDecoding) {
  WriteSolidImage("big.png", 2, 2, TestRgba{255, 0, 0, 255});
  std::string path = (mWork / "assets" / "big.png").string();
  std::string bytes = ReadFileBytes(path);
  ASSERT_GE(bytes.size(), 24u);
  // Width 100000: a few bytes that would make the decoder ask for gigabytes.
  bytes[16] = 0;
  bytes[17] = 0x01;
  bytes[18] = static_cast<char>(0x86);
  bytes[19] = static_cast<char>(0xA0);
  WriteFileBytes(path, bytes);
  EXPECT_FALSE(IsImageSizeAcceptable(bytes));
  EXPECT_FALSE(GetTexture("big"));
  EXPECT_NE(ReadText(UserFolder() + "/log.txt").find("picture too large"), std::string::npos);
}

}  // namespace
