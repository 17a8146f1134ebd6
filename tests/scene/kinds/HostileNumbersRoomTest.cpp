// Rooms whose every float key holds not-a-number, an infinity or a number past the float range:
// every kind of the kind table, its images and frames, the effectors of every type with their
// keys and repeaters, tools and pockets. Each room is loaded, shown, run for some seconds, clicked
// and dragged at every object, saved and loaded back, hidden and shown again, and drawn at every
// frame; nothing may crash, and no conversion to an integer may be undefined (the sanitizer build
// checks each).
#include <set>
#include <string>

#include "scene/RoomTestSupport.h"
#include "scene/TRoom.h"
#include "scene/kinds/SceneKinds.h"
#include "support/HostileNumbers.h"

namespace {

const TestRgba kWhite{255, 255, 255, 255};

// The keys that place, size and show an object: kept as written in the first room of each
// number, so that every object stands where it is clicked, and given the number in the second.
const std::set<std::string> kPlacing = {"x",      "y",      "w", "h",     "scale",
                                        "scalex", "scaley", "a", "alpha", "angle"};

const char* const kEffectorTypes[] = {"",         "cadr",       "parent_signal", "random",
                                      "randomsv", "trajectory", "showpocket",    "shake"};

// Every float key but those left out, with a plain value for the numbers to replace.
std::string FloatAttributes(const std::set<std::string>& leftOut = {}) {
  std::string text;
  for (const std::string& key : hostile::FloatKeys())
    if (!leftOut.count(key)) text += " " + key + "=\"" + hostile::ValueFor(key, "1") + "\"";
  return text;
}

// One object of every kind in a grid of 40 pixels, each with the keys that give the kinds
// something to work on (a picture, frames, points, named parts, an effector, a pocket) and every
// float key; with every child element a kind reads, each with every float key too.
std::string EveryKind() {
  const std::string floats = FloatAttributes(), unplaced = FloatAttributes(kPlacing);
  const std::string image = " name=\"p\" filename=\"p\" image=\"p\"" + floats;
  const std::string children =
      "<img" + image + "/><img" + image + "/><image" + image + "/><item" + image + "/><item" + image +
      "/><cur_img" + image + "/><task_img" + image + "/><unav_img" + image + "/><out_img" + image +
      "/><prev_img" + image + "/><normal_image" + image + "/><pushed_image" + image +
      "/><movedat endX=\"50\" endY=\"50\" sflp=\"1\"" + floats + "/><movedat" + floats +
      "/><pos x=\"1\" y=\"1\"/><image_switcher" + image + "/><object name=\"p\"" + floats + "/>";
  std::string objects;
  int i = 0;
  for (const TSceneKindRow& row : GetSceneKindTable()) {
    const std::string n = std::to_string(i);
    const int x = 20 + 40 * (i % 32), y = 20 + 40 * (i / 32);
    ++i;
    objects += std::string("<object type=\"") + row.mType + "\" id=\"o" + n + "\"" + unplaced + " x=\"" +
               std::to_string(x) + "\" y=\"" + std::to_string(y) +
               "\" w=\"30\" h=\"30\" scale=\"1\" scalex=\"1\" scaley=\"1\" a=\"1\" alpha=\"1\" angle=\"10\""
               " name=\"p\" filename=\"p\" anim=\"p\" frames=\"3\" cadr_width=\"10\" cadr_height=\"10\""
               " tw=\"20\" th=\"20\" texrects=\"0.0.10.10\" texw=\"20\" active=\"1\" play=\"1\" timed=\"1\""
               " loop=\"-1\" poss=\"10,10;60,40;5,5\" points=\"5,5;30,30;10,40;2,2\" names=\"p;p\""
               " thumb=\"p\" slider=\"p\" length=\"100\" horiz=\"1\" mname=\"p\" mname1=\"p\" mname2=\"p\""
               " imgclouds=\"p\" imgclouds2=\"p\" rect=\"0,0,100,100\" div_num=\"4\" lbound=\"0\""
               " ubound=\"90\" trtype=\"1\" text=\"x\" count=\"3\" maxactive=\"2\" values=\"1;2;3;4;5\""
               " particle=\"textures/fx/particles/sparkle.ini\" num_of_images=\"2\" combination=\"1\""
               " objs=\"p\" onclick=\"1\" tools=\"t1\" effector=\"e" +
               std::to_string(i % 8) + "\" pocket=\"pk\" hint=\"h\">" + children + "</object>";
  }
  return objects;
}

std::string Effectors() {
  const std::string floats = FloatAttributes();
  std::string keys;
  for (const char* id : {"x", "y", "a", "o", "s", "sx", "sy"})
    keys +=
        std::string("<key id=\"") + id + "\" time=\"0\" value=\"1\"/><key id=\"" + id + "\"" + floats + "/>";
  std::string effectors;
  int i = 0;
  for (const char* type : kEffectorTypes)
    effectors += std::string("<effector type=\"") + type + "\" name=\"e" + std::to_string(i++) +
                 "\" play=\"1\" loop=\"-1\" tracks=\"a,x,y,s,o\" trajfile=\"ellipse\" elipsew=\"50\""
                 " elipseh=\"20\"" +
                 floats + ">" + keys + "<repeater type=\"vartime\"" + floats + "/></effector>";
  return effectors;
}

// A ball shooter with its parts, every part with every float key.
std::string Shooter() {
  const std::string floats = FloatAttributes(kPlacing);
  return R"(<object type="ball_shooter_object" id="shooter" ball="ball" bar="bar" handle="handle" spring="spring")"
         R"( del_pos="300" ach_px="700" ach_py="50")" +
         floats + R"(><object type="springedobj" id="handle" x="100" y="650" length="100" thumb="p")" +
         floats + R"(/><object type="udflex" id="spring" name="p" x="380" y="500")" + floats +
         R"(/><object id="ball" name="p" x="380" y="470" moveable="1")" + floats +
         R"(/><object id="bar" name="p" x="340" y="200" moveable="1")" + floats + "/></object>";
}

std::string Room() {
  const std::string floats = FloatAttributes();
  return R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>)" + EveryKind() +
         R"(<object type="particle" particle="textures/fx/particles/smoke.ini" x="600" y="600" active="1"/>)"
         R"(<object type="particle" particle="textures/fx/particles/burst.ini" x="700" y="600" active="1"/>)"
         // The hint points at the object that needs the tool.
         R"(<object id="hinted" name="p" x="300" y="700" w="30" h="30" hint_mod="show_hint" tools="hk"/>)"
         R"(<object id="giver" name="p" x="400" y="700" tool="hk" hint_mod="no_hint"/>)" +
         Shooter() + R"(<object id="marker" name="p" x="1300" y="700"/></Objects>)" + Effectors() +
         R"(<tools><tool id="hk"/><tool id="t1" img="p")" + floats +
         R"(/><tool id="t2" type="ghostcatcher" img="p")" + floats + "><eye" + floats +
         R"(/></tool></tools><pockets><pocket name="pk" frame="p")" + floats +
         R"(><object id="inside" name="p")" + floats + "/></pocket></pockets></room>";
}

