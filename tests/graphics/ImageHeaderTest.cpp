#include "graphics/ImageHeader.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include "graphics/TTexture.h"
#include "graphics/TTextureCache.h"
#include "support/GraphicsTest.h"
#include "support/IndexedImages.h"
#include "support/MemoryLimit.h"

namespace {

class ImageHeaderTest : public GraphicsTest {
 protected:
  std::string Log() { return ReadText(UserFolder() + "/log.txt"); }
};

std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}
std::string Le16(uint32_t v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
std::string Be16(uint32_t v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

// An 8-bit PCX whose window runs from (xMin, yMin) to (xMax, yMax), rows of zeros, a grey
// palette.
std::string PcxBytes(int xMin, int yMin, int xMax, int yMax) {
  const int w = xMax - xMin + 1, h = yMax - yMin + 1;
  std::string out = {10, 5, 1, 8};
  out += Le16(xMin) + Le16(yMin) + Le16(xMax) + Le16(yMax) + Le16(72) + Le16(72);
  out += std::string(48, '\0');
  out += std::string{0, 1} + Le16(w) + Le16(1) + Le16(0) + Le16(0);
  out += std::string(54, '\0');
  out += std::string(static_cast<size_t>(w * h), '\x01');  // each byte below 0xC0 is one pixel
  out += '\x0c';
  for (int i = 0; i < 256; ++i) out += std::string(3, static_cast<char>(i));
  return out;
}

// An icon (type 1) or cursor (type 2) of one 32-bit picture of w x h: its bitmap header gives
// twice the height (the picture and its mask).
std::string IconBytes(int type, int w, int h) {
  std::string out = Le16(0) + Le16(type) + Le16(1);
  const int maskRow = ((w + 31) / 32) * 4;
  const uint32_t size = 40 + w * h * 4 + maskRow * h;
  out += std::string{static_cast<char>(w), static_cast<char>(h), 0, 0} + Le16(1) + Le16(32) + Le32(size) +
         Le32(22);
  out += Le32(40) + Le32(w) + Le32(2 * h) + Le16(1) + Le16(32) + Le32(0) + Le32(0) + Le32(0) + Le32(0) +
         Le32(0) + Le32(0);
  out += std::string(static_cast<size_t>(w * h * 4), '\x7f') +
         std::string(static_cast<size_t>(maskRow * h), '\0');
  return out;
}

std::string IffChunk(const std::string& id, const std::string& data) {
  return id + Be32(static_cast<uint32_t>(data.size())) + data + (data.size() % 2 ? std::string(1, '\0') : "");
}

// A packed IFF bitmap of w x h with 8 planes.
std::string LbmBytes(int w, int h) {
  const std::string header = Be16(w) + Be16(h) + Be16(0) + Be16(0) + std::string{8, 0, 0, 0} + Be16(0) +
                             std::string{1, 1} + Be16(w) + Be16(h);
  const int row = ((w + 15) / 16) * 16;
  const std::string form = "PBM " + IffChunk("BMHD", header) + IffChunk("CMAP", std::string(768, '\0')) +
                           IffChunk("BODY", std::string(static_cast<size_t>(row * h), '\0'));
  return "FORM" + Be32(static_cast<uint32_t>(form.size())) + form;
}

std::string QoiBytes(int w, int h) {
  std::string out = "qoif" + Be32(w) + Be32(h) + std::string{4, 0};
  for (int i = 0; i < w * h; ++i) out += std::string{'\xfe', 10, 20, 30};  // one RGB pixel each
  return out + std::string(7, '\0') + std::string(1, '\x01');
}

std::string XcfBytes(int w, int h) {
  return std::string("gimp xcf file\0", 14) + Be32(w) + Be32(h) + Be32(0) + Be32(0) + Be32(0) + Be32(0) +
         Be32(0);
}

// An uncompressed 8-bit grey TIFF in the byte order given ("II" or "MM").
std::string TiffBytes(bool little, int w, int h) {
  auto u16 = [&](uint32_t v) { return little ? Le16(v) : Be16(v); };
  auto u32 = [&](uint32_t v) { return little ? Le32(v) : Be32(v); };
  // A SHORT's value sits in the first two bytes of the entry's value field.
  auto shortEntry = [&](uint32_t tag, uint32_t v) { return u16(tag) + u16(3) + u32(1) + u16(v) + u16(0); };
  auto longEntry = [&](uint32_t tag, uint32_t v) { return u16(tag) + u16(4) + u32(1) + u32(v); };
  const uint32_t entries = 9;
  const uint32_t pixels = 8 + 2 + entries * 12 + 4;
  std::string out = little ? "II" : "MM";
  out += u16(42) + u32(8) + u16(entries);
  out += shortEntry(256, w) + longEntry(257, h) + shortEntry(258, 8) + shortEntry(259, 1) +
         shortEntry(262, 1) + longEntry(273, pixels) + shortEntry(277, 1) + longEntry(278, h) +
         longEntry(279, w * h);
  out += u32(0);
  return out + std::string(static_cast<size_t>(w * h), '\x40');
}

// 5 x 3 pictures written by the WebP library's own encoder: lossless, and lossy.
const std::string kLosslessWebp(
    "\x52\x49\x46\x46\x38\x00\x00\x00\x57\x45\x42\x50\x56\x50\x38\x4c\x2c\x00\x00\x00\x2f\x04\x80\x00\x00\x77"
    "\x20"
    "\x16\x4c\x76\xe7\xef\x9c\xc2\x20\x8f\xc7\xfc\xa7\x87\x81\x82\x46\x92\x9a\xef\x85\xae\x05\x4f\x68\xc1\x13"
    "\x5a"
    "\x10\x16\xd1\xff\x58\x5b\xce\xcd\xf7\x07",
    64);
const std::string kLossyWebp(
    "\x52\x49\x46\x46\x62\x00\x00\x00\x57\x45\x42\x50\x56\x50\x38\x20\x56\x00\x00\x00\x70\x02\x00\x9d\x01\x2a"
    "\x05"
    "\x00\x03\x00\x02\x00\x34\x25\xb0\x02\x74\xba\x00\x93\x00\xfd\x00\x05\x2a\x6c\x62\x40\x00\xf9\x50\x79\xff"
    "\xf8"
    "\xc2\x86\x8a\x22\x78\xc8\xef\x33\xf9\xb7\x7f\x0b\xfe\x7b\xe8\x07\xcd\x37\x62\x26\xb9\x94\xdc\xbf\x92\x13"
    "\xff"
    "\x9d\x3f\xca\xb3\xe1\x7f\xc3\xf6\x48\x12\xfe\xff\x63\x38\xa0\xed\x68\xb3\xed\x84\x1f\x4e\x80\x00\x00",
    106);

// The lossless picture in an extended file: a canvas chunk of the same size before it.
std::string ExtendedWebp() {
  const std::string canvas = std::string("VP8X") + Le32(10) + Le32(0) + std::string{4, 0, 0, 2, 0, 0};
  const std::string body = "WEBP" + canvas + kLosslessWebp.substr(12);
  return "RIFF" + Le32(static_cast<uint32_t>(body.size())) + body;
}

std::string Svg(const std::string& attributes) {
  return "<?xml version=\"1.0\"?>\n<!-- a drawing -->\n<svg xmlns=\"http://www.w3.org/2000/svg\" " +
         attributes + "><rect x=\"2\" width=\"9\" height=\"4\" fill=\"red\"/></svg>\n";
}

// An XPM with the given header ("width height colours characters-per-pixel"), colour lines and
// rows, each quoted on a line of its own.
std::string Xpm(const std::string& header, const std::vector<std::string>& colours,
                const std::vector<std::string>& rows) {
  std::string out = "/* XPM */\nstatic char *x[] = {\n\"" + header + "\"";
  for (const std::string& line : colours) out += ",\n\"" + line + "\"";
  for (const std::string& line : rows) out += ",\n\"" + line + "\"";
  return out + "};\n";
}

// An interleaved IFF bitmap of w x h with `planes` planes, stored uncompressed, with the chunks
// given between its header and its body, and the plane bytes given (zeros after them).
std::string BmhdBytes(int w, int h, int planes) {
  return Be16(w) + Be16(h) + Be16(0) + Be16(0) + std::string{static_cast<char>(planes), 0, 0, 0} + Be16(0) +
         std::string{1, 1} + Be16(w) + Be16(h);
}

std::string IlbmBytes(int w, int h, int planes, const std::string& chunks, const std::string& body = "") {
  const std::string header = BmhdBytes(w, h, planes);
  const size_t bodySize = static_cast<size_t>(((w + 15) / 16) * 2 * planes * h);
  std::string pixels = body + std::string(bodySize > body.size() ? bodySize - body.size() : 0, '\0');
  const std::string form = "ILBM" + IffChunk("BMHD", header) + chunks + IffChunk("BODY", pixels);
  return "FORM" + Be32(static_cast<uint32_t>(form.size())) + form;
}

// A run-length coded PCX header of `bits` a pixel in `planes` planes, `rowBytes` bytes a plane's
// row, `width` x `height`, then `data`.
std::string RunLengthPcxOf(int bits, int planes, int width, int height, int rowBytes,
                           const std::string& data) {
  std::string out = {10, 5, 1, static_cast<char>(bits)};
  out += Le16(0) + Le16(0) + Le16(width - 1) + Le16(height - 1) + Le16(72) + Le16(72);
  out += std::string(48, '\0');
  out += std::string{0, static_cast<char>(planes)} + Le16(rowBytes) + Le16(1) + Le16(0) + Le16(0);
  out += std::string(54, '\0');
  return out + data;
}

// The same of 1-bit pixels.
std::string RunLengthPcx(int width, int height, int planes, int rowBytes, const std::string& data) {
  return RunLengthPcxOf(1, planes, width, height, rowBytes, data);
}

// A layered picture of w x h in the given mode (2: indexed) with no colour map: one layer of
// one tile of 1-byte pixels, each `value`.
std::string XcfBytes(int mode, int w, int h, char value) {
  std::string out = std::string("gimp xcf file\0", 14) + Be32(w) + Be32(h) + Be32(mode);
  out += Be32(0) + Be32(0);  // the end of the properties
  const uint32_t layer = static_cast<uint32_t>(out.size()) + 12;
  out += Be32(layer) + Be32(0) + Be32(0);  // one layer, no channel
  const uint32_t hierarchy = layer + 12 + 4 + 8 + 8;
  out += Be32(w) + Be32(h) + Be32(1) + Be32(0) + Be32(0) + Be32(0) + Be32(hierarchy) + Be32(0);
  const uint32_t level = hierarchy + 20;
  out += Be32(w) + Be32(h) + Be32(1) + Be32(level) + Be32(0);
  const uint32_t tile = level + 16;
  out += Be32(w) + Be32(h) + Be32(tile) + Be32(0);
  return out + std::string(static_cast<size_t>(w * h), value);
}

// A TGA of the given colour-map type, image type and depth: a map of `entries` 24-bit colours
// after the header wherever the map type is not 0, then more pixel bytes of 1 than any picture of
// that size and depth takes, packed or not (packed, a byte of 1 starts a packet of two pixels).
std::string TgaOf(int mapType, int type, int depth, int w, int h, int entries = 2, int flags = 0x20) {
  std::string out = {0, static_cast<char>(mapType), static_cast<char>(type)};
  out += Le16(0) + Le16(entries) + std::string(1, 24) + Le16(0) + Le16(0) + Le16(w) + Le16(h);
  out += {static_cast<char>(depth), static_cast<char>(flags)};
  if (mapType != 0) out += std::string(static_cast<size_t>(3 * entries), '@');
  return out + std::string(static_cast<size_t>(w) * h * 8, '\x01');
}

const char kDashedLine[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"8\"><line x1=\"0\" y1=\"4\" "
    "x2=\"100000000\" y2=\"4\" stroke=\"black\" stroke-dasharray=\"1\"/></svg>\n";

std::string ImageFileBytes(SDL_Surface* s, const std::string& path, int (*save)(SDL_Surface*, const char*)) {
  EXPECT_EQ(save(s, path.c_str()), 0) << path;
  return ReadFileBytes(path);
}

TEST_F(ImageHeaderTest, ReadsTheDeclaredSizeOfEachFormat) {
  // Each row: a file of the format, its name, and the size the image library decodes it at.
  SDL_Surface* s = MakeRgbaSurface(37, 5, TestRgba{1, 2, 3, 255});
  const std::string dir = (mWork / "assets").string();
  const std::string png = ImageFileBytes(s, dir + "/a.png", IMG_SavePNG);
  const std::string jpg =
      ImageFileBytes(s, dir + "/a.jpg", [](SDL_Surface* t, const char* p) { return IMG_SaveJPG(t, p, 90); });
  const std::string bmp =
      ImageFileBytes(s, dir + "/a.bmp", [](SDL_Surface* t, const char* p) { return SDL_SaveBMP(t, p); });
  SDL_FreeSurface(s);
  const std::vector<PngColor> palette = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {9, 9, 9}};
  const std::vector<uint8_t> indices(10 * 8, 2);
  struct Row {
    const char* name;
    std::string bytes;
    long long w, h;
  };
  const std::vector<Row> rows = {
      {"a.png", png, 37, 5},
      {"a.jpg", jpg, 37, 5},
      {"a.bmp", bmp, 37, 5},
      {"a.gif", GifBytes(10, 8, palette, indices), 10, 8},
      {"frame.gif", GifDeclaringBytes(12, 9), 12, 9},  // the frame's size, not the screen's
      {"a.tga", TgaBytes(10, 8, palette, indices), 10, 8},
      {"A.TGA", TgaBytes(3, 2, palette, std::vector<uint8_t>(6, 1)), 3, 2},
      {"a.pgm", PgmBytes(7, 3, std::string(21, '\x40')), 7, 3},
      {"a.ppm", "P6\n# made by hand\n  4\t2 # sides\n255\n" + std::string(24, '\x40'), 4, 2},
      {"a.pbm", "P1 3 2\n1 0 1\n0 1 0\n", 3, 2},
      {"a.pcx", PcxBytes(0, 0, 5, 2), 6, 3},
      {"window.pcx", PcxBytes(2, 1, 7, 4), 6, 4},
      {"a.ico", IconBytes(1, 5, 8), 5, 8},
      {"a.cur", IconBytes(2, 3, 2), 3, 2},
      {"a.lbm", LbmBytes(5, 3), 16, 3},  // rows rounded up to 16 pixels
      {"a.qoi", QoiBytes(4, 3), 4, 3},
      {"a.xpm", "/* XPM */\nstatic char *x[] = {\n\"3 2 1 1\",\n\"a c #ff0000\",\n\"aaa\",\n\"aaa\"};\n", 3,
       2},
      {"a.xv", "P7 332\n#XVVERSION:\n#END_OF_COMMENTS\n4 2 255\n" + std::string(8, '\0'), 4, 2},
      {"a.xcf", XcfBytes(6, 5), 6, 5},
      {"a.tif", TiffBytes(true, 5, 3), 5, 3},
      {"big-endian.tif", TiffBytes(false, 6, 2), 6, 2},
      {"lossless.webp", kLosslessWebp, 5, 3},
      {"lossy.webp", kLossyWebp, 5, 3},
      {"extended.webp", ExtendedWebp(), 5, 3},
      // A format is its signature's, whatever the name says.
      {"gif.png", GifBytes(10, 8, palette, indices), 10, 8},
      {"pgm.png", PgmBytes(7, 3, std::string(21, '\x40')), 7, 3},
  };
  for (const Row& row : rows) {
    long long w = 0, h = 0;
    EXPECT_TRUE(ReadImageHeaderSize(row.bytes, w, h, row.name)) << row.name;
    EXPECT_EQ(w, row.w) << row.name;
    EXPECT_EQ(h, row.h) << row.name;
    // The installed library decodes the file at that size.
    SDL_RWops* rw = SDL_RWFromConstMem(row.bytes.data(), static_cast<int>(row.bytes.size()));
    const std::string name = row.name;
    SDL_Surface* decoded = IMG_LoadTyped_RW(rw, 1, name.substr(name.rfind('.') + 1).c_str());
    EXPECT_NE(decoded, nullptr) << row.name << ": " << IMG_GetError();
    if (!decoded) continue;
    EXPECT_EQ(decoded->w, row.w) << row.name;
    EXPECT_EQ(decoded->h, row.h) << row.name;
    SDL_FreeSurface(decoded);
  }
}

// Bytes the library cannot decode are not decoded.
TEST_F(ImageHeaderTest, BytesWithoutASizeToReadAreNeverWorthDecoding) {
  const std::vector<PngColor> palette = {{1, 2, 3}, {4, 5, 6}};
  const std::string jpgCutShort("\xFF\xD8\xFF\xE0\x00", 5);
  struct Row {
    const char* name;
    std::string bytes;
  };
  const std::vector<Row> rows = {
      {"not.png", "not an image at all"},
      {"empty.png", ""},
      {"cut.gif", "GIF89a...."},
      {"noimage.gif", GifBytes(2, 1, palette, {0, 1}).substr(0, 19) + ";"},
      {"scan.jpg", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6)},  // scan before any frame
      {"cut.jpg", jpgCutShort},
      {"cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16)},
      {"tga.png", TgaBytes(2, 1, palette, {0, 1})},  // the loader knows a TGA by its name alone
      {"cut.tga", TgaBytes(2, 1, palette, {0, 1}).substr(0, 17)},
      {"cut.pgm", "P5\n# no size\n"},
      {"word.pgm", "P5 seven 3\n255\n"},
      {"quote.xpm", "/* XPM */\nstatic char *x[] = {\n\"3 2 1 1"},
      {"noend.xv", "P7 332\n#XVVERSION:\n4 2 255\n"},
      {"cut.tif", TiffBytes(true, 5, 3).substr(0, 30)},
  };
  for (const Row& row : rows) {
    long long w = -1, h = -1;
    EXPECT_FALSE(ReadImageHeaderSize(row.bytes, w, h, row.name)) << row.name;
    // As a picture: nothing drawn, and nothing logged, as for any file that does not decode.
    WriteFileBytes((mWork / "assets" / row.name).string(), row.bytes);
    EXPECT_FALSE(GetTexture(row.name)) << row.name;
  }
  EXPECT_EQ(Log(), "");
}

// The loader decodes bytes as the first format whose type test passes, a TGA by its name first;
// only that format's size is read and bounded. A picture that merely holds the text of another
// format's signature plays as the format it is, and a file named ".tga" that no TGA loader takes
// is not read and not logged.
TEST_F(ImageHeaderTest, OnlyTheFormatTheLoaderDecodesIsBounded) {
  const std::string grey(80, '\x10');
  struct Row {
    const char* file;
    std::string bytes;
    long long w, h;   // 0: not read
    int cell;         // the index of cell (3, 3)
    PngColor colour;  // that index's colour
  };
  const std::vector<PngColor> palette = {{200, 0, 0}, {0, 200, 0}};
  std::string tga = TgaBytes(10, 8, palette, std::vector<uint8_t>(80, 1));
  // A colour map of as many entries as a paletted picture has, the last one drawn.
  std::vector<PngColor> fullMap;
  for (int i = 0; i < 256; ++i)
    fullMap.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 3)});
  std::vector<uint8_t> lastEntry(80, 0);
  lastEntry[3 * 10 + 3] = 255;
  const std::string fullMapTga = TgaBytes(10, 8, fullMap, lastEntry);
  auto withByte = [](std::string out, size_t at, char value) {
    out[at] = value;
    return out;
  };
  auto tgaWith = [&](size_t at, char value) {
    std::string out = withByte(tga, at, value);
    out.replace(12, 4, Le16(60000) + Le16(60000));
    return out;
  };
  WriteSolidImage("png.png", 3, 2, TestRgba{255, 0, 0, 255});
  const std::string png = ReadFileBytes((mWork / "assets" / "png.png").string());
  const std::vector<Row> rows = {
      {"comment.pgm", "P5\n# <svg\n10 8\n255\n" + grey, 10, 8, 0x10, {16, 16, 16}},
      {"sized.pgm",
       "P5\n# <svg width=\"30000\" height=\"10\">\n10 8\n255\n" + grey,
       10,
       8,
       0x10,
       {16, 16, 16}},
      {"svg.gif",
       GifBytes(10, 8, palette, std::vector<uint8_t>(80, 1)) + "<svg width=\"30000\" height=\"9\">", 10, 8, 1,
       palette[1]},
      {"a.tga", tga, 10, 8, 1, palette[1]},
      {"png.tga", png, 0, 0, 0, {}},
      {"text.tga", "a text file that happens to be named as a picture\n", 0, 0, 0, {}},
      {"maptype.tga", withByte(tga, 1, 2), 10, 8, 1, palette[1]},  // a colour map, whatever its type but 0
      {"type4.tga", tgaWith(2, 4), 0, 0, 0, {}},
      {"rgb8.tga", tgaWith(2, 2), 0, 0, 0, {}},  // 8 bits a pixel in true colour
      {"depth12.tga", tgaWith(16, 12), 0, 0, 0, {}},
      {"interleaved.tga", tgaWith(17, 0x40), 0, 0, 0, {}},
      {"righttoleft.tga", tgaWith(17, 0x10), 0, 0, 0, {}},
      {"nomap.tga", tgaWith(1, 0), 0, 0, 0, {}},  // colour-mapped, without its map
      {"map256.tga", fullMapTga, 10, 8, 255, fullMap[255]},
      // One entry more than the loader takes: not read, whatever size it declares.
      {"map257.tga",
       [&] {
         std::string out = tgaWith(0, 0);
         out.replace(5, 2, Le16(257));
         return out;
       }(),
       0,
       0,
       0,
       {}},
      {"manycolours.tga",
       [&] {
         std::string out = tgaWith(0, 0);
         out.replace(5, 2, Le16(300));
         return out;
       }(),
       0,
       0,
       0,
       {}},
  };
  for (const Row& row : rows) {
    long long w = 0, h = 0;
    EXPECT_EQ(ReadImageHeaderSize(row.bytes, w, h, row.file), row.w > 0) << row.file;
    WriteFileBytes((mWork / "assets" / row.file).string(), row.bytes);
    {
      RefPtr<TTexture> picture = GetPalettedTexture(row.file);
      EXPECT_EQ(static_cast<bool>(picture), row.w > 0) << row.file;
      if (!picture) continue;
      EXPECT_EQ(picture->GetWidth(), static_cast<uint32_t>(row.w)) << row.file;
      EXPECT_EQ(picture->GetHeight(), static_cast<uint32_t>(row.h)) << row.file;
      EXPECT_EQ(picture->GetMaskAt(3, 3), row.cell) << row.file;
      ASSERT_GT(picture->GetPalette().size(), static_cast<size_t>(row.cell)) << row.file;
      const TRgbaF& colour = picture->GetPalette()[static_cast<size_t>(row.cell)];
      EXPECT_NEAR(colour.r * 255.0f, row.colour.r, 0.5f) << row.file;
      EXPECT_NEAR(colour.g * 255.0f, row.colour.g, 0.5f) << row.file;
      EXPECT_NEAR(colour.b * 255.0f, row.colour.b, 0.5f) << row.file;
    }
  }
  EXPECT_EQ(Log(), "");
}

