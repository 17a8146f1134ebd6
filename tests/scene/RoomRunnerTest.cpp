#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "RoomTestSupport.h"
#include "app/Random.h"
#include "app/TMyMessage.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "scene/TRoomHints.h"
#include "support/ClassicRandom.h"
#include "support/MemoryLimit.h"

namespace {
const char* kRoom = R"(<room>
  <Common name="hall" StopPrevMusic="0" unlockshow="door;;chest" showsound="whoosh"/>
  <Objects>
    <object id="door" x="100" y="50" texture="door" onclick="1"/>
    <object id="chest" x="300" y="50"/>
  </Objects>
</room>)";
}  // namespace

class RoomRunnerTest : public RoomTest {};

TEST_F(RoomRunnerTest, PrintsTimedLinesOfShowingAndState) {
  ASSERT_EQ(Load(kRoom), TRoomRunner::kOk);
  ASSERT_EQ(Run("wait 0.5\nhide\nshow\nshow\n"), TRoomRunner::kOk) << mError;
  const std::vector<std::string>& lines = mRunner->GetLines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front(), "0.000 host reset hall");
  // The list entries of the first and the third showing reach the room; the second is empty.
  EXPECT_EQ(LinesStarting("notice unlock"),
            (std::vector<std::string>{"notice unlock door", "notice unlock -", "notice unlock chest"}));
  EXPECT_TRUE(HasLine("sound sound whoosh"));
  EXPECT_EQ(mRunner->GetTime(), 0.5);
}

TEST_F(RoomRunnerTest, TwoRunsPrintTheSameLines) {
  const char* script = "wait 1\nclick 105 55\nwait 0.25\n";
  ASSERT_EQ(Load(kRoom), 0);
  ASSERT_EQ(Run(script), 0);
  std::string first = mRunner->GetOutput();
  mRunner.reset();  // one runner at a time: it owns the process-wide hooks
  mRunner = std::make_unique<TRoomRunner>();
  ASSERT_EQ(Load(kRoom), 0);
  ASSERT_EQ(Run(script), 0);
  EXPECT_EQ(mRunner->GetOutput(), first);
}

// The room's random choices (here: which of five targets a hint points at) come from the
// engine's generator: the runner's start state repeats them, another seed changes them.
TEST_F(RoomRunnerTest, RandomChoicesRepeatAndFollowTheSeed) {
  const std::string room = [] {
    std::string xml = "<room><Common name=\"hall\"/><Objects>";
    for (int i = 0; i < 5; ++i)
      xml += "<object id=\"o" + std::to_string(i) + "\" x=\"" + std::to_string(100 * i) +
             "\" y=\"50\" w=\"40\" h=\"40\" hint_mod=\"show_hint\"/>";
    return xml + "</Objects></room>";
  }();
  // Prints the object each hint picks.
  auto picks = [this, &room](int seed) {
    SetHintEffectMaker([this](int32_t, int32_t, TObject* target) {
      mRunner->Print("pick " + target->GetName());
      return nullptr;
    });
    EXPECT_EQ(Load(room), 0);
    if (seed) SeedRand(static_cast<uint32_t>(seed));
    EXPECT_EQ(Run("hint\nwait 0.1\nhint\nhint\nhint\nhint\nhint\n"), 0) << mError;
    std::vector<std::string> lines = LinesStarting("pick");
    SetHintEffectMaker(nullptr);
    mRunner.reset();  // one runner at a time: it owns the process-wide hooks
    mRunner = std::make_unique<TRoomRunner>();
    return lines;
  };
  const std::vector<std::string> first = picks(0);
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(picks(0), first);
  const std::vector<std::string> seven = picks(7);
  EXPECT_NE(seven, first);
  EXPECT_EQ(picks(7), seven);
}

// A run starts the generator as the game's start-up leaves it: the particles' random table holds
// the first 65536 values of the sequence, and the room's first draw is the 65537th.
TEST_F(RoomRunnerTest, TheRoomsDrawsFollowTheRandomTableAsInTheGame) {
  const std::vector<int> sequence = ClassicRandSequence(65536 + 2);
  SeedRand(12345);  // whatever a test before left
  mRunner.reset();
  mRunner = std::make_unique<TRoomRunner>();
  EXPECT_EQ(RandomTableDifferences(sequence, 0), 0);
  EXPECT_EQ(Rand(), sequence[65536]);
  EXPECT_EQ(Rand(), sequence[65537]);
}

