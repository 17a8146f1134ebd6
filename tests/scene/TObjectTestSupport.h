// Helpers for the scene object tests: an object read from an inline "object" element, a
// listener that writes down every notice it receives as one text line, and a recorder of the
// scene layer's sounds and debug lines.
#pragma once

#include <tinyxml.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scene/SceneServices.h"
#include "scene/TObject.h"
#include "scene/TObjectListener.h"

namespace scenetest {

// Puts sep only between items, so an empty vector gives an empty string, and {"a","b"} with ","
// gives "a,b".
inline std::string Join(const std::vector<std::string>& items, const char* sep = ",") {
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) text += (i ? sep : "") + items[i];
  return text;
}

// Writes each target as first.second.name and leaves out empty parts. The second part is prefixed
// before the first, so the first ends up outermost: first "hall", second empty, name "door" gives
// "hall.door".
inline std::string TargetsText(const TActionGroup& group) {
  std::vector<std::string> items;
  for (const TActionTarget& t : group) {
    std::string item = t.mName;
    if (!t.mSecond.empty()) item = t.mSecond + "." + item;
    if (!t.mFirst.empty()) item = t.mFirst + "." + item;
    items.push_back(item);
  }
  return Join(items);
}

// Reads the first element of the text into the object (the element must parse).
template <typename T = TObject>
std::unique_ptr<T> LoadObject(const std::string& xml, const std::string& folder = std::string()) {
  TiXmlDocument doc;
  doc.Parse(xml.c_str());
  // T must be default-constructible and provide LoadFromXml(element, folder).
  std::unique_ptr<T> object(new T());
  object->LoadFromXml(doc.RootElement(), folder);
  return object;
}

// Each callback appends exactly one line to notes, with the object's name as given by Id. Every
// callback that returns bool returns false.
class RecordingListener : public TObjectListener {
 public:
  std::vector<std::string> notes;
  void Note(const std::string& line) { notes.push_back(line); }
  std::string Text() const { return Join(notes, " | "); }
  void Clear() { notes.clear(); }

  // A null object is written as "-", so a missing object still leaves a readable line.
  static std::string Id(TObject* o) { return o ? o->GetName() : std::string("-"); }

  bool OnToolsEntryDone(const TToolsEntries& entries, TObject* object, float delay) override {
    std::vector<std::string> names;
    for (const TToolsEntry& e : entries) names.push_back(e.mToolName);
    // The delay is written as tenths, truncated by the int cast: 0.25 becomes 2 and 1.0 becomes
    // 10.
    Note("entries " + Join(names) + " " + Id(object) + " " + std::to_string(static_cast<int>(delay * 10)));
    return false;
  }
  bool OnObjectTool(TObject* object, TTool* tool, int32_t flag) override {
    // Only whether a tool was passed is recorded, not which tool.
    Note("tool " + Id(object) + (tool ? " held" : " none") + " " + std::to_string(flag));
    return false;
  }
  bool OnObjectClick(TObject* object) override {
    Note("click " + Id(object));
    return false;
  }
  bool OnTask(const TFlagEntry& flag, TObject* object) override {
    Note("task " + flag.mName + " " + Id(object));
    return false;
  }
  bool OnTasksChanged() override {
    Note("tasks changed");
    return false;
  }
  void UnlockObjects(const TActionGroup& g) override { Note("unlock " + TargetsText(g)); }
  void LockObjects(const TActionGroup& g) override { Note("lock " + TargetsText(g)); }
  void ActivateObjects(const TActionGroup& g) override { Note("activate " + TargetsText(g)); }
  void DeactivateObjects(const TActionGroup& g) override { Note("deactivate " + TargetsText(g)); }
  void ShowObjects(const TActionGroup& g) override { Note("show " + TargetsText(g)); }
  void HideObjects(const TActionGroup& g) override { Note("hide " + TargetsText(g)); }
  void OnEffectorList(const TActionGroup& g, TObject* o) override {
    Note("eff " + TargetsText(g) + " " + Id(o));
  }
  void OnEffectorSList(const TActionGroup& g, TObject* o) override {
    Note("effs " + TargetsText(g) + " " + Id(o));
  }
  void AddTasks(const TNameGroup& t, TObject* o) override { Note("tasks " + Join(t) + " " + Id(o)); }
  void RemoveTasks(const TNameGroup& t, TObject* o) override { Note("tasksr " + Join(t) + " " + Id(o)); }
  void ApplyAObj(const TNameGroup& n, TObject* o) override { Note("aobj " + Join(n) + " " + Id(o)); }
  void ApplyRObj(const TNameGroup& n, TObject* o) override { Note("robj " + Join(n) + " " + Id(o)); }
  void ApplyCObj(const TNameGroup& n, TObject* o) override { Note("cobj " + Join(n) + " " + Id(o)); }
  void OnMouseEnterObject(TObject* o, const TObjectMouseEvent&) override { Note("enter " + Id(o)); }
  void OnMouseLeaveObject(TObject* o, const TObjectMouseEvent&) override { Note("leave " + Id(o)); }
  void OnMouseOverObject(TObject* o, const TObjectMouseEvent&) override { Note("over " + Id(o)); }
  void OnObjectPressed(TObject* o, const TObjectMouseEvent&) override { Note("pressed " + Id(o)); }
  void OnObjectReleased(TObject* o, const TObjectMouseEvent&) override { Note("released " + Id(o)); }
};

// Records the scene layer's sound calls ("sound name", "stopsound name") and debug lines while
// it lives.
class SceneRecorder {
 public:
  // Both hooks capture this, so the recorder must stay at one address while they are set. A second
  // recorder replaces the hooks, and the first one's destructor would then clear them for both, so
  // only one should live at a time.
  SceneRecorder() {
    SetSceneSoundHook(
        [this](const std::string& kind, const std::string& name) { sounds.push_back(kind + " " + name); });
    SetSceneLogHook([this](const std::string& line) { lines.push_back(line); });
  }
  // Clearing the hooks here stops the scene from calling lambdas that point at a destroyed
  // recorder.
  ~SceneRecorder() {
    SetSceneSoundHook(nullptr);
    SetSceneLogHook(nullptr);
  }
  // Matches a substring anywhere in any recorded line, not a whole line.
  bool Logged(const std::string& part) const {
    for (const std::string& line : lines)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> sounds;
  std::vector<std::string> lines;
};

// A profile that keeps its flag pairs.
class RecordingProfile : public TSceneProfile {
 public:
  // Registers itself as the scene profile for its lifetime, with the same one-at-a-time rule as
  // the recorder.
  RecordingProfile() { SetSceneProfile(this); }
  ~RecordingProfile() override { SetSceneProfile(nullptr); }
  // Flags are stored as "category=name" in arrival order, and duplicates are kept.
  void AddFlag(const std::string& category, const std::string& name) override {
    flags.push_back(category + "=" + name);
  }
  // Compares the joined text, so category "a" with name "b=c" and category "a=b" with name "c"
  // count as the same flag.
  bool HasFlag(const std::string& category, const std::string& name) override {
    for (const std::string& f : flags)
      if (f == category + "=" + name) return true;
    return false;
  }
  // Scores add up, so negative points lower the total.
  void AddScore(int points) override { score += points; }
  std::vector<std::string> flags;
  int score = 0;
};

// Always uses button 1. Tool defaults to null, meaning no tool is held.
inline TObjectMouseEvent At(int x, int y, TTool* tool = nullptr) {
  TObjectMouseEvent e;
  e.mX = x;
  e.mY = y;
  e.mButton = 1;
  e.mTool = tool;
  return e;
}

}  // namespace scenetest
