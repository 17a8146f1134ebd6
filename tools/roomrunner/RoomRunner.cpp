/*
 * Loads a room description into a recording room, drives it frame by frame under a manual clock,
 * and prints a timestamped line for every notice, host callback, posted event, sound, flag and
 * score the room produces. TRoomRunner owns a software renderer over an ARGB surface, a one-slot
 * inventory panel that stands in for the held tool, and a TRunnerHooks object that it installs as
 * event watcher, scene profile, room controller and game listener. A script is checked whole by
 * CheckCommand before RunCommand carries out each line: pointer commands become SendPointer calls
 * and waits become RunFrames. The constructor installs process-wide hooks and the destructor
 * removes them again. RoomPlayMain parses the command line, moves into a temporary working folder
 * linked to the assets folder, runs the room and script there, then returns to the start folder
 * and deletes the temporary one.
 */
#include "roomrunner/RoomRunner.h"

#include <SDL_image.h>
#include <tinyxml.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "app/DisplayState.h"
#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "app/TMyMessage.h"
#include "app/TFile.h"
#include "app/XmlGuard.h"
#include "app/platform/Clock.h"
#include "app/platform/SystemCalls.h"
#include "game/EffectHint.h"
#include "graphics/fonts/TFontRegistry.h"
#include "graphics/RenderContext.h"
#include "scene/SceneServices.h"
#include "scene/TExecuter.h"
#include "scene/TGameEvent.h"
#include "scene/TInventoryPanel.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "scene/TRoomHints.h"
#include "shots/SavePng.h"
#include "scene/TTool.h"
#include "scene/kinds/SceneKinds.h"
#include "widgets/WidgetServices.h"

namespace {

// A null object and an unnamed one both print as "-", so the field is never empty in the output.
std::string Id(const TObject* object) {
  if (!object || object->GetName().empty()) return "-";
  return object->GetName();
}

// Joins the non-empty parts with dots in the order first, second, name. For example, first "room",
// second empty and name "door" give "room.door". If all three parts are empty the result is "-".
std::string Target(const TActionTarget& t) {
  std::string text;
  for (const std::string* part : {&t.mFirst, &t.mSecond, &t.mName}) {
    if (part->empty()) continue;
    if (!text.empty()) text += ".";
    text += *part;
  }
  return text.empty() ? "-" : text;
}

// Comma-joins each target as Target prints it; an empty group prints as "-".
std::string Targets(const TActionGroup& group) {
  std::string text;
  for (const TActionTarget& t : group) text += (text.empty() ? "" : ",") + Target(t);
  return text.empty() ? "-" : text;
}

// Comma-joins the names in group order; an empty group prints as "-".
std::string Names(const TNameGroup& names) {
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ",") + n;
  return text.empty() ? "-" : text;
}

// Name, value and text joined by dots: name "key", value 2 and text "open" give "key.2.open".
std::string Flag(const TFlagEntry& f) { return f.mName + "." + std::to_string(f.mValue) + "." + f.mText; }

// Only the tool name of each entry is printed, comma-joined, or "-" when there are none.
std::string Entries(const TToolsEntries& entries) {
  std::string text;
  for (const TToolsEntry& e : entries) text += (text.empty() ? "" : ",") + e.mToolName;
  return text.empty() ? "-" : text;
}

std::string Point(const TObjectMouseEvent& e) { return std::to_string(e.mX) + " " + std::to_string(e.mY); }

const char* Outcome(TGameEventOutcome outcome) {
  switch (outcome) {
    case TGameEventOutcome::kIgnored:
      return "ignored";
    case TGameEventOutcome::kQueued:
      return "queued";
    case TGameEventOutcome::kDispatched:
      return "dispatched";
    case TGameEventOutcome::kDropped:
      return "dropped";
  }
  // Reached only when the outcome holds a value other than the four handled above.
  return "?";
}

// Succeeds only when strtod consumes the whole text and the result is finite. So "1.5" passes, but
// "1.5s", "inf" and "nan" fail, and so does an empty text. The value may already be overwritten
// when it fails.
bool ParseNumber(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && std::isfinite(value);
}

// Accepts only whole numbers no larger than 1e6 in size, which keeps the cast within int range.
// For example, "3.0" gives 3, while "3.5" and "2e6" are refused and leave value unchanged.
bool ParseInt(const std::string& text, int& value) {
  double number = 0;
  if (!ParseNumber(text, number) || number != std::floor(number) || std::fabs(number) > 1e6) return false;
  value = static_cast<int>(number);
  return true;
}

// Splits on any whitespace; a blank line gives an empty vector, which callers treat as a line to
// skip.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Larger than any room description or script; a bigger file is not read.
const std::streamoff kMaxReadBytes = 64 << 20;

// A saved state is as large as the room makes it (every object's copy of an effector writes its
// keys), up to what the engine's saved file holds, with its check value before it: every state a
// room saves loads back, and a file larger than any of them is not read.
const std::streamoff kMaxStateFileBytes = 4 + static_cast<std::streamoff>(TBaseBuffer::kMaxDataBytes);