TEST_F(RoomRunnerTest, BadScriptLinesAreRefusedWithTheirNumberBeforeAnythingRuns) {
  ASSERT_EQ(Load(kRoom), 0);
  mRunner->ClearLines();
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"wait 1\n\n# fine\njump 1 2\n", "line 4: unknown command \"jump\""},
      {"click 10\n", "line 1: \"click\" takes 2 argument(s)"},
      {"wait soon\n", "line 1: not a number of seconds"},
      {"move 1.5 2\n", "line 1: coordinates must be whole numbers"},
      {"wait 1\ntool nosuchtool\n", "line 2: no tool \"nosuchtool\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.script), TRoomRunner::kBadUsage) << c.script;
    EXPECT_EQ(mError, c.error);
  }
  // The checks come first: only the tool case (a run-time failure) advanced the clock.
  EXPECT_EQ(mRunner->GetFrame(), 60 * 1);
}

TEST_F(RoomRunnerTest, EachLoadStartsAFreshRoomAndDelayedMessagesArrive) {
  ASSERT_EQ(Load(kRoom), 0);
  ASSERT_EQ(Run("wait 0.5\n"), 0);
  ASSERT_EQ(Load("<room><Common name=\"cellar\"/></room>"), 0);
  EXPECT_TRUE(HasLine("host reset cellar"));
  EXPECT_EQ(mRunner->GetRoom()->FindObject("door"), nullptr);
  EXPECT_EQ(mRunner->GetRoom()->mShowCount, 1);

  struct Listener : TMyMessageListener {
    void OnMessage(SharedPtr<TMyMessage> message) override {
      (void)message;
      ++count;
    }
    int count = 0;
  } listener;
  GetMessageManager()->AddListener(&listener, "ring");
  PostMessage("ring", 1.0f);
  ASSERT_EQ(Run("wait 0.4\n"), 0);
  EXPECT_EQ(listener.count, 0);
  ASSERT_EQ(Run("wait 0.2\n"), 0);  // counted down twice a frame, as in the game
  EXPECT_EQ(listener.count, 1);
  GetMessageManager()->RemoveListener(&listener);
}

TEST_F(RoomRunnerTest, UnreadableRoomGivesStatusOneAndAnEmptyRoomThatRuns) {
  EXPECT_EQ(Load("<room><Common name=\"a\"></room>"), TRoomRunner::kBadRoom);
  EXPECT_TRUE(mRunner->GetRoom()->GetObjects().empty());
  EXPECT_EQ(Run("wait 0.1\nclick 5 5\n"), 0);
}

TEST_F(RoomRunnerTest, CommandLineStatuses) {
  WriteText("room.xml", kRoom);
  WriteText("bad.xml", "not xml");
  WriteText("script.txt", "wait 0.1\nshot out.png\n");
  WriteText("broken.txt", "wait 0.1\nfly\n");
  {
    std::string deep = "<room><Objects>";
    for (int i = 0; i < 300; ++i) deep += "<object>";
    WriteText("deep.xml", deep);
  }
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* errorPart;
  } cases[] = {
      {{"room.xml"}, 0, ""},
      {{"--script", "script.txt", "--seconds", "0.5", "room.xml"}, 0, ""},
      {{"bad.xml"}, 1, "could not be read as a room: not XML"},
      {{"missing.xml"}, 1, "could not be read as a room: cannot be opened"},
      // Refused before parsing: the reason the XML reader gives.
      {{"deep.xml"},
       1,
       "deep.xml could not be read as a room: Elements nested too deeply (more than 256 levels)"},
      {{}, 2, "usage"},
      {{"--seconds", "x", "room.xml"}, 2, "--seconds"},
      {{"--frobnicate", "room.xml"}, 2, "unknown option"},
      {{"--script", "broken.txt", "room.xml"}, 2, "line 2: unknown command \"fly\""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"room_play"};
    words.insert(words.end(), c.args.begin(), c.args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    std::ostringstream out, err;
    EXPECT_EQ(RoomPlayMain(static_cast<int>(argv.size()), argv.data(), out, err), c.status) << words.back();
    EXPECT_NE(err.str().find(c.errorPart), std::string::npos) << err.str();
  }
  EXPECT_TRUE(std::filesystem::exists(mWork / "out.png"));
}