// A TGA has no signature: the loader decides from its header alone whether it decodes a file
// named ".tga". The header is read as the installed library takes it, a header it decodes at the
// size it decodes at and one it refuses not at all, and the picture plays exactly when the
// library decodes it. The library reads a colour map wherever the map type is not 0, whatever
// the image type.
TEST_F(ImageHeaderTest, TgaHeadersAreReadAsTheLibraryTakesThem) {
  struct Row {
    const char* file;
    std::string bytes;
    bool decodes;  // what the installed library does with it
  };
  const std::vector<Row> rows = {
      {"nomap-truecolour.tga", TgaOf(0, 2, 24, 5, 3), true},
      {"nomap-grey.tga", TgaOf(0, 3, 8, 5, 3), true},
      {"nomap-mapped.tga", TgaOf(0, 1, 8, 5, 3), false},
      {"map1-mapped.tga", TgaOf(1, 1, 8, 5, 3), true},
      {"map1-packed.tga", TgaOf(1, 9, 8, 5, 3), true},
      {"map1-truecolour.tga", TgaOf(1, 2, 32, 5, 3), true},
      {"map1-mapped16.tga", TgaOf(1, 1, 16, 5, 3), false},
      {"map2-mapped.tga", TgaOf(2, 1, 8, 5, 3), true},
      {"map2-truecolour.tga", TgaOf(2, 2, 24, 6, 2), true},
      {"map2-grey.tga", TgaOf(2, 3, 8, 5, 3), true},
      {"map2-packed16.tga", TgaOf(2, 10, 16, 5, 3), true},
      {"map2-packedgrey.tga", TgaOf(2, 11, 8, 4, 7), true},
      {"map2-256.tga", TgaOf(2, 1, 8, 5, 3, 256), true},
      {"map2-257.tga", TgaOf(2, 1, 8, 5, 3, 257), false},
      {"map2-truecolour8.tga", TgaOf(2, 2, 8, 5, 3), false},
      {"map2-righttoleft.tga", TgaOf(2, 2, 24, 5, 3, 2, 0x30), false},
      {"map3-mapped.tga", TgaOf(3, 1, 8, 5, 3), true},
      {"map3-truecolour15.tga", TgaOf(3, 2, 15, 5, 3), true},
      {"map255-packed.tga", TgaOf(255, 9, 8, 3, 9), true},
      {"map255-truecolour.tga", TgaOf(255, 2, 32, 5, 3), true},
      {"map255-type4.tga", TgaOf(255, 4, 8, 5, 3), false},
  };
  for (const Row& row : rows) {
    const std::string path = (mWork / "assets" / row.file).string();
    WriteFileBytes(path, row.bytes);
    SDL_Surface* decoded = IMG_Load(path.c_str());
    ASSERT_EQ(decoded != nullptr, row.decodes) << row.file << ": " << IMG_GetError();
    long long w = -1, h = -1;
    EXPECT_EQ(ReadImageHeaderSize(row.bytes, w, h, row.file), row.decodes) << row.file;
    RefPtr<TTexture> picture = GetTexture(row.file);
    EXPECT_EQ(static_cast<bool>(picture), row.decodes) << row.file;
    if (decoded) {
      EXPECT_EQ(w, decoded->w) << row.file;
      EXPECT_EQ(h, decoded->h) << row.file;
      if (picture) {
        EXPECT_EQ(picture->GetWidth(), static_cast<uint32_t>(decoded->w)) << row.file;
        EXPECT_EQ(picture->GetHeight(), static_cast<uint32_t>(decoded->h)) << row.file;
      }
      SDL_FreeSurface(decoded);
    }
  }
  EXPECT_EQ(Log(), "");
}

