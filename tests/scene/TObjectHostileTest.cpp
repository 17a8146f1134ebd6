// Hostile object descriptions and damaged saved blocks: every kind of the framework, read from
// random keys and values, then updated, drawn, clicked, saved, damaged and restored. Nothing may
// crash, read outside a buffer or overflow (the sanitizer build checks).
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdint>
#include <random>
#include "app/TBaseBuffer.h"
#include "scene/TObjectFactory.h"
#include "scene/THiddenObject.h"
#include "scene/TSwitcherObject.h"
#include "support/GraphicsTest.h"
#include "TObjectTestSupport.h"
class TObjectHostileTest : public GraphicsTest {};

// Each of the 4000 iterations builds an object element from 0 to 11 random key and value pairs,
// picked with repeats allowed, so one element may carry the same key twice.
TEST_F(TObjectHostileTest, RandomDescriptionsAndDamagedStates) {
  WriteSolidImage("textures/a.png", 8, 8, TestRgba{255, 0, 0, 255});
  const char* keys[] = {"drawtype",      "x",        "y",          "w",          "h",          "texrects",
                        "frames",        "texw",     "startframe", "framedelay", "animmode",   "cliprect",
                        "scale",         "scalex",   "angle",      "alpha",      "testalpha",  "maxclicks",
                        "maxclickstool", "fc",       "tools",      "toolsae",    "uac",        "flags",
                        "states",        "tool",     "names",      "poss",       "startcadr",  "speed",
                        "time",          "animtype", "pause",      "minalpha",   "maxalpha",   "tcx",
                        "tcy",           "hint",     "exe",        "name",       "delay",      "runtype",
                        "effector",      "moveable", "cob",        "tag",        "soundasteps"};
  const char* values[] = {"0",       "1",       "2",        "5",     "-1",       "2147483647",  "-2147483648",
                          "0.0.0.0", "0.0.8.8", "1.2",      "a;b;c", ";;",       ".",           "...",
                          "a.b.c.d", "loop",    "noloop",   "flash", "flipflop", "flashrepeat", "1e30",
                          "nan",     "-0",      "99999999", "a",     "1,2;3,4",  "x,y",         "tool",
                          "xo",      "hint",    "1+2"};
  std::mt19937 rng(7);  // a fixed sequence: every run tries the same cases
  for (int iter = 0; iter < 4000; ++iter) {
    std::string xml = "<object ";
    int n = rng() % 12;
    for (int i = 0; i < n; ++i)
      xml += std::string(keys[rng() % (sizeof(keys) / sizeof(keys[0]))]) + "='" +
             values[rng() % (sizeof(values) / sizeof(values[0]))] + "' ";
    xml += "/>";
    // Indexed by iter % 4 for the object and (iter / 4) % 4 for its child, so each of the 16
    // pairings of the four types comes up once in every 16 iterations.
    const char* types[] = {"", "hidden", "switcher", "doublescore"};
    TiXmlDocument doc;
    doc.Parse(xml.c_str());
    std::unique_ptr<TObject> o(GetObjectFactory()->Create(types[iter % 4]));
    o->LoadFromXml(doc.RootElement(), "textures/");
    o->AddChild(GetObjectFactory()->Create(types[(iter / 4) % 4]));
    o->LoadResources();
    scenetest::RecordingListener l;
    o->SetListener(&l);
    // Five rounds of every entry point, with pointer positions from 0 to 63 and event group
    // indices 0 to 2, which may name groups the description never wrote.
    for (int f = 0; f < 5; ++f) {
      o->Update(0.3f);
      o->Draw(1.0f);
      o->OnClick(scenetest::At(rng() % 64, rng() % 64));
      bool h = false;
      o->OnMouseMove(scenetest::At(rng() % 64, rng() % 64), h);
      o->ActivateDefault();
      o->RunAfterEventActions(rng() % 3);
      o->GetHintText(scenetest::At(0, 0));
    }
    TBufferBin b;
    o->SaveState(b);
    std::vector<uint8_t> bytes = b.Data();
    // One byte is XORed with a random mask (a zero mask leaves it as saved), then the block is cut
    // to a random length from 0 to its full size: a 12-byte block is cut to rng() % 13 bytes.
    // RestoreState thus sees flipped bits, short blocks and empty ones.
    if (!bytes.empty()) bytes[rng() % bytes.size()] ^= static_cast<uint8_t>(rng());
    bytes.resize(rng() % (bytes.size() + 1));
    TBufferBin c;
    for (uint8_t x : bytes) c.WriteByte(x);
    o->RestoreState(c);
    // Update and Draw after the restore run on whatever the damaged block left in the object;
    // FreeResources comes before the unique_ptr deletes it.
    o->Update(0.1f);
    o->Draw(1.0f);
    o->FreeResources();
  }
}

// Sizes and places past the int32 range (only damaged descriptions hold them) come out held at
// the range's ends; a conversion out of range would be undefined (clang's sanitizer checks).
TEST_F(TObjectHostileTest, SizesAndPlacesPastTheIntRangeAreHeldAtItsEnds) {
  // Values above INT32_MAX come out as INT32_MAX and values below INT32_MIN as INT32_MIN;
  // 2147483647.0f rounds to 2^31 as a float, so it lies past the range and is held at its top,
  // while -2147483648.0f is exactly INT32_MIN. In-range values truncate toward zero: 12.9 gives
  // 12, -12.9 gives -12.
  const struct {
    float value;
    int32_t whole;
  } cases[] = {{1e30f, INT32_MAX},          {3.4e38f, INT32_MAX},  {1e23f, INT32_MAX},
               {-4294967296.0f, INT32_MIN}, {-3.4e38f, INT32_MIN}, {2147483647.0f, INT32_MAX},
               {-2147483648.0f, INT32_MIN}, {12.9f, 12},           {-12.9f, -12}};
  for (const auto& c : cases) {
    TObject object;
    object.mX = c.value;
    object.mY = c.value;
    object.mWidth = c.value;
    object.mHeight = c.value;
    EXPECT_EQ(object.GetWidth(), c.whole) << c.value;
    EXPECT_EQ(object.GetHeight(), c.whole) << c.value;
    EXPECT_EQ(TruncCoord(c.value), c.whole) << c.value;
    // DrawBounds has no expectation: with the place and size both out of range it only has to draw
    // without a failed conversion.
    object.DrawBounds();
  }
  TObject nan;
  // A not-a-number width reads as zero.
  nan.mWidth = std::nanf("");
  EXPECT_EQ(nan.GetWidth(), 0);
  // AddCoord holds sums at the range's ends the same way: INT32_MAX + 15 stays INT32_MAX, while -7
  // + 3 inside the range gives -4.
  EXPECT_EQ(AddCoord(INT32_MAX, 15), INT32_MAX);
  EXPECT_EQ(AddCoord(INT32_MIN, -1), INT32_MIN);
  EXPECT_EQ(AddCoord(-7, 3), -4);
}