// Measures the file by seeking to its end before reading anything. A failed tellg (negative size)
// or a file over maxBytes is refused with bytes left untouched. Bytes may be a std::string or a
// byte vector: it is zero-filled to the size, then read in one call. A short read makes the stream
// fail and the result false. An empty file gives true with empty bytes.
template <class Bytes>
bool ReadFile(const std::string& path, Bytes& bytes, std::streamoff maxBytes = kMaxReadBytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > maxBytes) return false;
  in.seekg(0, std::ios::beg);
  bytes.assign(static_cast<size_t>(size), 0);
  if (size > 0) in.read(reinterpret_cast<char*>(&bytes[0]), size);
  return static_cast<bool>(in);
}

}  // namespace

// The host the runner attaches, and every hook the runner installs for the length of a run.
struct TRunnerHooks : public TGameSpaceHost,
                      public TSceneProfile,
                      public TGameEventWatcher,
                      public TRoomGameListener {
  // The runner owns these hooks, so the pointer stays valid for the hooks' whole life.
  explicit TRunnerHooks(TRoomRunner* runner) : mRunner(runner) {}
  void P(const std::string& s) { mRunner->Print(s); }

  // TGameSpaceHost
  void OnSpaceCompleted(TGameSpace* space) override { P("host completed " + space->GetName()); }
  void OnSpaceReset(TGameSpace* space) override { P("host reset " + space->GetName()); }
  void OnSpaceShown(TGameSpace* space) override { P("host shown " + space->GetName()); }
  void OnSpaceHidden(TGameSpace* space) override { P("host hidden " + space->GetName()); }
  void ActivateObjects(const TActionGroup& n) override { P("host activate " + Targets(n)); }
  void DeactivateObjects(const TActionGroup& n) override { P("host deactivate " + Targets(n)); }
  void ShowObjects(const TActionGroup& n) override { P("host show " + Targets(n)); }
  void HideObjects(const TActionGroup& n) override { P("host hide " + Targets(n)); }
  void LockObjects(const TActionGroup& n) override { P("host lock " + Targets(n)); }
  void UnlockObjects(const TActionGroup& n) override { P("host unlock " + Targets(n)); }
  void AddTasks(const TNameGroup& t) override { P("host tasks " + Names(t)); }
  void RemoveTasks(const TNameGroup& t) override { P("host tasksr " + Names(t)); }
  void ApplyAObj(const TNameGroup& n) override { P("host aobj " + Names(n)); }
  void ApplyRObj(const TNameGroup& n) override { P("host robj " + Names(n)); }
  void ApplyCObj(const TNameGroup& n) override { P("host cobj " + Names(n)); }
  void OnEffectorList(const TActionGroup& n, TObject* o) override {
    P("host eff " + Targets(n) + " " + Id(o));
  }
  void OnEffectorSList(const TActionGroup& n, TObject* o) override {
    P("host effs " + Targets(n) + " " + Id(o));
  }
  void OnToolsEntryDone(const TToolsEntries& e, TObject* o, float) override {
    P("host toolsentries " + Entries(e) + " " + Id(o));
  }
  void OnObjectMouseEnter(TObject* o, const TObjectMouseEvent& e) override {
    P("host enter " + Id(o) + " " + Point(e));
  }
  void OnObjectMouseLeave(TObject* o, const TObjectMouseEvent& e) override {
    P("host leave " + Id(o) + " " + Point(e));
  }
  void OnObjectMouseOver(TObject* o, const TObjectMouseEvent& e) override {
    P("host over " + Id(o) + " " + Point(e));
  }
  void OnObjectMouseDown(TObject* o, const TObjectMouseEvent& e) override {
    P("host down " + Id(o) + " " + Point(e));
  }
  void OnObjectMouseUp(TObject* o, const TObjectMouseEvent& e) override {
    P("host up " + Id(o) + " " + Point(e));
  }
  void Report(int32_t arg) override { P("host report " + std::to_string(arg)); }

  // TSceneProfile
  void AddFlag(const std::string& category, const std::string& name) override {
    // insert reports false for a name already in the category, so each flag is printed only the
    // first time it is added.
    if (!mFlags[category].insert(name).second) return;
    P("flag " + category + " " + name);
  }
  // Uses find rather than operator[] so that asking about an unknown category does not create it.
  bool HasFlag(const std::string& category, const std::string& name) override {
    auto found = mFlags.find(category);
    return found != mFlags.end() && found->second.count(name) != 0;
  }
  void AddScore(int points) override { P("score " + std::to_string(points)); }

  // TGameEventWatcher
  void OnGameEventPosted(const TGameEvent& event, bool force, TGameEventOutcome outcome) override {
    // Only the first of the event's parameters is printed; "forced" is appended only when force is
    // set.
    P("event " + event.mName + " delay=" + std::to_string(event.mDelay) + " param=" + event.mParams[0] + " " +
      Outcome(outcome) + (force ? " forced" : ""));
  }

  // TRoomGameListener
  void OnItemFound(TObject* o, TGameSpace*) override { P("item found " + Id(o)); }
  void OnItemMissed(TObject* o, TGameSpace*) override { P("item missed " + Id(o)); }
  void OnItemInteraction(TObject* o, TGameSpace*) override { P("item interaction " + Id(o)); }

  TRoomRunner* mRunner;
  // The profile's flags: the names of each category.
  std::unordered_map<std::string, std::unordered_set<std::string>> mFlags;
};