// Files of a few hundred bytes on which the installed image library crashes, writes past its
// tables or runs for minutes are refused before they are decoded, and not logged, as level
// pictures and as ordinary ones; files of the same formats that it decodes safely play as
// before. Each loads in a child that may take a few seconds (and the address space the library
// reserves for a count it reads); the same files, decoded by the library alone, end that child,
// or do not.
TEST_F(ImageHeaderTest, FilesTheLibraryCannotSurviveAreRefusedBeforeDecoding) {
  const std::string row10 = "aaaaaaaaaa";
  auto rowsEndingIn = [&](const std::string& last) {
    std::vector<std::string> rows(7, row10);
    rows.push_back(last);
    return rows;
  };
  // Plane 30 of the first pixel set: in hold-and-modify mode its value is read as a colour
  // map index three gigabytes past the map.
  std::string holdBody(66, '\0');
  holdBody[60] = '\x80';
  std::string runs;
  for (int y = 0; y < 8; ++y) runs += std::string("\xC2\x40", 2);  // a run of two bytes a row
  // What the library does with a file when it decodes it alone: crashes or runs on past the
  // child's time, reads past its tables, refuses the file, decodes it, or decodes it in true
  // colour (no level picture then, an ordinary one).
  enum Library { kEnds, kReadsPast, kRefuses, kDecodes, kDecodesInColour };
  struct Row {
    const char* file;
    std::string bytes;
    Library library;
    int cell = 0;  // where it decodes: the index of cell (1, 0) of the picture
  };
  const std::vector<Row> rows = {
      {"unknownkey.xpm", Xpm("10 8 1 1", {"a c #ff0000"}, rowsEndingIn("aaaaaaaaa?")), kEnds},
      {"firstkey.xpm", Xpm("10 8 2 1", {"a c #ff0000", "b c #0000ff"}, rowsEndingIn("?bbbbbbbbb")), kEnds},
      // Up to 256 colours the library makes a paletted picture and takes each character's
      // colour unchecked; from 257 on, a picture in true colour, each key looked up.
      {"colours256.xpm",
       Xpm("10 8 256 1", std::vector<std::string>(256, "a c #ff0000"), rowsEndingIn("aaaaaaaaa?")), kEnds},
      {"colours257.xpm",
       Xpm("10 8 257 1", std::vector<std::string>(257, "a c #ff0000"), rowsEndingIn("aaaaaaaaa?")),
       kDecodesInColour},
      {"shortrows.xpm", Xpm("10 8 1 1", {"a c #ff0000"}, std::vector<std::string>(8, "aaaaaaaa")), kEnds},
      // A colour line shorter than its key: the library reads the key and then the colour from past
      // the end of its line, which ends a small program, though not always this one.
      {"shortkey.xpm", Xpm("1 1 1 400000", {"a c #ff0000"}, {std::string(400000, 'a')}), kReadsPast},
      {"manycolours.xpm", Xpm("10 8 1073741825 1", {"a c #ff0000"}, rowsEndingIn(row10)), kEnds},
      {"keys.xpm", Xpm("10 8 2 1", {"a c #ff0000", "b c #0000ff"}, std::vector<std::string>(8, "abbbbbbbbb")),
       kDecodes, 1},
      // With two characters a pixel the library looks every key up and takes a missing one as 0.
      {"widekeys.xpm",
       Xpm("10 8 2 2", {"aa c #ff0000", "bb c #0000ff"}, std::vector<std::string>(8, "aabb??bbbbbbbbbbbbbb")),
       kDecodes, 1},
      {"truecolour.lbm", IlbmBytes(16, 2, 24, IffChunk("CMAP", std::string(6, '\x40'))), kEnds},
      {"planes.lbm", IlbmBytes(16, 2, 30, IffChunk("CMAP", std::string(6, '\x40'))), kEnds},
      {"hold.lbm",
       IlbmBytes(16, 1, 33, IffChunk("CMAP", std::string(48, '\x40')) + IffChunk("CAMG", Be32(0x800)),
                 holdBody),
       kEnds},
      // On the edges: 9 planes fill 512 palette entries; in hold-and-modify mode 11 planes read
      // a colour map index of 9 bits (here 256), 10 planes one of 8.
      {"nineplanes.lbm", IlbmBytes(16, 2, 9, IffChunk("CMAP", std::string(768, '\x40'))), kReadsPast},
      {"hold11.lbm",
       IlbmBytes(16, 1, 11, IffChunk("CMAP", std::string(48, '\x40')) + IffChunk("CAMG", Be32(0x800)),
                 std::string(16, '\0') + '\x80'),
       kReadsPast},
      {"hold10.lbm",
       IlbmBytes(16, 1, 10, IffChunk("CMAP", std::string(48, '\x40')) + IffChunk("CAMG", Be32(0x800)),
                 std::string(14, '\0') + '\x80'),
       kDecodesInColour},
      {"eightplanes.lbm",
       IlbmBytes(16, 2, 8, IffChunk("CMAP", std::string(768, '\x40')), std::string(1, '\x40')), kDecodes, 1},
      {"nomap.lbm", IlbmBytes(16, 2, 12, "", std::string(1, '\x40')), kDecodes, 1},
      {"zerorun.pcx", RunLengthPcx(1, 16384, 4, 32767, std::string("\xC0\x00", 2)), kEnds},
      {"runs.pcx", RunLengthPcx(10, 8, 1, 2, runs), kDecodes, 1},
      {"cutshort.pcx", RunLengthPcx(10, 8, 1, 2, runs.substr(0, 7)), kRefuses},
      {"indexed.xcf", XcfBytes(2, 4, 4, '\x05'), kEnds},
      // Found by the picture fuzzer: codes whose prefixes run in a circle.
      {"circle.gif",
       std::string(
           "\x47\x49\x46\x38\x37\x61\x0a\x00\x00\x3c\x73\x76\x67\x30\x40\x20\xc5\x7e\xfc\xf4\xd9\xcb\x87\x0f"
           "\xf0\x2c\x00\x00\xcb\x3c\x73\x00\x00\x0a\x21\x00\x08\x00\x00\x08\x21\x47\x49\x46\x10\x30\x39",
           47),
       kEnds},
  };
  for (const Row& row : rows) {
    WriteFileBytes((mWork / "assets" / row.file).string(), row.bytes);
    const std::string file = row.file;
    const bool libraryAlone = memorylimit::RunInChild(
        [&] {
          SDL_RWops* rw = SDL_RWFromConstMem(row.bytes.data(), static_cast<int>(row.bytes.size()));
          SDL_FreeSurface(IMG_Load_RW(rw, 1));
          return true;
        },
        size_t{4} << 30, memorylimit::CpuSeconds(2));
    if (row.library != kReadsPast) {
      EXPECT_EQ(libraryAlone, row.library != kEnds) << row.file << ": decoded by the library alone";
    }
    EXPECT_EQ(IsImageSafeToDecode(row.bytes, row.file),
              row.library == kRefuses || row.library == kDecodes || row.library == kDecodesInColour)
        << row.file;
    if (row.library == kDecodesInColour) {
      RefPtr<TTexture> picture = GetTexture(row.file);
      ASSERT_TRUE(picture) << row.file << "\n" << Log();
      continue;
    }
    if (row.library == kDecodes) {
      RefPtr<TTexture> picture = GetPalettedTexture(row.file);
      ASSERT_TRUE(picture) << row.file << "\n" << Log();
      EXPECT_EQ(picture->GetMaskAt(1, 0), row.cell) << row.file;
      continue;
    }
    for (const bool level : {true, false}) {
      const bool refused = memorylimit::RunInChild(
          [&] {
            RefPtr<TTexture> texture = level ? GetPalettedTexture(file) : GetTexture(file);
            return !texture;
          },
          size_t{4} << 30, memorylimit::CpuSeconds(5));
      EXPECT_TRUE(refused) << row.file << (level ? " as a level picture" : "");
    }
  }
  EXPECT_EQ(Log(), "");
}