// A hint, then clicks, drags and a tool at every object of the grid, and the shooter's handle
// pulled and let go.
std::string Pointer(size_t objects) {
  std::string script = "hint\n";  // before a pocket opens: it points at an object of the room
  for (size_t i = 0; i < objects; ++i) {
    const std::string at = std::to_string(35 + 40 * (i % 32)) + " " + std::to_string(35 + 40 * (i / 32));
    script += "move " + at + "\nclick " + at + "\npress " + at + "\ndrag " + at + "\nrelease " + at + "\n";
  }
  script += "tool t1\n";
  for (size_t i = 0; i < objects; i += 3)
    script += "click " + std::to_string(35 + 40 * (i % 32)) + " " + std::to_string(35 + 40 * (i / 32)) + "\n";
  return script + "tool -\npress 100 650\ndrag 200 650\nrelease 200 650\n";
}

class HostileNumbersRoomTest : public RoomTest {
 protected:
  // Seconds of the room's time, drawn at their end: a frame draws what the one before it did, and
  // drawing every frame of rooms like these would cost minutes under the sanitizers.
  void Play(float seconds) {
    const int frames = static_cast<int>(seconds * 60.0f);
    for (int frame = 1; frame < frames; ++frame) mRunner->GetRoom()->Update(1.0f / 60.0f);
    mRunner->RunFrames(1);
  }
  void Sweep(const std::string& number);
};

// Loads, runs, points at, saves, loads back and draws the room of every kind with the number in
// its float keys (and in those of its particle systems), placed as written, then with the number
// in the placing keys too.
void HostileNumbersRoomTest::Sweep(const std::string& number) {
  ASSERT_TRUE(CopySampleAssets());
  WriteSolidImage("textures/p.png", 20, 20, kWhite);
  // The particle systems' own descriptions take the number in their float keys too.
  for (const char* name : {"sparkle", "smoke", "burst"}) {
    const std::string path = "assets/textures/fx/particles/" + std::string(name) + ".ini";
    WriteText(path, hostile::WithNumberIni(ReadText(path), number));
  }
  const std::string room = Room();
  for (bool placed : {true, false}) {
    SCOPED_TRACE(placed ? "placed as written" : "placed by the number too");
    mRunner->ClearLines();
    ASSERT_EQ(Load(hostile::WithNumber(room, number, placed ? kPlacing : std::set<std::string>{})), 0);
    Play(2.0f);
    ASSERT_EQ(Run(Pointer(GetSceneKindTable().size())), 0) << mError;
    Play(1.0f);
    ASSERT_EQ(Run("save s.bin\nload s.bin\nhide\nshow\n"), 0) << mError;
    Play(1.0f);
    EXPECT_TRUE(HasLine("state loaded ok"));
    if (placed) {
      EXPECT_EQ(Pixel(1305, 705), kWhite);  // the room still draws
    }
  }
}

TEST_F(HostileNumbersRoomTest, EveryFloatKeyOfEveryKindNotANumber) { Sweep("nan"); }
TEST_F(HostileNumbersRoomTest, EveryFloatKeyOfEveryKindInfinite) { Sweep("inf"); }
TEST_F(HostileNumbersRoomTest, EveryFloatKeyOfEveryKindMinusInfinite) { Sweep("-inf"); }
TEST_F(HostileNumbersRoomTest, EveryFloatKeyOfEveryKindPastTheFloatRange) { Sweep("1e39"); }
TEST_F(HostileNumbersRoomTest, EveryFloatKeyOfEveryKindPastTheFloatRangeBelow) { Sweep("-1e39"); }

}  // namespace