// The room as room_play runs it: every notice from its objects is printed, then handled as the
// room handles it.
class TRecordingRoom : public TRoom {
 public:
  // Each override prints its line first and then calls the TRoom handling. So the notice appears
  // before any host line that the base handling causes, and the base result is returned unchanged.
  explicit TRecordingRoom(TRoomRunner* runner) : mRunner(runner) {}
  void P(const std::string& s) { mRunner->Print("notice " + s); }

  bool OnObjectNotice(std::string name, int32_t value) override {
    P("named " + name + " " + std::to_string(value));
    return TRoom::OnObjectNotice(name, value);
  }
  bool OnToolsEntryDone(const TToolsEntries& e, TObject* o, float delay) override {
    P("toolsentries " + Entries(e) + " " + Id(o));
    return TRoom::OnToolsEntryDone(e, o, delay);
  }
  bool OnObjectTool(TObject* o, TTool* tool, int32_t flag) override {
    // A notice without a tool prints "-" in place of the tool id.
    P("tool " + Id(o) + " " + (tool ? tool->GetId() : std::string("-")));
    return TRoom::OnObjectTool(o, tool, flag);
  }
  bool OnObjectClick(TObject* o) override {
    P("click " + Id(o));
    return TRoom::OnObjectClick(o);
  }
  bool OnTask(const TFlagEntry& f, TObject* o) override {
    P("task " + Id(o) + " " + Flag(f));
    return TRoom::OnTask(f, o);
  }
  bool OnObjectEvent(TObject* o, int32_t a, int32_t b) override {
    P("event " + Id(o) + " " + std::to_string(a) + " " + std::to_string(b));
    return TRoom::OnObjectEvent(o, a, b);
  }
  bool OnTasksChanged() override {
    P("taskschanged");
    return TRoom::OnTasksChanged();
  }
  void UnlockObjects(const TActionGroup& n) override {
    P("unlock " + Targets(n));
    TRoom::UnlockObjects(n);
  }
  void LockObjects(const TActionGroup& n) override {
    P("lock " + Targets(n));
    TRoom::LockObjects(n);
  }
  void ActivateObjects(const TActionGroup& n) override {
    P("activate " + Targets(n));
    TRoom::ActivateObjects(n);
  }
  void DeactivateObjects(const TActionGroup& n) override {
    P("deactivate " + Targets(n));
    TRoom::DeactivateObjects(n);
  }
  void ShowObjects(const TActionGroup& n) override {
    P("show " + Targets(n));
    TRoom::ShowObjects(n);
  }
  void HideObjects(const TActionGroup& n) override {
    P("hide " + Targets(n));
    TRoom::HideObjects(n);
  }
  void OnEffectorList(const TActionGroup& n, TObject* o) override {
    P("eff " + Targets(n) + " " + Id(o));
    TRoom::OnEffectorList(n, o);
  }
  void OnEffectorSList(const TActionGroup& n, TObject* o) override {
    P("effs " + Targets(n) + " " + Id(o));
    TRoom::OnEffectorSList(n, o);
  }
  void OnListenerIdle() override {
    P("idle");
    TRoom::OnListenerIdle();
  }
  void AddTasks(const TNameGroup& t, TObject* o) override {
    P("tasks " + Names(t) + " " + Id(o));
    TRoom::AddTasks(t, o);
  }
  void RemoveTasks(const TNameGroup& t, TObject* o) override {
    P("tasksr " + Names(t) + " " + Id(o));
    TRoom::RemoveTasks(t, o);
  }
  void ApplyAObj(const TNameGroup& n, TObject* o) override {
    P("aobj " + Names(n) + " " + Id(o));
    TRoom::ApplyAObj(n, o);
  }
  void ApplyRObj(const TNameGroup& n, TObject* o) override {
    P("robj " + Names(n) + " " + Id(o));
    TRoom::ApplyRObj(n, o);
  }
  void ApplyCObj(const TNameGroup& n, TObject* o) override {
    P("cobj " + Names(n) + " " + Id(o));
    TRoom::ApplyCObj(n, o);
  }
  void OnObjectHook(TObject* o) override {
    P("hook " + Id(o));
    TRoom::OnObjectHook(o);
  }
  void OnMouseEnterObject(TObject* o, const TObjectMouseEvent& e) override {
    P("enter " + Id(o) + " " + Point(e));
    TRoom::OnMouseEnterObject(o, e);
  }
  void OnMouseLeaveObject(TObject* o, const TObjectMouseEvent& e) override {
    P("leave " + Id(o) + " " + Point(e));
    TRoom::OnMouseLeaveObject(o, e);
  }
  void OnMouseOverObject(TObject* o, const TObjectMouseEvent& e) override {
    P("over " + Id(o) + " " + Point(e));
    TRoom::OnMouseOverObject(o, e);
  }
  void OnObjectPressed(TObject* o, const TObjectMouseEvent& e) override {
    P("pressed " + Id(o) + " " + Point(e));
    TRoom::OnObjectPressed(o, e);
  }
  void OnObjectReleased(TObject* o, const TObjectMouseEvent& e) override {
    P("released " + Id(o) + " " + Point(e));
    TRoom::OnObjectReleased(o, e);
  }
  void OnObjectDropped(TObject* o) override {
    P("dropped " + Id(o));
    TRoom::OnObjectDropped(o);
  }