// A run of length 0 in a PCX sends the image library's run counter below zero: the decoder
// then fills every byte left in every row from that one run, reading nothing more, and the
// picture costs what its header says (its rows' bytes, however few pixels they hold, and their
// expansion into pixels), as much as the same header with its runs spelled out. Such a file
// plays, decoded as the library decodes it, whatever its rows' length, unless that cost passes
// the dearest 8- or 24-bit header of an accepted size (16384 x (3 x 32767 + 3 x 16384) steps)
// plus 284 a byte of the file: only 1-bit planes with long rows get there. The 130 bytes that
// would keep the library busy for some 19 billion steps are refused at once, and no refusal is
// logged. On the edge, one row more takes a picture past the bound, and bytes of the file's own
// bring it back within. (The pictures on the edge, some 2.4 billion steps each, are decoded by the
// game alone, at the size their header gives; the others beside the library's own decode too.)
TEST_F(ImageHeaderTest, APcxRunOfLengthZeroIsRefusedOnlyPastTheDearestHeaderOfAnotherKind) {
  std::vector<PngColor> palette;
  for (int i = 0; i < 256; ++i)
    palette.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)});
  std::vector<uint8_t> indices(80);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 7);
  const std::string pcx = PcxBytes(10, 8, palette, indices);
  auto withRunsOfLengthZero = [&](size_t first, size_t count) {
    std::string out = pcx;
    for (size_t pixel = first; pixel < first + count; ++pixel) out[128 + 2 * pixel] = '\xC0';
    return out;
  };
  const std::string paletteBytes = pcx.substr(pcx.size() - 769);
  const std::string zeroRun("\xC0\x21", 2);
  const std::string someBytes("\x05\x06\x07\xC3\x5A\x01", 6);  // spelled out before the run
  // Four 1-bit planes one pixel wide, rows of 32767 bytes a plane: 9 x 131068 steps a row.
  auto longRows = [&](int height, size_t extra) {
    return RunLengthPcx(1, height, 4, 32767, zeroRun + std::string(extra, '\x11'));
  };
  struct Row {
    const char* file;
    std::string bytes;
    bool plays;
    int edgeRows = 0;  // on the edge: the picture's rows, else 0 (decoded beside the library's)
  };
  const std::vector<Row> rows = {
      {"one.pcx", withRunsOfLengthZero(34, 1), true},  // at (4, 3)
      {"every.pcx", withRunsOfLengthZero(0, 80), true},
      // 899 bytes: 64 x 64, rows of 32000 bytes, one run of length 0.
      {"rows32000.pcx", RunLengthPcxOf(8, 1, 64, 64, 32000, zeroRun + paletteBytes), true},
      {"wide4096.pcx", RunLengthPcxOf(8, 1, 1024, 1024, 4096, someBytes + zeroRun + paletteBytes), true},
      {"wide32000.pcx", RunLengthPcxOf(8, 1, 1024, 1024, 32000, someBytes + zeroRun + paletteBytes), true},
      {"planes4096.pcx", RunLengthPcx(1024, 1024, 4, 4096, someBytes + zeroRun), true},
      {"bits1.pcx", RunLengthPcx(1026, 8, 1, 1000, std::string("\xC0\x5A", 2) + std::string(6, '\0')), true},
      {"bits8.pcx", RunLengthPcxOf(8, 1, 99, 8, 32314, std::string("\xC0\x21\x00", 3) + paletteBytes), true},
      {"far.pcx", RunLengthPcx(1, 16384, 4, 32767, std::string("\xC0\x00", 2)), false},
      // 2048 rows: 2,415,845,376 steps, within 2,415,869,952 + 284 x 130; 2049 rows pass that
      // by 1,155,036 steps, which a file of 4,068 bytes pays for.
      {"edge.pcx", longRows(2048, 0), true, 2048},
      {"edgepast.pcx", longRows(2049, 0), false},
      {"edgepaid.pcx", longRows(2049, 4068 - 130), true, 2049},
  };
  for (const Row& row : rows) {
    const std::string path = (mWork / "assets" / row.file).string();
    WriteFileBytes(path, row.bytes);
    const std::string file = row.file;
    if (!row.plays) {
      EXPECT_TRUE(memorylimit::RunInChild([&] { return !GetPalettedTexture(file); }, size_t{1} << 30,
                                          memorylimit::CpuSeconds(2)))
          << row.file;
      continue;
    }
    if (row.edgeRows > 0) {
      RefPtr<TTexture> picture = GetPalettedTexture(row.file);
      ASSERT_TRUE(picture) << row.file;
      EXPECT_EQ(picture->GetWidth(), 1u) << row.file;
      EXPECT_EQ(picture->GetHeight(), static_cast<uint32_t>(row.edgeRows)) << row.file;
      continue;
    }
    SDL_Surface* decoded = IMG_Load(path.c_str());
    ASSERT_NE(decoded, nullptr) << row.file << ": " << IMG_GetError();
    ASSERT_EQ(decoded->format->BytesPerPixel, 1) << row.file;
    RefPtr<TTexture> picture = GetPalettedTexture(row.file);
    EXPECT_TRUE(picture) << row.file;
    if (picture && picture->GetWidth() == static_cast<uint32_t>(decoded->w) &&
        picture->GetHeight() == static_cast<uint32_t>(decoded->h)) {
      int differing = 0;
      for (int y = 0; y < decoded->h; ++y)
        for (int x = 0; x < decoded->w; ++x)
          differing += picture->GetMaskAt(x, y) !=
                       static_cast<const uint8_t*>(decoded->pixels)[y * decoded->pitch + x];
      EXPECT_EQ(differing, 0) << row.file;
    } else if (picture) {
      ADD_FAILURE() << row.file << ": " << picture->GetWidth() << " x " << picture->GetHeight();
    }
    SDL_FreeSurface(decoded);
  }
  EXPECT_EQ(Log(), "");
}

