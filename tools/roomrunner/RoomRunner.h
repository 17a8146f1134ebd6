// The room runner: loads a room the way the main menu does (load, prepare, show), runs it
// headless at a fixed step of 1/60 s on a software renderer of the design size (1366 x 768),
// drives it from a script, and prints one line per thing the room does that a player or an
// author would want to see. room_play (tools/room_play.cpp) is its command line; the scene
// tests use it in-process.
//
// Every run starts from the same state: the engine clock at 0 (advanced 1/60 s per frame), the
// engine-wide random generator at its start state and then, as at the game's start-up, 65,536
// draws further on (the particles' random table takes them), no pending game events, no tools,
// the game's hint highlight (EffectHint) for room hints. Each frame counts the delayed messages
// down twice (as the game's frame and its window manager do), then updates and draws the room.
// Two runs of the same room and script print the same lines.
//
// Output: one line each, "<time> <kind> <details>", time in seconds with three decimals (the
// frame time when it happened). Kinds, stable for tools that read them:
//   notice <op> <args>   a TObjectListener call the room received from its objects
//   host <op> <args>     a list or notice the room handed on to its host
//   sound <kind> <name>  sound, stopsound, music, stopallmusic (nothing is played)
//   flag <category> <name>  a flag added to the player's profile
//   event <name> delay=<ms> param=<text> <outcome>  a game event posted (ignored, queued,
//                        dispatched, dropped)
//   item found|missed|interaction <id>  what the room's item executers report to the game
//   hit <x> <y> <id>, cursor <x> <y> <name>, state <what> ...  answers to script commands
// Objects are named by their id ("-" for none); a list of targets is its items joined by ","
// with the parts of an item joined by "." ("-" for an empty list).
//
// Script: one command a line; blank lines and lines starting with '#' are skipped.
//   wait S               run S seconds (rounded to whole frames)
//   move X Y | press X Y | release X Y | click X Y | drag X Y   pointer at design (X, Y), left
//   rpress X Y | rrelease X Y | rclick X Y                      the same with the right button
//   tool NAME | tool -   put the tool of that id (the application's tool list, then the room's
//                        own) into the pointer record, or take it out; a tool is held in the
//                        one slot of an inventory panel that follows the pointer (the ghost
//                        catcher's lens is that slot's place)
//   hit X Y | cursor X Y print the object under the point / the cursor name there
//   show | hide          show or hide the room again
//   hint                 ask the room for a hint; prints "hint here|elsewhere shown|-"
//   shot FILE.png        save what the room shows now
//   save FILE | load FILE   write the room's state to a file / read it back into the room (the
//                        engine's saved-file layout: a check value, then the state; a file
//                        whose check value does not match loads as "damaged")
//
// The game's fonts ("fonts.xml" of the data folder) are loaded as the game loads them, so text
// kinds draw their text.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class TInventoryPanel;
class TRoom;
class TTool;
class TRecordingRoom;
struct TRunnerHooks;
class TiXmlDocument;

class TRoomRunner {
 public:
  static constexpr int kDesignWidth = 1366;
  static constexpr int kDesignHeight = 768;
  static constexpr int kFramesPerSecond = 60;

  // Exit statuses of room_play.
  static constexpr int kOk = 0;
  static constexpr int kBadRoom = 1;
  static constexpr int kBadUsage = 2;

  // Lines are kept (GetLines) when no out is given; with one they are written to it as they
  // come and not kept (a long run would otherwise hold every line it printed). The runner
  // installs the process-wide scene hooks (sound, profile, game events, clock, renderer) and
  // removes them when it is destroyed: one runner at a time.
  explicit TRoomRunner(std::ostream* out = nullptr);
  ~TRoomRunner();
  TRoomRunner(const TRoomRunner&) = delete;
  TRoomRunner& operator=(const TRoomRunner&) = delete;

  // Load, prepare and show. kBadRoom when the text is not XML with a root element (the room
  // then stays empty, and GetLoadError says why). The name stands for the file in logs. Each load starts a
  // fresh room (the clock and the lines go on).
  int LoadRoomText(const std::string& text, const std::string& name = "room.xml");
  // The same for a file named on a command line (read as it is, not through the data folder).
  int LoadRoomPath(const std::string& path);
  // Through the file layer, exactly as the main menu does ("mainmenu.xml" from "assets/").
  int LoadRoomAsset(const std::string& name);

  // Checks every line first, then runs them. kBadUsage with "line N: why" in error for a line
  // that is not a command or whose run fails (an unknown tool, an unwritable file).
  int RunScript(const std::string& script, std::string* error);
  // Runs whole frames (update, then draw) for the seconds.
  void RunSeconds(float seconds);
  void RunFrames(int frames);

  // The frame as drawn last; false when it cannot be written.
  bool SaveShot(const std::string& path);
  SDL_Color PixelAt(int x, int y);
  // A copy of the frame as drawn last (RGBA32); the caller frees it.
  SDL_Surface* Capture();

  TRoom* GetRoom();
  // Why the last load gave no room (what was refused and why); empty when it gave one.
  const std::string& GetLoadError() const { return mLoadError; }
  SDL_Renderer* GetRenderer() const { return mRenderer; }
  const std::vector<std::string>& GetLines() const { return mLines; }
  // Every line so far, each ended by '\n'.
  std::string GetOutput() const;
  void ClearLines() { mLines.clear(); }
  int64_t GetFrame() const { return mFrame; }
  // Seconds since the start, as printed.
  double GetTime() const;

  void Print(const std::string& line);

 private:
  int FinishLoading(bool ok);
  void FreshRoom();
  void LoadGameFonts();
  void Draw();
  void SendPointer(int kind, int x, int y, int button);
  void AttachRoom();
  // The inventory slot follows the pointer with the tool of the pointer record.
  void HoldTool();
  bool RunCommand(const std::vector<std::string>& words, std::string* error);
  TTool* FindTool(const std::string& name);

  std::ostream* mOut = nullptr;
  std::vector<std::string> mLines;
  SDL_Surface* mSurface = nullptr;
  SDL_Renderer* mRenderer = nullptr;
  std::unique_ptr<TRecordingRoom> mRoom;
  std::unique_ptr<TRunnerHooks> mHooks;
  std::unique_ptr<TInventoryPanel> mPanel;  // installed as the shell's panel
  TTool* mTool = nullptr;  // the tool in the pointer record; not owned
  int mPointerX = 0, mPointerY = 0;  // where the last pointer command put the pointer
  bool mLoaded = false;    // a room was loaded: the next load starts a fresh one
  bool mFontsLoaded = false;  // the runner loaded the font registry and deletes it
  std::string mLoadError;
  int64_t mFrame = 0;
};

// room_play [--assets DIR] [--seconds S] [--script FILE] [--shot FILE.png] ROOM.xml
// Returns the exit status; lines go to out, complaints to err.
int RoomPlayMain(int argc, char** argv, std::ostream& out, std::ostream& err);