 private:
  TRoomRunner* mRunner;
};

// ---- runner ----

TRoomRunner::TRoomRunner(std::ostream* out)
    : mOut(out), mHooks(std::make_unique<TRunnerHooks>(this)), mPanel(std::make_unique<TInventoryPanel>()) {
  // The format of a window surface: the software renderer blends into it on its fast paths.
  mSurface = SDL_CreateRGBSurfaceWithFormat(0, kDesignWidth, kDesignHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  // Without a surface no renderer is made; Draw, Capture, SaveShot and PixelAt then do nothing or
  // return nothing.
  if (mSurface) mRenderer = SDL_CreateSoftwareRenderer(mSurface);
  SetSdlRenderer(mRenderer);
  ResetDisplayState();
  SetRendererDrawOrigin(0, 0);
  // The clock starts at zero and moves only when RunFrames sets it, and the fixed seed gives the
  // same random sequence each run. Together these make two runs of one script print the same
  // lines.
  UseManualClock(true, 0);
  SeedRand(1);
  InitRandomTable();  // as the game's start-up does before anything draws
  // Clears events, tools and used tool entries that any earlier runner in this process may have
  // left behind.
  ClearGameEvents();
  ClearGlobalTools();
  ClearUsedToolsEntries();
  SetGameEventWatcher(mHooks.get());
  SetSceneProfile(mHooks.get());
  SetSceneSoundHook([this](const std::string& kind, const std::string& name) {
    // The room's own sound list is made and loaded silently; what plays is printed.
    if (kind == "soundlist" || kind == "loadsoundlist" || kind == "unloadsoundlist") return;
    Print("sound " + kind + (name.empty() ? "" : " " + name));
  });
  // Cursor changes are ignored: nothing is printed for them.
  SetWidgetCursorHook([](const std::string&) {});
  RegisterSceneKinds();
  // The rooms' hint highlight, as the game installs it at start-up.
  SetHintEffectMaker(
      [](int32_t x, int32_t y, TObject* target) -> DrawObject* { return new EffectHint(x, y, target); });
  // One inventory slot, holding the tool of the pointer record where the pointer is.
  mPanel->mSlots.resize(1);
  SetInventoryPanel(mPanel.get());
  // The room is made after every hook above is installed, so loading it already reports through
  // them.
  mRoom = std::make_unique<TRecordingRoom>(this);
  AttachRoom();
}

// Each new room must be attached: FreshRoom calls this again after it replaces the room.
void TRoomRunner::AttachRoom() {
  mRoom->SetController(mHooks.get());
  mRoom->SetGameListener(mHooks.get());
}

// Teardown order: first the room, then fonts and pending messages, then the global hooks. The
// renderer is destroyed before the surface it draws into.
TRoomRunner::~TRoomRunner() {
  mRoom.reset();  // its textures go before the renderer
  if (mFontsLoaded) DeleteFontRegistry();
  DeleteMessageManager();  // messages left pending by the room
  // The panel is unset only if it is still this runner's, so one installed by someone else in the
  // meantime stays.
  if (GetInventoryPanel() == mPanel.get()) SetInventoryPanel(nullptr);
  SetHintEffectMaker(nullptr);
  SetWidgetCursorHook(nullptr);
  SetSceneSoundHook(nullptr);
  SetSceneProfile(nullptr);
  SetGameEventWatcher(nullptr);
  ClearGameEvents();
  ClearGlobalTools();
  ClearUsedToolsEntries();
  UseManualClock(false);
  // The global renderer is unset only if it is still the one this runner made.
  if (GetSdlRenderer() == mRenderer) SetSdlRenderer(nullptr);
  if (mRenderer) SDL_DestroyRenderer(mRenderer);
  if (mSurface) SDL_FreeSurface(mSurface);
}

TRoom* TRoomRunner::GetRoom() { return mRoom.get(); }

// Seconds of run time from the frame count: frame kFramesPerSecond prints as 1.000.
double TRoomRunner::GetTime() const { return static_cast<double>(mFrame) / kFramesPerSecond; }

// Each line is prefixed with the run time to three decimals and a space. Without a stream the
// lines are kept for GetOutput.
void TRoomRunner::Print(const std::string& line) {
  char time[32];
  std::snprintf(time, sizeof time, "%.3f ", GetTime());
  // A long run prints without end: with a stream the lines go out as they come, unkept.
  if (mOut) {
    *mOut << time << line << '\n';
    return;
  }
  mLines.push_back(time + line);
}

// Returns every kept line, each ending in a newline; it is empty when the runner prints to a
// stream.
std::string TRoomRunner::GetOutput() const {
  std::string all;
  for (const std::string& line : mLines) all += line + "\n";
  return all;
}

// Runs even when loading failed, so an empty room is still opened, shown and drawn once. The
// result depends only on ok.
int TRoomRunner::FinishLoading(bool ok) {
  mRoom->LoadObjectsResources(0);
  mRoom->mOpen = true;
  mRoom->Show();
  Draw();
  return ok ? kOk : kBadRoom;
}

// "fonts.xml" is looked up in the current working folder. mFontsLoaded is set only when this
// runner loaded the fonts, so the destructor deletes only fonts it loaded.
void TRoomRunner::LoadGameFonts() {
  // As the game does at start-up, so that text kinds find their fonts; fonts someone else
  // loaded already are left as they are.
  if (mFontsLoaded || !FileExists("fonts.xml")) return;
  TFontRegistry* fonts = GetFontRegistry();
  if (!fonts || !fonts->mFonts.empty()) return;
  LoadFontRegistry("fonts.xml");
  mFontsLoaded = true;
}

// The first load reuses the room made by the constructor. Each later load drops the held tool and
// replaces the room, which destroys the previous room and all its state.
void TRoomRunner::FreshRoom() {
  mLoadError.clear();
  LoadGameFonts();
  if (!mLoaded) {
    mLoaded = true;
    return;
  }
  mTool = nullptr;
  HoldTool();
  mRoom = std::make_unique<TRecordingRoom>(this);
  AttachRoom();
}

// The text is checked by the XML guard before it is parsed. A refusal, a parse error or a missing
// root element each leaves a reason in mLoadError and an empty room. In every case the room is
// still finished, and the result is kBadRoom when there is no root.
int TRoomRunner::LoadRoomText(const std::string& text, const std::string& name) {
  FreshRoom();
  TXmlGuardResult guard = CheckXmlText(text.c_str());
  std::unique_ptr<TiXmlDocument> document;
  const TiXmlElement* root = nullptr;
  if (!guard.ok) {
    mLoadError = DescribeXmlRefusal(guard);
  } else {
    document = std::make_unique<TiXmlDocument>(name);
    document->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document->Error()) {
      mLoadError = std::string("not XML: ") + document->ErrorDesc() + " at line " +
                   std::to_string(document->ErrorRow());
    } else if (!(root = document->FirstChildElement())) {
      mLoadError = "no root element";
    }
  }
  // Set on both paths, so an unreadable file still leaves the room marked as loaded, starting from
  // its first list.
  mRoom->mCurrentListIndex = 0;
  mRoom->mFileLoaded = true;
  if (root) {
    mRoom->mFileName = name;
    mRoom->LoadRoot(root);
  } else {
    SceneDebugLog("room file \"%s\" could not be read (%s): the room stays empty", name.c_str(),
                  mLoadError.c_str());
  }
  return FinishLoading(root != nullptr);
}