// A drawing is never decoded, whatever size it declares: a few hundred bytes of it can keep the
// rasteriser busy for minutes. As a level picture it is refused as any picture that is not
// paletted is, with no line; as an ordinary picture with a line saying so. Bytes that the loader
// takes for a drawing before another format count as one.
TEST_F(ImageHeaderTest, DrawingsAreNeverDecoded) {
  struct Row {
    const char* file;
    std::string bytes;
  };
  const std::vector<Row> rows = {
      {"dashed.svg", kDashedLine},
      {"sized.svg", Svg("width=\"6\" height=\"4.2px\"")},
      {"box.svg", Svg("viewBox=\"0 0 7,5\"")},
      {"shapes.svg", Svg("")},
      {"named.png", kDashedLine},
      {"drawing.xpm", "/* XPM */\n/* <svg> */\n" +
                          Xpm("10 8 1 1", {"a c #ff0000"}, std::vector<std::string>(8, "aaaaaaaaaa"))},
  };
  // The library alone is still drawing the dashed line when its child is stopped.
  EXPECT_FALSE(memorylimit::RunInChild(
      [] {
        SDL_FreeSurface(IMG_Load_RW(SDL_RWFromConstMem(kDashedLine, sizeof kDashedLine - 1), 1));
        return true;
      },
      size_t{4} << 30, memorylimit::CpuSeconds(2)));
  for (const Row& row : rows) {
    EXPECT_TRUE(IsImageDrawing(row.bytes, row.file)) << row.file;
    long long w = 0, h = 0;
    EXPECT_FALSE(ReadImageHeaderSize(row.bytes, w, h, row.file)) << row.file;
    WriteFileBytes((mWork / "assets" / row.file).string(), row.bytes);
    const std::string file = row.file;
    EXPECT_TRUE(memorylimit::RunInChild([&] { return !GetPalettedTexture(file); }, size_t{256} << 20,
                                        memorylimit::CpuSeconds(5)))
        << row.file;
    EXPECT_EQ(Log().find("assets/" + file), std::string::npos) << row.file;
    EXPECT_TRUE(memorylimit::RunInChild([&] { return !GetTexture(file); }, size_t{256} << 20,
                                        memorylimit::CpuSeconds(5)))
        << row.file;
    EXPECT_NE(Log().find("cannot read image assets/" + file + ": drawings are not decoded"),
              std::string::npos)
        << row.file;
  }
}

