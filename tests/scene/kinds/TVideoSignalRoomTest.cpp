// Timers, counters, video objects, ghosts and text kinds in a room, through the room runner:
// actions at the right moment, a movie's events and cues at their times, a ghost caught with
// the catcher's tool, texts drawn through the bitmap fonts, and damaged descriptions survived.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/SharedFiles.h"
#include "app/TBaseBuffer.h"
#include "app/Utf16.h"
#include "app/sound/TSoundManager.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/fonts/TFontRegistry.h"
#include "graphics/TTexture.h"
#include "scene/RoomTestSupport.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "scene/TGhostCatcherTool.h"
#include "scene/TTool.h"
#include "scene/kinds/KindsTestSupport.h"
#include "scene/kinds/SceneKinds.h"
#include "scene/kinds/TGhostObjects.h"
#include "scene/kinds/TSignalObjects.h"
#include "scene/kinds/TTextObjects.h"
#include "scene/kinds/TVideoObject.h"
#include "support/MemoryLimit.h"
#include "widgets/TSimpleTextImage.h"

namespace {

// The time stamp and the rest of a runner line.
struct TimedLine {
  double time = 0.0;
  std::string text;
};

}  // namespace

class VideoSignalRoomTest : public RoomTest {
 protected:
  std::string Room(const std::string& objects) {
    return "<room><Common name=\"hall\" StopPrevMusic=\"0\"/><Objects>" + objects + "</Objects></room>";
  }
  // Copies a movie of the test fixtures to assets/textures/video/ (the "name" of an object
  // without a folder is looked up under textures/).
  void CopyMovie(const std::string& name) {
    const char* source = std::getenv("VENDIRA_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    std::filesystem::create_directories(mWork / "assets" / "textures" / "video");
    std::filesystem::copy_file(std::filesystem::path(source) / "tests" / "fixtures" / "video" / name,
                               mWork / "assets" / "textures" / "video" / name,
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::vector<TimedLine> Timed(const std::string& prefix) const {
    std::vector<TimedLine> found;
    for (const std::string& line : mRunner->GetLines()) {
      size_t space = line.find(' ');
      TimedLine t;
      t.time = std::atof(line.substr(0, space).c_str());
      t.text = line.substr(space + 1);
      if (t.text.compare(0, prefix.size(), prefix) == 0) found.push_back(t);
    }
    return found;
  }
  TObject* Find(const std::string& id) { return mRunner->GetRoom()->FindObject(id); }
};

TEST_F(VideoSignalRoomTest, TimerAndCounterFireTheirActionsAtTheRightMomentAndOnlyThen) {
  ASSERT_EQ(Load(Room(R"(<object type="timer" id="t" time="1" uac="door"/>
                         <object type="counter" id="c" count="3" uae="gate"/>)")),
            0);
  TObject* timer = Find("t");
  TObject* counter = Find("c");
  ASSERT_NE(timer, nullptr);
  ASSERT_NE(counter, nullptr);
  ASSERT_EQ(Run("wait 2"), 0);  // not active: nothing
  EXPECT_TRUE(LinesStarting("host unlock").empty());
  timer->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 0.9"), 0);
  EXPECT_TRUE(LinesStarting("host unlock").empty());
  timer->Activate(0, 0, 0);  // a second activation does not restart the count
  ASSERT_EQ(Run("wait 0.2"), 0);
  EXPECT_EQ(LinesStarting("host unlock"), std::vector<std::string>{"host unlock hall.door"});
  EXPECT_FALSE(timer->IsActive());
  ASSERT_EQ(Run("wait 2"), 0);
  EXPECT_EQ(LinesStarting("host unlock").size(), 1u);  // fired once

  counter->Activate(0, 0, 0);
  counter->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(LinesStarting("host unlock").size(), 1u);
  counter->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_EQ(LinesStarting("host unlock").back(), "host unlock hall.gate");
  counter->Activate(0, 0, 0);  // past 0: nothing more
  EXPECT_EQ(LinesStarting("host unlock").size(), 2u);
}

// A timer fires once its count reaches its time, at the first update for a time of 0 or less; a
// time that is no number or without end is never reached, and the timer never fires.
TEST_F(VideoSignalRoomTest, TimerFiresWhenItsCountReachesItsTimeAndANotANumberTimeNever) {
  const struct {
    const char* time;
    const char* notYet;  // a wait before which nothing has fired (empty: none)
    bool fires;          // within ten seconds
  } cases[] = {
      {"0", "", true},        {"-1", "", true},    {"0.5", "0.45", true}, {"0.25+0.25", "0.45", true},
      {"nan", "", false},     {"-nan", "", false}, {"inf", "", false},    {"1e39", "", false},
      {"inf-inf", "", false}, {"-inf", "", true},  {"-1e39", "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    mRunner->ClearLines();
    ASSERT_EQ(Load(Room(std::string(R"(<object type="timer" id="t" uac="door" time=")") + c.time + "\"/>")),
              0);
    Find("t")->Activate(0, 0, 0);
    if (*c.notYet) {
      ASSERT_EQ(Run(std::string("wait ") + c.notYet), 0);
      EXPECT_TRUE(LinesStarting("host unlock").empty());
    } else if (c.fires) {
      ASSERT_EQ(Run("wait 0.01"), 0);  // one update
      EXPECT_EQ(LinesStarting("host unlock"), std::vector<std::string>{"host unlock hall.door"});
    }
    ASSERT_EQ(Run("wait 10"), 0);
    EXPECT_EQ(LinesStarting("host unlock").size(), c.fires ? 1u : 0u);
    EXPECT_EQ(Find("t")->IsActive(), !c.fires);
  }
}

TEST_F(VideoSignalRoomTest, VideoPostsItsEventsAndCuesInOrderAtTheirTimes) {
  CopyMovie("moving420.ogv");  // 25 frames at 25 frames a second
  ASSERT_EQ(Load(Room(R"(<object type="video" id="v" name="video/moving420.ogv" x="10" y="10"
                           hideinterf="1" locklocation="1" sounds="ding,0.5;dong,0.75" monologs="m1,0.25"
                           uae="door"/>)")),
            0);
  auto* video = dynamic_cast<TVideoObject*>(Find("v"));
  ASSERT_NE(video, nullptr);
  EXPECT_EQ(video->GetWidth(), 56);  // the picture size, taken when the description has none
  EXPECT_EQ(video->GetHeight(), 40);
  video->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 1.5"), 0);
  std::vector<std::string> names;
  for (const TimedLine& line : Timed("event ")) {
    std::istringstream in(line.text);
    std::string word, name, delay, param;
    in >> word >> name >> delay >> param;
    if (name != "locklocation" || names.empty() || names.back() != "locklocation param=")
      names.push_back(name + " " + param);
    if (name == "play_sound" && param == "param=ding") {
      EXPECT_NEAR(line.time, 0.5, 0.02);
    }
    if (name == "play_sound" && param == "param=dong") {
      EXPECT_NEAR(line.time, 0.75, 0.02);
    }
    if (name == "videomonolog") {
      EXPECT_NEAR(line.time, 0.25, 0.02);
    }
    // The end comes at the first frame step after the movie's 25 frames.
    if (name == "hideframe") {
      EXPECT_NEAR(line.time, 25.0 / 25.0, 0.06);
    }
  }
  // "locklocation" comes at every frame step: the repeats are folded above.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "hideinterf param=", "locklocation param=", "showframe param=", "locklocation param=",
                       "videomonolog param=m1", "locklocation param=", "play_sound param=ding",
                       "locklocation param=", "play_sound param=dong", "locklocation param=",
                       "showinterf param=", "unlocklocation param=", "hideframe param="}));
  EXPECT_EQ(LinesStarting("host unlock"), std::vector<std::string>{"host unlock hall.door"});
  EXPECT_FALSE(video->IsActive());
  EXPECT_FALSE(video->HasFrameTexture());  // the decoder and its texture are released at the end
  EXPECT_EQ(video->GetVideoWindow(), nullptr);
}

TEST_F(VideoSignalRoomTest, VideoLoopsItsPassesAndCuesFireOncePerStart) {
  CopyMovie("moving420.ogv");
  ASSERT_EQ(Load(Room(R"(<object type="video" id="v" name="video/moving420.ogv" loop="2" sounds="ding,0.5"
                           uae="door"/>
                         <object type="finish_video_wrapper" id="w" uae="gate">
                           <object type="video" id="inner" name="video/moving420.ogv" loop="3"/>
                         </object>)")),
            0);
  Find("v")->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 1.5"), 0);
  EXPECT_EQ(LinesStarting("event play_sound").size(), 1u);
  EXPECT_TRUE(LinesStarting("host unlock").empty());  // still in its second pass
  ASSERT_EQ(Run("wait 0.7"), 0);
  EXPECT_EQ(LinesStarting("event play_sound").size(), 1u);
  EXPECT_EQ(LinesStarting("host unlock"), std::vector<std::string>{"host unlock hall.door"});

  // The wrapper: its video's first pass ends before the wrapper is activated (nothing), the
  // second after it (the wrapper's actions on the next update).
  TObject* wrapper = Find("w");
  ASSERT_NE(wrapper, nullptr);
  wrapper->GetChildren()[0]->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 1.2"), 0);
  EXPECT_EQ(LinesStarting("host unlock").size(), 1u);
  wrapper->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 1.0"), 0);
  EXPECT_EQ(LinesStarting("host unlock").back(), "host unlock hall.gate");
}

TEST_F(VideoSignalRoomTest, SplitAlphaMovieDrawsItsColourWhereItsAlphaIsOpaque) {
  CopyMovie("splitalpha.ogv");  // 64x32, one frame: red left; alpha white over black on the right
  ASSERT_EQ(Load(Room(R"(<object type="video" id="v" name="video/splitalpha.ogv" x="100" y="100"
                           withalpha="1" loop="-1" active="1"/>)")),
            0);
  ASSERT_EQ(Run("wait 0.2"), 0);
  TestRgba top = Pixel(110, 104);     // alpha opaque: red
  TestRgba bottom = Pixel(110, 124);  // alpha clear: the black background
  EXPECT_GT(top.r, 200);
  EXPECT_LT(top.g, 60);
  EXPECT_LT(bottom.r, 60);
  EXPECT_EQ(Find("v")->GetWidth(), 32);  // half the coded width
}

// A negative "fps" gives a negative frame time: a frame is taken at every update (so the 25
// frames go by in 25 updates), and the movie plays through to its end and runs its end lists,
// as at its own rate.
TEST_F(VideoSignalRoomTest, VideoOfANegativeRatePlaysToItsEnd) {
  CopyMovie("moving420.ogv");  // 25 frames at 25 frames a second
  for (const char* fps : {"25", "-25"}) {
    SCOPED_TRACE(fps);
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(Room(std::string(R"(<object type="video" id="v" name="video/moving420.ogv" x="10" y="10"
                                       active="1" uae="door" fps=")") +
                        fps + R"("/>)")),
              0);
    auto* video = dynamic_cast<TVideoObject*>(Find("v"));
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->HasFrameTexture());
    ASSERT_EQ(Run("wait 0.2"), 0) << mError;
    EXPECT_TRUE(LinesStarting("host unlock").empty());
    EXPECT_TRUE(video->IsActive());
    ASSERT_EQ(Run("wait 1.3"), 0) << mError;
    EXPECT_EQ(LinesStarting("host unlock"), std::vector<std::string>{"host unlock hall.door"});
    EXPECT_FALSE(video->IsActive());
    EXPECT_EQ(video->GetVideoWindow(), nullptr);  // played out and closed
  }
}

// The object's own "fps" stands in for the rate of a movie that cannot be read: the frame time
// is saved all the same. Only a rate of 0 leaves the movie shut; a movie without a picture (a
// file that cannot be read) gets no frame texture, and its object keeps its size. A movie whose
// first header was read keeps its picture's size: the object takes its width, gets its frame
// texture and is not closed, but nothing plays and nothing is drawn without a frame.
TEST_F(VideoSignalRoomTest, FrameTimeIsSavedFromTheObjectsRateEvenWhenTheMovieCannotBeRead) {
  CopyMovie("moving420.ogv");  // 25 frames a second, a picture 56 wide
  // The movie's first 200 bytes: its first header page, then a page cut short.
  const std::string whole =
      ReadFileBytes((mWork / "assets" / "textures" / "video" / "moving420.ogv").string());
  ASSERT_GT(whole.size(), 200u);
  WriteText("assets/textures/video/cut.ogv", whole.substr(0, 200));
  struct Row {
    const char* name;
    const char* fps;
    int32_t frameTime;  // thousandths of a second, as saved
    bool texture;
    float width;
  } rows[] = {
      {"video/none.ogv", "25", 40, false, 0.0f},     {"video/none.ogv", "0", 0, false, 0.0f},
      {"video/none.ogv", "-20", -50, false, 0.0f},   {"video/cut.ogv", "25", 40, true, 56.0f},
      {"video/cut.ogv", "-20", -50, true, 56.0f},    {"video/cut.ogv", "0", 0, false, 0.0f},
      {"video/moving420.ogv", "0", 40, true, 56.0f}, {"video/moving420.ogv", "10", 100, true, 56.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " at fps " + row.fps);
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(Room(std::string(R"(<object type="video" id="v" x="10" y="10" name=")") + row.name +
                        R"(" fps=")" + row.fps + R"("/>)")),
              0);
    auto* video = dynamic_cast<TVideoObject*>(Find("v"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->HasFrameTexture(), row.texture);
    EXPECT_EQ(video->GetWidth(), row.width);
    ASSERT_EQ(Run("save a.bin"), 0) << mError;
    const std::vector<uint8_t> saved = kindtest::Saved(*video);
    // The frame time comes before the repeat timer's 24 bytes; the movie-closed byte eight
    // bytes after the object's common block.
    ASSERT_GT(saved.size(), 44u);
    int32_t frameTime = 0;
    for (size_t i = 0; i < 4; ++i)
      frameTime |= static_cast<int32_t>(static_cast<uint32_t>(saved[saved.size() - 28 + i]) << (8 * i));
    EXPECT_EQ(frameTime, row.frameTime);
    EXPECT_EQ(saved[saved.size() - 44], row.texture ? 0 : 1);
    // The room's saved file holds the same block.
    const std::string file = ReadFileBytes((mWork / "a.bin").string());
    EXPECT_NE(file.find(std::string(saved.begin(), saved.end())), std::string::npos);
    // Started, a movie that cannot play shows nothing.
    if (std::string(row.name) != "video/cut.ogv" || !row.texture) continue;
    video->Activate(0, 0, 0);
    ASSERT_EQ(Run("wait 0.2"), 0) << mError;
    ASSERT_NE(video->GetVideoWindow(), nullptr);
    EXPECT_FALSE(video->GetVideoWindow()->HasData());
    EXPECT_FALSE(video->GetVideoWindow()->HasUploadedFrame());
    for (int x : {10, 30, 65}) EXPECT_EQ(Pixel(x, 20), (TestRgba{0, 0, 0, 255})) << x;
  }
}

TEST_F(VideoSignalRoomTest, DamagedVideoDescriptionsAreSurvived) {
  CopyMovie("moving420.ogv");
  WriteText("assets/textures/video/broken.ogv", "OggS this is not a movie");
  // Each: missing movie, damaged movie, a negative rate and one that is not a number (each
  // takes a frame at every update), hostile cue lists, names that leave the assets folder.
  const char* cases[] = {
      R"(<object type="video" id="v" name="video/none.ogv" sounds="a,1" active="1"/>)",
      R"(<object type="video" id="v" name="video/broken.ogv" active="1"/>)",
      R"(<object type="video" id="v" name="video/moving420.ogv" fps="-25" active="1"/>)",
      R"(<object type="video" id="v" name="video/moving420.ogv" fps="nan" active="1"/>)",
      R"(<object type="video" id="v" name="video/moving420.ogv" sounds=";;,;a,b,c;x,nan;y,-1e39;z,1e39"
           monologs=";" repeattime="nan" repeatrand="1e30" loop="-1" active="1"/>)",
      R"(<object type="video" id="v" name="../../etc/passwd" active="1"/>)",
      R"(<object type="ghost" id="g" name="/etc/passwd" withalpha="1" speed="0"/>)",
      R"(<object type="finish_video_wrapper" id="w"><object id="plain"/></object>)",
      R"(<object type="text_obj" id="t"/>)",
      R"(<object type="text_obj" id="t"><object name="text" type="imagetext" font="nofont" text="x"/></object>)",
      R"(<object type="textinfoswitch" id="s" preview="../x.png"><image_switcher><image filename="none"/></image_switcher></object>)",
  };
  for (const char* description : cases) {
    SCOPED_TRACE(description);
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(Room(description)), 0);
    if (TObject* object = Find("v")) object->Activate(0, 0, 0);
    if (TObject* object = Find("w")) object->Activate(0, 0, 0);
    EXPECT_EQ(Run("wait 2\nclick 20 20\nsave a.bin\nload a.bin"), 0) << mError;
  }
}

// A shape that is opaque over its whole size (a catcher's lens).
class OpaqueShape : public TTexture {
 public:
  OpaqueShape(uint32_t w, uint32_t h) : mW(w), mH(h) {}
  uint32_t GetWidth() const override { return mW; }
  uint32_t GetHeight() const override { return mH; }
  uint8_t GetMaskAt(int x, int y) const override {
    return x >= 0 && y >= 0 && static_cast<uint32_t>(x) < mW && static_cast<uint32_t>(y) < mH ? 255 : 0;
  }

 private:
  uint32_t mW, mH;
};

TEST_F(VideoSignalRoomTest, GhostIsSeenThroughTheCatcherShapeFleesAndIsCaughtWithTheTool) {
  CopyMovie("splitalpha.ogv");  // alpha opaque in the top half only
  ASSERT_EQ(Load(Room(R"(<object type="ghost" id="g" name="video/splitalpha.ogv" x="300" y="300"
                           withalpha="1" loop="-1" active="1" checkcoords="1" tool="catcher" speed="2"/>)")),
            0);
  auto* ghost = dynamic_cast<TGhostObject*>(Find("g"));
  ASSERT_NE(ghost, nullptr);
  ASSERT_NE(ghost->GetVideoWindow(), nullptr);
  RefPtr<TTexture> shape(new OpaqueShape(16, 16));
  // The lens over the ghost's top-left corner (opaque movie pixels): the ghost shows.
  ghost->SetCatchImage(0, 0, shape);
  ghost->SetInView(true);
  for (int i = 0; i < 12; ++i) ghost->Update(1.0f / 60.0f);
  ASSERT_NE(ghost->GetVideoWindow(), nullptr);
  EXPECT_TRUE(ghost->GetVideoWindow()->IsCatchVisible());
  // The lens away from the picture: nothing shows through.
  ghost->SetCatchImage(100, 100, shape);
  for (int i = 0; i < 12; ++i) ghost->Update(1.0f / 60.0f);
  EXPECT_FALSE(ghost->GetVideoWindow()->IsCatchVisible());
  ghost->ClearCatchImage();
  EXPECT_FALSE(ghost->GetVideoWindow()->IsCatchVisible());

  TTool wrong;
  wrong.mId = "net";
  TGhostCatcherTool catcher;  // the real catcher tool, named as the ghost's "tool"
  catcher.mId = "catcher";
  EXPECT_EQ(catcher.GetType(), 3);
  TObjectMouseEvent event;
  event.mX = 305;
  event.mY = 305;
  event.mButton = 1;
  bool handled = false;
  event.mTool = &wrong;
  EXPECT_FALSE(ghost->OnMouseMove(event, handled));
  EXPECT_FALSE(ghost->mFlight->mRunning);
  // The pointer with the catcher over it: it flees to a point within 200 pixels of home.
  event.mTool = &catcher;
  EXPECT_TRUE(ghost->OnMouseMove(event, handled));
  ASSERT_TRUE(ghost->mFlight->mRunning);
  const float toX = ghost->mFlight->mEndX, toY = ghost->mFlight->mEndY;
  EXPECT_GE(toX, 100.0f);
  EXPECT_LT(toX, 500.0f);
  EXPECT_GE(toY, 100.0f);
  EXPECT_LT(toY, 500.0f);
  const float distance = std::hypot(toX - 300.0f, toY - 300.0f);
  EXPECT_NEAR(ghost->mFlight->mTime, distance * 0.002f / 2.0f, 1e-4f);
  for (int i = 0; i < 60; ++i) ghost->Update(1.0f / 60.0f);
  EXPECT_NEAR(ghost->GetX(), toX, 1.0f);
  EXPECT_NEAR(ghost->GetY(), toY, 1.0f);

  // Caught only with the right tool; the mark is saved and a restored caught ghost loads nothing.
  event.mX = TruncCoord(toX) + 5;
  event.mY = TruncCoord(toY) + 5;
  event.mTool = &wrong;
  EXPECT_FALSE(ghost->OnClick(event));
  EXPECT_FALSE(ghost->IsCaught());
  event.mTool = &catcher;
  EXPECT_TRUE(ghost->OnClick(event));
  EXPECT_TRUE(ghost->IsCaught());
  ASSERT_EQ(Run("save a.bin"), 0);
  mRunner = std::make_unique<TRoomRunner>();
  ASSERT_EQ(Load(Room(R"(<object type="ghost" id="g" name="video/splitalpha.ogv" x="300" y="300"
                           withalpha="1" loop="-1" active="1" checkcoords="1" tool="catcher" speed="2"/>)")),
            0);
  ASSERT_EQ(Run("load a.bin"), 0);
  EXPECT_TRUE(HasLine("state loaded ok"));
  auto* restored = dynamic_cast<TGhostObject*>(Find("g"));
  ASSERT_NE(restored, nullptr);
  EXPECT_TRUE(restored->IsCaught());
  restored->FreeResources();
  restored->LoadResources();
  EXPECT_EQ(restored->GetVideoWindow(), nullptr);
}

TEST_F(VideoSignalRoomTest, RoomWithOneObjectOfEveryTypeRunsHalfAMinuteAndRestoresByteForByte) {
  CopyMovie("moving420.ogv");
  std::string objects;
  std::vector<std::string> types;
  int n = 0;
  for (const TSceneKindRow& row : GetSceneKindTable()) {
    std::string type = row.mType;
    const int i = n++;
    types.push_back(type);
    std::string extra = type == "video" || type == "ghost" ? " name=\"video/moving420.ogv\" loop=\"-1\"" : "";
    if (type == "finish_video_wrapper")
      objects += "<object type=\"finish_video_wrapper\" id=\"o" + std::to_string(i) +
                 "\" active=\"1\"><object type=\"video\" id=\"wv\" name=\"video/moving420.ogv\" "
                 "loop=\"2\"/></object>";
    else
      objects += "<object type=\"" + type + "\" id=\"o" + std::to_string(i) + "\" x=\"" +
                 std::to_string(10 * i) + "\" y=\"" + std::to_string(5 * i) +
                 "\" w=\"20\" h=\"20\" active=\"1\"" + extra + "/>";
  }
  ASSERT_EQ(Load(Room(objects)), 0);
  // Every type string made its object (the framework's own among them); the trajectory wrapper
  // reads only its animation's keys, so it has no id to be found by.
  EXPECT_EQ(static_cast<size_t>(n), GetSceneKindTable().size());
  ASSERT_GT(n, 4);
  for (int i = 0; i < n; ++i) {
    if (types[static_cast<size_t>(i)] == "trajectorymovercadr2") continue;
    EXPECT_NE(Find("o" + std::to_string(i)), nullptr) << types[static_cast<size_t>(i)];
  }
  EXPECT_EQ(mRunner->GetRoom()->GetObjects().size(), static_cast<size_t>(n));
  EXPECT_EQ(
      Run("wait 10\nclick 100 50\nmove 200 100\nclick 300 150\nwait 20\nsave a.bin\nload a.bin\nsave b.bin"),
      0)
      << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  std::string first = ReadFileBytes((mWork / "a.bin").string());
  std::string second = ReadFileBytes((mWork / "b.bin").string());
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

// A timer and a video object started and run for a while keep their times through
// the room's saved state. A state the room refuses (cut by its last byte, so everything of
// theirs was read before the refusal) leaves them running on exactly as in a twin room that
// never tried one, to the bit; a state loaded back saves as the same bytes again.
TEST_F(VideoSignalRoomTest, RunningTimerAndVideoKeepTheirTimesThroughRefusedAndLoadedStates) {
  CopyMovie("moving420.ogv");  // a frame time of 1/25 s, which no float holds exactly
  const std::string room = Room(R"(<object type="timer" id="t" time="60" uac="door"/>
      <object type="video" id="v" name="video/moving420.ogv" x="300" y="300" loop="-1"/>)");
  struct Times {
    float timer, video, clock, frame;
  };
  auto times = [this]() {
    auto* timer = dynamic_cast<TTimerObject*>(Find("t"));
    auto* video = dynamic_cast<TVideoObject*>(Find("v"));
    EXPECT_TRUE(timer && video);
    if (!timer || !video) return Times{0, 0, 0, 0};
    EXPECT_TRUE(timer->IsActive() && video->IsActive());
    return Times{timer->mElapsed, video->mElapsed, video->mFrameClock, video->mFrameTime};
  };
  auto fresh = [&](const std::string& script) {
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(room), 0);
    // Activations come from the game, which room_play does not run: started as it starts them.
    ASSERT_TRUE(Find("t") && Find("v"));
    Find("t")->Activate(0, 0, 0);
    Find("v")->Activate(0, 0, 0);
    ASSERT_EQ(Run(script), 0) << mError;
  };
  auto file = [this](const std::string& name) { return ReadFileBytes((mWork / name).string()); };
  for (const char* ran : {"0.37", "1.1", "2.75"}) {
    SCOPED_TRACE(ran);
    const std::string start = std::string("wait ") + ran + "\n";
    fresh(start + "wait 1.3\nsave twin.bin\n");
    if (HasFatalFailure()) return;
    const Times twin = times();
    ASSERT_GT(twin.timer, 1.3f);

    fresh(start + "save a.bin\n");
    if (HasFatalFailure()) return;
    const std::string saved = file("a.bin");
    ASSERT_GT(saved.size(), 8u);
    TBufferBin cut;
    for (size_t i = 4; i + 1 < saved.size(); ++i) cut.WriteByte(static_cast<uint8_t>(saved[i]));
    const std::vector<uint8_t> bad = cut.FileBytes(true, 0);
    WriteText("bad.bin", std::string(bad.begin(), bad.end()));
    ASSERT_EQ(Run("load bad.bin\nsave b.bin\nwait 1.3\nsave later.bin\n"), 0) << mError;
    EXPECT_TRUE(HasLine("state loaded damaged"));
    EXPECT_EQ(file("b.bin"), saved);
    EXPECT_EQ(file("later.bin"), file("twin.bin"));
    const Times later = times();
    EXPECT_EQ(later.timer, twin.timer);
    EXPECT_EQ(later.video, twin.video);
    EXPECT_EQ(later.clock, twin.clock);
    EXPECT_EQ(later.frame, twin.frame);

    mRunner->ClearLines();
    ASSERT_EQ(Run("load a.bin\nsave c.bin\nload c.bin\nsave d.bin\n"), 0) << mError;
    EXPECT_EQ(LinesStarting("state loaded"),
              (std::vector<std::string>{"state loaded ok", "state loaded ok"}));
    EXPECT_EQ(file("c.bin"), saved);
    EXPECT_EQ(file("d.bin"), saved);
  }
}

TEST_F(VideoSignalRoomTest, TextObjectDrawsItsUtf8TextInAShippedFontAndFollowsTheObject) {
  ASSERT_TRUE(CopySampleAssets());
  LoadFontRegistry("fonts.xml");
  ASSERT_EQ(Load(Room(R"(<object type="text_obj" id="label">
                           <object name="text" type="imagetext" font="big" rect="100.100.400.60" color="255.255.255.255"
                                   text="Grüße 3/7"/>
                         </object>)")),
            0);
  auto* text = dynamic_cast<TTextObject*>(Find("label"));
  ASSERT_NE(text, nullptr);
  ASSERT_NE(text->GetLabel(), nullptr);
  EXPECT_EQ(text->GetLabel()->mText, Utf8ToUtf16("Grüße 3/7"));
  EXPECT_EQ(text->GetLabel()->mText.size(), 9u);  // one unit per character, not per byte
  EXPECT_NE(text->GetLabel()->mFont, nullptr);
  EXPECT_GT(text->GetLabel()->mAlpha, 0.0f);
  EXPECT_GT(text->GetLabel()->mWidth, 0);
  EXPECT_GT(text->GetLabel()->mFont->GetStringWidthW(text->GetLabel()->mText), 0);
  EXPECT_TRUE(text->GetLabel()->mFont->GetData()->mLoaded);
  EXPECT_TRUE(text->GetLabel()->mShown);
  EXPECT_TRUE(text->IsVisible());
  EXPECT_EQ(text->GetLabel()->GetX(), 100);
  EXPECT_EQ(text->GetLabel()->GetY(), 100);
  auto lit = [this](int x0, int y0, int x1, int y1) {
    int count = 0;
    for (int y = y0; y < y1; y += 2)
      for (int x = x0; x < x1; x += 2)
        if (Pixel(x, y).r > 128) ++count;
    return count;
  };
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_GT(lit(100, 100, 500, 160), 20);
  EXPECT_EQ(lit(600, 100, 1000, 160), 0);
  // A new text replaces the description's; moving the object moves the label.
  text->SetText("12/30");
  EXPECT_EQ(text->GetLabel()->mText, L"12/30");
  text->SetPosition(600.5f, 100.0f, true);
  EXPECT_EQ(text->GetLabel()->GetX(), 600);
  ASSERT_EQ(Run("wait 0.1"), 0);
  EXPECT_GT(lit(600, 100, 1000, 160), 10);
  EXPECT_EQ(lit(100, 100, 500, 160), 0);
  DeleteFontRegistry();
}

// The switcher's pictures stand where the room file places them: the object is hit on the
// picture in use, there a click runs its actions, and nowhere else (not in an empty corner).
TEST_F(VideoSignalRoomTest, SwitchingTextInfoIsHitOnThePictureInUseWhereItIsDrawn) {
  WriteSolidImage("textures/red.png", 40, 40, {255, 0, 0, 255});
  WriteSolidImage("textures/blue.png", 40, 40, {0, 0, 255, 255});
  ASSERT_EQ(Load(R"(<room><Common name="hall" folder="textures/" StopPrevMusic="0"/><Objects>
                      <object type="textinfoswitch" id="s" text="a note" uac="door">
                        <image_switcher><image filename="red" x="200" y="200"/>
                                        <image filename="blue" x="400" y="200"/></image_switcher>
                      </object></Objects></room>)"),
            0);
  auto* info = dynamic_cast<TTextInfoSwitchImageObject*>(Find("s"));
  ASSERT_NE(info, nullptr);
  ASSERT_EQ(Run("wait 0.1\nhit 210 210\nhit 239 239\nhit 5 5\nhit 240 210\nhit 410 210\nclick 5 5"), 0)
      << mError;
  EXPECT_EQ(Pixel(210, 210).r, 255);  // the picture in use, drawn where it is placed
  EXPECT_EQ(Pixel(410, 210).b, 0);    // the other one is not drawn
  EXPECT_TRUE(HasLine("hit 210 210 s"));
  EXPECT_TRUE(HasLine("hit 239 239 s"));
  EXPECT_TRUE(HasLine("hit 5 5 -"));
  EXPECT_TRUE(HasLine("hit 240 210 -"));
  EXPECT_TRUE(HasLine("hit 410 210 -"));
  EXPECT_TRUE(LinesStarting("host unlock").empty());  // the click in the corner ran nothing
  ASSERT_EQ(Run("click 210 210"), 0) << mError;
  EXPECT_EQ(LinesStarting("host unlock"), std::vector<std::string>{"host unlock hall.door"});
  // Switched, the other picture is drawn and hit in its own place.
  info->mSwitcher.Apply();
  ASSERT_EQ(Run("wait 0.1\nhit 410 210\nhit 215 215"), 0) << mError;
  EXPECT_EQ(Pixel(410, 210).b, 255);
  EXPECT_TRUE(HasLine("hit 410 210 s"));
  EXPECT_TRUE(HasLine("hit 215 215 -"));
}

TEST_F(VideoSignalRoomTest, InfraredComposesOnlyInsideItsPictureWhateverTheViewRectangle) {
  WriteSolidImage("textures/warm.png", 20, 10, {255, 0, 0, 255});
  // Described larger than its picture, and a view rectangle reaching far outside both.
  ASSERT_EQ(Load(Room(R"(<object type="infrared" id="ir" name="warm" x="50" y="60" w="300" h="200"
                           tool="catcher"/>)")),
            0);
  auto* infrared = dynamic_cast<TInfraredObject*>(Find("ir"));
  ASSERT_NE(infrared, nullptr);
  ASSERT_TRUE(infrared->GetFrameTexture());
  EXPECT_EQ(infrared->GetFrameTexture()->GetWidth(), 20u);
  RefPtr<TTexture> shape(new OpaqueShape(400, 400));
  infrared->SetCatchImage(0, 0, shape);
  infrared->SetInView(true);
  for (auto rect : {std::vector<float>{0, 0, 1366, 768}, std::vector<float>{-5000, -5000, 1e9f, 1e9f},
                    std::vector<float>{60, 65, 5, 3}, std::vector<float>{1e30f, 0, 10, 10}}) {
    infrared->SetViewRect(rect[0], rect[1], rect[2], rect[3]);
    infrared->Update(1.0f / 60.0f);
  }
  infrared->SetViewRect(50, 60, 20, 10);
  infrared->Update(1.0f / 60.0f);
  EXPECT_TRUE(infrared->mHasFrame);
  infrared->ClearCatchImage();
  infrared->Update(1.0f / 60.0f);
  EXPECT_FALSE(infrared->mHasFrame);
}

TEST_F(VideoSignalRoomTest, CatcherMoviePlaysOneSplitAlphaPassWhereItIsPlaced) {
  CopyMovie("splitalpha.ogv");
  ASSERT_EQ(Load(Room("")), 0);
  TCatcherVideoMovie movie;
  movie.SetFileName("textures/video/splitalpha.ogv");
  movie.LoadResources();
  EXPECT_EQ(movie.GetPictureWidth(), 64);  // both halves
  EXPECT_EQ(movie.GetPictureHeight(), 32);
  movie.Start();
  movie.SetPos(200.0f, 150.0f, true);
  for (int i = 0; i < 3; ++i) movie.Update(1.0f / 60.0f);
  EXPECT_TRUE(movie.GetVideo().IsActive());
  EXPECT_FLOAT_EQ(movie.GetVideo().GetX(), 200.0f);
  movie.DrawFrame();
  // The clip is one frame long: its one pass ends at the next frame step.
  for (int i = 0; i < 10; ++i) movie.Update(1.0f / 60.0f);
  EXPECT_FALSE(movie.GetVideo().IsActive());
  EXPECT_EQ(movie.GetVideo().GetVideoWindow(), nullptr);
  // Applied again: the catcher resets it and starts it anew.
  movie.ResetAsFinished();
  movie.LoadResources();
  movie.Start();
  EXPECT_TRUE(movie.GetVideo().IsActive());
  movie.ResetAsFinished();
  EXPECT_FALSE(movie.GetVideo().IsActive());
  EXPECT_EQ(movie.GetVideo().GetVideoWindow(), nullptr);
  movie.FreeResources();
}

TEST_F(VideoSignalRoomTest, EndedVideoStartsAgainAfterItsRepeatTimeAndActivationsAreLimited) {
  CopyMovie("moving420.ogv");
  ASSERT_EQ(Load(Room(R"(<object type="video" id="v" name="video/moving420.ogv" hideinterf="1" repeattime="5"
                           repeatrand="1"/>
                         <object type="video" id="once" name="video/moving420.ogv" maxcountactive="0"
                           monologs="m,0.1"/>)")),
            0);
  Find("v")->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 8"), 0);
  std::vector<TimedLine> starts = Timed("event hideinterf");
  std::vector<TimedLine> ends = Timed("event showinterf");
  ASSERT_GE(starts.size(), 2u);
  ASSERT_GE(ends.size(), 1u);
  EXPECT_GE(starts[1].time - ends[0].time, 4.0 - 0.05);
  EXPECT_LE(starts[1].time - ends[0].time, 6.0 + 0.05);

  // "maxcountactive" 0: the first activation plays, later ones only set the active flag.
  TObject* once = Find("once");
  once->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 2"), 0);
  EXPECT_EQ(LinesStarting("event videomonolog").size(), 1u);
  once->Activate(0, 0, 0);
  ASSERT_EQ(Run("wait 2"), 0);
  EXPECT_EQ(LinesStarting("event videomonolog").size(), 1u);
  EXPECT_TRUE(once->IsActive());
}

// The spread of the repeat is taken as written: one of no number or without end makes the
// repeat delay no number, which never runs out, so the ended movie does not start again.
TEST_F(VideoSignalRoomTest, ARepeatSpreadOfNoNumberOrWithoutEndNeverRunsOut) {
  CopyMovie("moving420.ogv");
  for (const char* spread : {"nan", "inf", "-1e39"}) {
    SCOPED_TRACE(spread);
    mRunner.reset();
    mRunner = std::make_unique<TRoomRunner>();
    ASSERT_EQ(Load(Room(std::string(R"(<object type="video" id="v" name="video/moving420.ogv" hideinterf="1"
                                       repeattime="1" repeatrand=")") +
                        spread + R"("/>)")),
              0);
    Find("v")->Activate(0, 0, 0);
    ASSERT_EQ(Run("wait 8"), 0);
    EXPECT_EQ(Timed("event showinterf").size(), 1u);
    EXPECT_EQ(Timed("event hideinterf").size(), 1u);
  }
}

// A room of forty videos of one movie holds the movie once: room_play's loading, forty objects
// against one.
TEST_F(VideoSignalRoomTest, FortyVideosOfOneMovieHoldItOnce) {
  CopyMovie("moving420.ogv");
  // The movie with 20 MB after its last page: a file as large as a long movie, which each video
  // reads whole.
  std::string movie = ReadFileBytes((mWork / "assets" / "textures" / "video" / "moving420.ogv").string());
  movie.append(size_t{20} << 20, '\0');
  WriteText("assets/textures/video/long.ogv", movie);
  // A case run before this one in the same process may have left the game's sound manager (and
  // its threads) running: a fork must find no other thread.
  DeleteSoundManager();
  std::string forty;
  for (int i = 0; i < 40; ++i)
    forty += "<object type=\"video\" id=\"v" + std::to_string(i) + "\" name=\"video/long.ogv\" x=\"" +
             std::to_string(10 * i) + "\" y=\"10\" active=\"1\"/>";
  EXPECT_TRUE(memorylimit::RunInChild(
      [&] {
        if (Load(Room(R"(<object type="video" id="v" name="video/long.ogv" active="1"/>)")) != 0)
          return false;
        const memorylimit::Budget budget(size_t{100} << 20);
        if (Load(Room(forty)) != 0 || Run("wait 0.2") != 0) return false;
        bool shown = true;
        for (int i = 0; i < 40; ++i) {
          auto* video = dynamic_cast<TVideoObject*>(Find("v" + std::to_string(i)));
          shown = shown && video && video->HasFrameTexture() && video->GetVideoWindow();
        }
        return shown && budget.Kept();
      },
      size_t{1} << 30));
}

// Videos of one movie, however the room spells its name, show the frames a video of a copy of
// the movie (another file, read on its own) shows at the same time; another movie is not shared.
TEST_F(VideoSignalRoomTest, VideosOfOneMovieShowTheFramesOfTheirOwnCopy) {
  CopyMovie("moving420.ogv");  // 56 x 40
  CopyMovie("redblue.ogv");
  std::filesystem::copy_file(mWork / "assets" / "textures" / "video" / "moving420.ogv",
                             mWork / "assets" / "textures" / "video" / "copy420.ogv");
  const char* names[] = {"video/moving420.ogv", "video/moving420.ogv", "video//moving420.ogv",
                         "video/copy420.ogv", "video/redblue.ogv"};
  std::string objects;
  for (int i = 0; i < 5; ++i)
    objects += "<object type=\"video\" id=\"v" + std::to_string(i) + "\" name=\"" + names[i] + "\" x=\"" +
               std::to_string(10 + 80 * i) + "\" y=\"10\" active=\"1\"/>";
  const size_t held = CountSharedFiles();
  ASSERT_EQ(Load(Room(objects)), 0);
  EXPECT_EQ(CountSharedFiles() - held, 3u);  // one copy of each movie
  const auto region = [this](int object) {
    std::vector<TestRgba> pixels;
    for (int y = 10; y < 50; ++y)
      for (int x = 10 + 80 * object; x < 66 + 80 * object; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  for (const char* wait : {"wait 0.3", "wait 0.4"}) {
    ASSERT_EQ(Run(wait), 0) << mError;
    const std::vector<TestRgba> own = region(3);
    EXPECT_NE(own, region(4)) << wait;  // the movies differ, so the comparison can fail
    for (int i = 0; i < 3; ++i) EXPECT_EQ(region(i), own) << names[i] << " " << wait;
  }
}