// The path itself becomes the document name and, when the text parses, the room's file name.
int TRoomRunner::LoadRoomPath(const std::string& path) {
  std::string bytes;
  if (!ReadFile(path, bytes)) {
    FreshRoom();
    // The size named here matches kMaxReadBytes, which is 64 << 20 bytes.
    mLoadError = "cannot be opened (missing, unreadable or larger than 64 MB)";
    SceneDebugLog("room file \"%s\" %s", path.c_str(), mLoadError.c_str());
    return FinishLoading(false);
  }
  return LoadRoomText(bytes, path);
}

// The room reads the named file itself through LoadFile, so the reason for a failure appears only
// in the scene log.
int TRoomRunner::LoadRoomAsset(const std::string& name) {
  FreshRoom();
  mRoom->LoadFile(name);
  // LoadFile leaves the file name empty when the file gave no room; the log says why.
  if (mRoom->mFileName.empty()) mLoadError = "could not be read (the log says why)";
  return FinishLoading(!mRoom->mFileName.empty());
}

// Clears to opaque black and draws only the back layer. With a software renderer, presenting
// writes the frame into mSurface, where Capture and PixelAt read it.
void TRoomRunner::Draw() {
  if (!mRenderer) return;
  SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
  SDL_RenderClear(mRenderer);
  mRoom->DrawBackLayer();
  SDL_RenderPresent(mRenderer);
}

// The clock is set from the frame count in whole milliseconds, using integer division. A count of
// zero or less runs nothing.
void TRoomRunner::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) {
    ++mFrame;
    SetManualTicks(static_cast<uint32_t>(mFrame * 1000 / kFramesPerSecond));
    // As in the game's frame: the delayed messages count down in the frame's update and again in
    // the window manager's (room timings are written for that), then the menu updates its room.
    const float dt = 1.0f / kFramesPerSecond;
    if (TMyMessageManager* messages = FindMessageManager()) messages->Update(dt);
    if (TMyMessageManager* messages = FindMessageManager()) messages->Update(dt);
    mRoom->Update(dt);
    Draw();
  }
}

void TRoomRunner::RunSeconds(float seconds) {
  if (!(seconds > 0.0f)) return;
  // The negated comparison also refuses NaN, not only zero and negative values. The time is
  // rounded to the nearest frame count: half a second gives kFramesPerSecond / 2 frames, rounded.
  RunFrames(static_cast<int>(std::lround(static_cast<double>(seconds) * kFramesPerSecond)));
}