// A file of a few dozen bytes declaring a huge picture is refused before the decoder sees it,
// with its line, whatever its format and whatever its name says; as an ordinary picture by its
// sides, as a level picture by its sides or its cells. The child that loads it may take little
// memory: decoding any of them would take hundreds of megabytes to gigabytes.
TEST_F(ImageHeaderTest, HugeDeclaredImagesAreRefusedBeforeDecoding) {
  WriteSolidImage("bigpng.png", 2, 2, TestRgba{255, 0, 0, 255});
  std::string png = ReadFileBytes((mWork / "assets" / "bigpng.png").string());
  png.replace(16, 4, Be32(100000));  // width 100000
  const std::string gif = GifDeclaringBytes(30000, 30000);
  const std::string pgm = PgmBytes(40000, 40000, "\x01\x02");
  const std::string tooLarge = "picture too large";
  const std::string skippedFrame = std::string("GIF89a") + Le16(1) + Le16(1) + std::string("\x80\0\0", 3) +
                                   std::string(6, '\x40') + "," + Le32(0) + Le16(4) + Le16(4) +
                                   std::string("\0\x0d,", 3) + Le32(0) + Le16(30000) + Le16(30000) +
                                   std::string("\0\x02\x02\x4c\x01\0;", 7);
  const std::string hiddenHeader =
      IlbmBytes(16, 2, 8, IffChunk("CAMG", Be32(0) + IffChunk("BMHD", BmhdBytes(30000, 30000, 8))));
  std::string tgaMap2 = TgaOf(2, 1, 8, 1, 1);
  tgaMap2.replace(12, 4, Le16(60000) + Le16(60000));
  std::string tgaMap2Cells = TgaOf(2, 1, 8, 1, 1);
  tgaMap2Cells.replace(12, 4, Le16(4000) + Le16(4000));
  struct Row {
    const char* file;
    std::string bytes;
    bool level;
    std::string line;
  };
  const std::vector<Row> rows = {
      {"bigpng.png", png, false, tooLarge},
      {"big.gif", gif, false, tooLarge},
      {"gif.png", gif, false, tooLarge},
      {"big.pgm", pgm, false, tooLarge},
      {"pgm.png", pgm, false, tooLarge},
      {"levelgif.gif", gif, true, tooLarge},
      {"levelgif.png", gif, true, tooLarge},
      {"levelpgm.pgm", pgm, true, tooLarge},
      {"levelpgm.png", pgm, true, tooLarge},
      // The loader gives up on a frame whose code size is past 12 bits and decodes the next one.
      {"skipped.gif", skippedFrame, false, tooLarge},
      // It reads the chunk after a view mode chunk's first four bytes, here a second header.
      {"hidden.lbm", hiddenHeader, false, tooLarge},
      {"levelhidden.lbm", hiddenHeader, true, tooLarge},
      // Within the sides, but more cells than a level holds: 16 MB as a surface.
      {"cells.gif", GifDeclaringBytes(4000, 4000), true, "4000 x 4000 is more than 1048576 cells"},
      {"cells.png", PgmBytes(4000, 4000), true, "4000 x 4000 is more than 1048576 cells"},
      // A TGA whatever its colour-map type.
      {"maptype.tga", tgaMap2, false, tooLarge},
      {"levelmaptype.tga", tgaMap2, true, tooLarge},
      {"cellsmaptype.tga", tgaMap2Cells, true, "4000 x 4000 is more than 1048576 cells"},
  };
  ASSERT_LE(pgm.size(), 35u);
  for (const Row& row : rows) {
    WriteFileBytes((mWork / "assets" / row.file).string(), row.bytes);
    const std::string file = row.file;
    const bool refused = memorylimit::RunInChild([&] {
      RefPtr<TTexture> texture = row.level ? GetPalettedTexture(file) : GetTexture(file);
      return !texture;
    });
    EXPECT_TRUE(refused) << row.file;
    EXPECT_NE(Log().find("cannot read image assets/" + file + ": " + row.line), std::string::npos)
        << row.file << "\n"
        << Log();
  }
}

}  // namespace