// Under a file-size limit (ulimit -f) room_play runs to its end: a shot or a state the limit
// refuses is one it cannot write, and it says so; nothing cut short is left behind.
TEST_F(RoomRunnerTest, UnderAFileSizeLimitRoomPlayRunsToItsEnd) {
  WriteText("room.xml", kRoom);
  const struct {
    const char* script;
    const char* said;
    const char* file;
  } cases[] = {
      {"wait 0.1\nshot out.png\n", "/out.png\"\n", "out.png"},
      {"wait 0.1\nsave state.dat\n", "state.dat\": write failed: File too large", "state.dat"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    WriteText("script.txt", c.script);
    EXPECT_TRUE(memorylimit::RunInChild([&] {
      std::signal(SIGXFSZ, SIG_DFL);  // as a program starts
      rlimit limit{};
      getrlimit(RLIMIT_FSIZE, &limit);
      limit.rlim_cur = 100;
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
      std::vector<std::string> words = {"room_play", "--script", "script.txt", "room.xml"};
      std::vector<char*> argv;
      for (std::string& w : words) argv.push_back(&w[0]);
      std::ostringstream out, err;
      const int status = RoomPlayMain(static_cast<int>(argv.size()), argv.data(), out, err);
      std::fprintf(stderr, "status %d: %s\n", status, err.str().c_str());
      return status == TRoomRunner::kBadUsage && err.str().find(c.said) != std::string::npos;
    }));
    EXPECT_FALSE(std::filesystem::exists(mWork / c.file));
  }
}

// A room file that cannot be read still runs its script on the empty room, and room_play says
// what was refused and why.
TEST_F(RoomRunnerTest, UnreadableRoomStillRunsItsScript) {
  std::string deep = "<room>\n";
  for (int i = 0; i < 300; ++i) deep += "<a>";
  WriteText("deep.xml", deep);
  WriteText("script.txt", "wait 0.5\nclick 5 5\ncursor 5 5\nshot empty.png\n");
  mRunner.reset();  // room_play makes its own runner
  std::vector<std::string> words = {"room_play", "--script", "script.txt", "deep.xml"};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  std::ostringstream out, err;
  EXPECT_EQ(RoomPlayMain(static_cast<int>(argv.size()), argv.data(), out, err), TRoomRunner::kBadRoom);
  EXPECT_NE(err.str().find("deep.xml could not be read as a room: Elements nested too deeply (more than 256 "
                           "levels) at line 2"),
            std::string::npos)
      << err.str();
  EXPECT_TRUE(std::filesystem::exists(mWork / "empty.png"));
  EXPECT_NE(out.str().find("0.500 cursor 5 5 -\n"), std::string::npos) << out.str();
  mRunner = std::make_unique<TRoomRunner>();
}

// With an output stream the lines go out as they come and are not kept.
TEST_F(RoomRunnerTest, LinesGoToTheStreamUnkept) {
  mRunner.reset();
  std::ostringstream out;
  mRunner = std::make_unique<TRoomRunner>(&out);
  ASSERT_EQ(Load(kRoom), 0);
  ASSERT_EQ(Run("wait 0.5\nhide\nshow\n"), 0) << mError;
  EXPECT_TRUE(mRunner->GetLines().empty());
  EXPECT_EQ(out.str().compare(0, 22, "0.000 host reset hall\n"), 0) << out.str();
  EXPECT_NE(out.str().find("0.500 host hidden hall\n"), std::string::npos) << out.str();
}

// A saved state carries the engine's check value: one flipped bit anywhere in the file is
// refused as damaged and leaves the room as it was.
TEST_F(RoomRunnerTest, SavedStateWithAnyFlippedBitIsRefused) {
  ASSERT_EQ(Load(kRoom), 0);
  ASSERT_EQ(Run("wait 0.5\nclick 105 55\nsave good.bin\nload good.bin\n"), 0) << mError;
  EXPECT_TRUE(HasLine("state loaded ok"));
  const std::string good = ReadText((mWork / "good.bin").string());
  ASSERT_GT(good.size(), 4u);
  for (size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ (1 << (i % 8)));
    WriteText("bad.bin", bad);
    mRunner->ClearLines();
    mDebugLines.clear();
    ASSERT_EQ(Run("load bad.bin\nsave after.bin\n"), 0) << mError;
    ASSERT_TRUE(HasLine("state loaded damaged")) << "byte " << i;
    // Refused by the file's check value, and the scene log says so.
    ASSERT_TRUE(HasDebugLine("bad.bin\" damaged (its check value does not match), ignored")) << "byte " << i;
    ASSERT_EQ(ReadText((mWork / "after.bin").string()), good) << "byte " << i;
  }
  // The bare state without its check value is no saved file either.
  WriteText("bare.bin", good.substr(4));
  ASSERT_EQ(Run("load bare.bin\n"), 0);
  EXPECT_TRUE(HasLine("state loaded damaged"));
}

// The runner loads the game's fonts as the game does: a text kind draws its text in a frame
// (and so in a shot) with nothing loaded by the caller.
TEST_F(RoomRunnerTest, TextKindsDrawInTheGamesFonts) {
  ASSERT_TRUE(CopySampleAssets());
  ASSERT_EQ(Load(R"(<room><Common name="hall" StopPrevMusic="0"/><Objects><object type="text_obj" id="label">
      <object name="text" type="imagetext" font="big" rect="100.100.400.60" color="255.255.255.255" text="Hello"/>
      </object></Objects></room>)"),
            0);
  ASSERT_EQ(Run("wait 0.1\n"), 0) << mError;
  int lit = 0;
  for (int y = 100; y < 160; y += 2)
    for (int x = 100; x < 500; x += 2)
      if (Pixel(x, y).r > 128) ++lit;
  EXPECT_GT(lit, 20);
}