// Returns a new RGBA32 copy of the last drawn frame, which the caller must free, or null when
// there is no surface.
SDL_Surface* TRoomRunner::Capture() {
  if (!mSurface) return nullptr;
  return SDL_ConvertSurfaceFormat(mSurface, SDL_PIXELFORMAT_RGBA32, 0);
}

bool TRoomRunner::SaveShot(const std::string& path) { return mSurface && shots::SavePng(mSurface, path); }

// A point outside the surface, or no surface, gives transparent black. Otherwise the pixel is
// found by row pitch and four bytes per ARGB8888 pixel.
SDL_Color TRoomRunner::PixelAt(int x, int y) {
  SDL_Color c = {0, 0, 0, 0};
  if (!mSurface || x < 0 || y < 0 || x >= mSurface->w || y >= mSurface->h) return c;
  const uint8_t* p = static_cast<const uint8_t*>(mSurface->pixels) + y * mSurface->pitch + x * 4;
  SDL_GetRGBA(*reinterpret_cast<const uint32_t*>(p), mSurface->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

// Global tools are searched first, so a name found both globally and in the room's list resolves
// to the global tool.
TTool* TRoomRunner::FindTool(const std::string& name) {
  if (TTool* tool = FindToolByName(GlobalTools(), name)) return tool;
  if (mRoom->mGlobalTools) return FindToolByName(*mRoom->mGlobalTools, name);
  return nullptr;
}

// Kinds of pointer event that SendPointer passes on to the room.
enum { kMove, kPress, kRelease, kDrag };

// Keeps slot 0 equal to the held tool at the pointer position; the slot is marked unused when no
// tool is held.
void TRoomRunner::HoldTool() {
  TInventorySlot& slot = mPanel->mSlots[0];
  slot.mTool = mTool;
  slot.mInUse = mTool != nullptr;
  slot.mX = mPointerX;
  slot.mY = mPointerY;
}

// The position and slot are updated before dispatch, so the room sees the held tool where the
// pointer now is. RunCommand passes button 1 for the plain commands and 2 for the r-prefixed ones,
// and 0 for a move.
void TRoomRunner::SendPointer(int kind, int x, int y, int button) {
  mPointerX = x;
  mPointerY = y;
  HoldTool();
  TObjectMouseEvent event;
  event.mX = x;
  event.mY = y;
  event.mButton = button;
  event.mTool = mTool;
  switch (kind) {
    case kMove:
      mRoom->OnMouseMove(event);
      break;
    case kPress:
      mRoom->OnMouseDown(event);
      break;
    case kRelease:
      mRoom->OnMouseUp(event);
      break;
    case kDrag:
      mRoom->OnMouseDrag(event);
      break;
  }
}

namespace {
struct TCommandShape {
  const char* name;
  int arguments;  // -1: one word that is not a number
};
// A count of 1 means a number of seconds, 2 means whole-number coordinates, -1 means one word such
// as a tool name or file, and 0 means no argument.
const TCommandShape kCommands[] = {{"wait", 1},  {"move", 2},   {"press", 2},    {"release", 2}, {"click", 2},
                                   {"drag", 2},  {"rpress", 2}, {"rrelease", 2}, {"rclick", 2},  {"tool", -1},
                                   {"hit", 2},   {"cursor", 2}, {"show", 0},     {"hide", 0},    {"shot", -1},
                                   {"save", -1}, {"load", -1},  {"hint", 0}};

// Expects at least one word, which RunScript ensures by skipping blank lines. An empty result
// means the line is valid. For example, "wait 2 3" gives ""wait" takes 1 argument(s)", and "move
// 10 x" gives the coordinates error.
std::string CheckCommand(const std::vector<std::string>& words) {
  for (const TCommandShape& shape : kCommands) {
    if (words[0] != shape.name) continue;
    // A one-word shape (-1) is counted as one argument.
    const size_t wanted = shape.arguments < 0 ? 1 : static_cast<size_t>(shape.arguments);
    if (words.size() - 1 != wanted)
      return std::string("\"") + shape.name + "\" takes " + std::to_string(wanted) + " argument(s)";
    if (shape.arguments == 1) {
      double seconds = 0;
      if (!ParseNumber(words[1], seconds) || seconds < 0 || seconds > 3600) return "not a number of seconds";
    } else if (shape.arguments == 2) {
      int v = 0;
      if (!ParseInt(words[1], v) || !ParseInt(words[2], v)) return "coordinates must be whole numbers";
    }
    return std::string();
  }
  return "unknown command \"" + words[0] + "\"";
}
}  // namespace

// Relies on CheckCommand having passed, so parse results are not checked again; x and y are parsed
// only for three-word commands. It returns false, with a reason in error, when a tool is unknown,
// a shot or state cannot be written, or a state file cannot be read. A damaged state is printed,
// not treated as an error.
bool TRoomRunner::RunCommand(const std::vector<std::string>& w, std::string* error) {
  const std::string& c = w[0];
  int x = 0, y = 0;
  if (w.size() == 3) {
    ParseInt(w[1], x);
    ParseInt(w[2], y);
  }
  if (c == "wait") {
    double seconds = 0;
    ParseNumber(w[1], seconds);
    RunSeconds(static_cast<float>(seconds));
  } else if (c == "move") {
    SendPointer(kMove, x, y, 0);
  } else if (c == "press" || c == "rpress") {
    SendPointer(kPress, x, y, c == "press" ? 1 : 2);
  } else if (c == "release" || c == "rrelease") {
    SendPointer(kRelease, x, y, c == "release" ? 1 : 2);
  } else if (c == "click" || c == "rclick") {
    // A click is a press and then a release at the same point, with no frame run between them.
    SendPointer(kPress, x, y, c == "click" ? 1 : 2);
    SendPointer(kRelease, x, y, c == "click" ? 1 : 2);
  } else if (c == "drag") {
    SendPointer(kDrag, x, y, 1);
  } else if (c == "tool") {
    // "-" drops the held tool instead of looking up a tool by that name.
    if (w[1] == "-") {
      mTool = nullptr;
    } else if (!(mTool = FindTool(w[1]))) {
      *error = "no tool \"" + w[1] + "\"";
      return false;
    }
    HoldTool();
  } else if (c == "hit") {
    // The coordinates are printed as written in the script, followed by the object under them or
    // "-".
    Print("hit " + w[1] + " " + w[2] + " " + Id(mRoom->HitTestObjects(x, y)));
  } else if (c == "cursor") {
    std::string name;
    mRoom->GetCursorName(x, y, name);
    Print("cursor " + w[1] + " " + w[2] + " " + (name.empty() ? "-" : name));
  } else if (c == "show") {
    mRoom->mOpen = true;
    mRoom->Show();
  } else if (c == "hide") {
    mRoom->mOpen = false;
    mRoom->Hide();
  } else if (c == "hint") {
    // Prints "here" when ShowHint reports true, and "shown" when the room then holds a hint
    // effect.
    const bool work = mRoom->ShowHint();
    Print(std::string("hint ") + (work ? "here" : "elsewhere") + " " + (mRoom->mEffectA ? "shown" : "-"));
  } else if (c == "shot") {
    if (!SaveShot(w[1])) {
      *error = "cannot write \"" + w[1] + "\"";
      return false;
    }
  } else if (c == "save") {
    // The engine's saved-file layout: the check value of the data, then the data, written
    // whole or not at all.
    TBufferBin buffer;
    // The state is serialized whole into the buffer before anything touches the file.
    mRoom->SaveState(buffer);
    if (!buffer.FitsFile()) {
      // Cut short, it could not load back: the file in its place stays as it was.
      *error = "cannot write \"" + w[1] + "\": state too large";
      return false;
    }
    const std::vector<uint8_t> bytes = buffer.FileBytes(true, 0);
    std::string why;
    // Writing atomically means a failed write leaves any existing file at that path as it was.
    if (!sys::WriteFileAtomic(w[1], bytes.data(), bytes.size(), &why)) {
      *error = "cannot write \"" + w[1] + "\": " + why;
      return false;
    }
    // The printed size counts the data alone, without the check value in front of it.
    Print("state saved " + std::to_string(buffer.Data().size()));
  } else if (c == "load") {
    std::vector<uint8_t> bytes;
    // Files larger than any state a room can save are refused before being read.
    if (!ReadFile(w[1], bytes, kMaxStateFileBytes)) {
      *error = "cannot read \"" + w[1] + "\"";
      return false;
    }
    // A file whose check value does not match is damaged anywhere: the room is not touched.
    TBufferBin buffer;
    const bool intact = buffer.FromFileBytes(bytes, true, 0);
    // Frees the file bytes before the room loads the state, so only the buffer copy stays in
    // memory.
    std::vector<uint8_t>().swap(bytes);
    if (!intact)
      SceneDebugLog("saved state \"%s\" damaged (its check value does not match), ignored", w[1].c_str());
    // LoadState is tried only when the check value matched; otherwise the room is left as it was
    // and "damaged" is printed.
    Print(std::string("state loaded ") + (intact && mRoom->LoadState(buffer) ? "ok" : "damaged"));
  }
  return true;
}

// Works in two passes. Every line is checked before any command runs, so an error anywhere runs
// nothing. Commands then run in order and stop at the first failure, keeping what earlier commands
// did. Line numbers count blank and "#" lines too, and error may be null.
int TRoomRunner::RunScript(const std::string& script, std::string* error) {
  std::vector<std::pair<int, std::vector<std::string>>> commands;
  std::istringstream in(script);
  std::string line;
  int number = 0;
  std::string why;
  while (std::getline(in, line)) {
    ++number;
    std::vector<std::string> words = Words(line);
    // words[0] is never empty because Words drops empty words, so reading its first character is
    // safe; lines starting with "#" are comments.
    if (words.empty() || words[0][0] == '#') continue;
    why = CheckCommand(words);
    if (!why.empty()) {
      if (error) *error = "line " + std::to_string(number) + ": " + why;
      return kBadUsage;
    }
    commands.emplace_back(number, std::move(words));
  }
  for (const auto& command : commands) {
    if (!RunCommand(command.second, &why)) {
      if (error) *error = "line " + std::to_string(command.first) + ": " + why;
      return kBadUsage;
    }
  }
  return kOk;
}

// ---- room_play ----

namespace {
const char* kUsage =
    "usage: room_play [--assets DIR] [--seconds S] [--script FILE] [--shot FILE.png] ROOM.xml\n";
}

// Returns kBadUsage for a bad command line, an unreadable script, a failing script command or a
// shot that cannot be written. It returns kBadRoom when only the room failed to load.
int RoomPlayMain(int argc, char** argv, std::ostream& out, std::ostream& err) {
  namespace fs = std::filesystem;
  // As the game's platform as it starts: a file-size limit never ends room_play; a shot or a state
  // it refuses is one that cannot be written.
  sys::KeepRunningAtFileSizeLimit();
  std::string assets = "assets", script, shot, room;
  double seconds = 0;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Consumes the next argument as the option's value and fails when there is none.
    auto value = [&](std::string& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    std::string number;
    if (a == "--assets") {
      // The comma operator writes the usage text and then returns the code.
      if (!value(assets)) return err << kUsage, TRoomRunner::kBadUsage;
    } else if (a == "--script") {
      if (!value(script)) return err << kUsage, TRoomRunner::kBadUsage;
    } else if (a == "--shot") {
      if (!value(shot)) return err << kUsage, TRoomRunner::kBadUsage;
    } else if (a == "--seconds") {
      // The same range of 0 to 3600 seconds that the script's wait command allows.
      if (!value(number) || !ParseNumber(number, seconds) || seconds < 0 || seconds > 3600)
        return err << "room_play: --seconds needs a number of seconds\n" << kUsage, TRoomRunner::kBadUsage;
    } else if (!a.empty() && a[0] == '-') {
      return err << "room_play: unknown option " << a << "\n" << kUsage, TRoomRunner::kBadUsage;
    } else if (room.empty()) {
      room = a;
    } else {
      return err << "room_play: one room file only\n" << kUsage, TRoomRunner::kBadUsage;
    }
  }
  if (room.empty()) return err << kUsage, TRoomRunner::kBadUsage;
  std::string scriptText;
  // The script is read from the start folder, before the working folder changes, and under the
  // same 64 MB limit.
  if (!script.empty() && !ReadFile(script, scriptText))
    return err << "room_play: cannot read the script " << script << "\n", TRoomRunner::kBadUsage;

  // The data folder is reached as "assets/" from a working folder of our own; paths of the
  // command line and of the script stay relative to where room_play was started.
  std::error_code ec;
  // All these paths are resolved now, against the start folder, because the working folder changes
  // below; errors are collected in ec and not acted on.
  const fs::path start = fs::current_path(ec);
  const fs::path assetsPath = fs::absolute(assets, ec);
  const fs::path roomPath = fs::absolute(room, ec);
  EnableSceneDebugLog(true);
  // The folder name combines the tick count with low bits of a stack address, so that runs started
  // close together are likely to get different folders.
  fs::path work =
      fs::temp_directory_path(ec) / ("room_play_" + std::to_string(SDL_GetTicks()) + "_" +
                                     std::to_string(reinterpret_cast<uintptr_t>(&work) & 0xFFFFF));
  fs::create_directories(work, ec);
  // The assets link is made only when that folder exists; without it, asset lookups find nothing.
  if (fs::is_directory(assetsPath)) fs::create_directory_symlink(assetsPath, work / "assets", ec);
  fs::current_path(work, ec);

  int status = TRoomRunner::kOk;
  {
    // The runner lives in this block, so its destructor runs inside the working folder, before the
    // start folder is restored and the working folder removed.
    TRoomRunner runner(&out);
    status = runner.LoadRoomPath(roomPath.string());
    // A failed room load does not stop the run: the script still runs, on the empty room.
    if (status != TRoomRunner::kOk)
      err << "room_play: " << room << " could not be read as a room: " << runner.GetLoadError()
          << "; the script runs on an empty room\n";
    {
      std::string error;
      // File arguments of the script are the caller's: relative ones are made absolute.
      std::istringstream in(scriptText);
      std::string line, rewritten;
      while (std::getline(in, line)) {
        std::vector<std::string> words = Words(line);
        // Only two-word shot, save and load lines are rewritten. An absolute argument stays
        // absolute, because joining a path with an absolute one yields the absolute one.
        if (words.size() == 2 && (words[0] == "shot" || words[0] == "save" || words[0] == "load"))
          line = words[0] + " " + (start / words[1]).string();
        rewritten += line + "\n";
      }
      // When the script fails, the extra seconds and the final shot are skipped.
      if (runner.RunScript(rewritten, &error) != TRoomRunner::kOk) {
        err << "room_play: " << script << ": " << error << "\n";
        status = TRoomRunner::kBadUsage;
      } else {
        // Runs after the script; a value of zero adds no frames.
        runner.RunSeconds(static_cast<float>(seconds));
        if (!shot.empty() && !runner.SaveShot((start / shot).string())) {
          err << "room_play: cannot write " << shot << "\n";
          status = TRoomRunner::kBadUsage;
        }
      }
    }
  }
  // Returns to the start folder before deleting the working folder and its assets link.
  fs::current_path(start, ec);
  fs::remove_all(work, ec);
  return status;
}
