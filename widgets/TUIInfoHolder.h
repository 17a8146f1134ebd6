// TUIInfoHolder: the descriptions of one or more UI description files, kept in load order and
// handed out by name. It is also the factory that turns an object's or a style's "type" into a
// description or style class; a window may use a subclass that knows more types and hands the
// rest to this one.
//
// File format: the root element (any name) holds "style" and "object" children, each with a
// "name" and a "type"; every other attribute belongs to the class the type selects. All styles
// of a file are read before its objects. An object that names a style takes the style's values
// while it loads: a style of the same holder first, else one of InterfaceUIInfo. Other
// elements, and deeper ones, are not the holder's.
//
// The global holder InterfaceUIInfo holds "ui/interface.xml" and then "buy.xml"; each classic
// window holds its own file in a holder of its own. A holder owns its descriptions and must
// outlive the windows built from them.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "widgets/TUIBaseBox.h"

class TiXmlElement;
class TUIStyle;

class TUIInfoHolder {
 public:
  TUIInfoHolder() = default;
  TUIInfoHolder(const TUIInfoHolder&) = delete;
  TUIInfoHolder& operator=(const TUIInfoHolder&) = delete;
  virtual ~TUIInfoHolder();
  // A new, empty description of the class the type names (compared exactly), or null.
  virtual TUIBaseBox* CreateBox(const std::string& type);
  // A new, empty style of the class the type names, or null.
  virtual TUIStyle* CreateStyle(const std::string& type);

  // Reads the element's "style" and "object" children into the holder; a second load appends.
  // A null element does nothing.
  void Load(const TiXmlElement* element);
  // Loads a description file through the XML layer; a file that does not load (logged by
  // the XML layer) leaves the holder as it was. False in that case.
  bool LoadFile(const std::string& fileName);
  // The first description of exactly that name, or null; still owned by the holder.
  TUIBaseBox* FindBox(const std::string& name) const;
  // The style of exactly that name, or null.
  TUIStyle* FindStyle(const std::string& name) const;
  // Deletes every description and style.
  void Clear();

  std::vector<TUIBaseBox*> mBoxes;           // owned, in load order
  std::map<std::string, TUIStyle*> mStyles;  // owned

 private:
  // The first description of each name: a screen asks after its boxes one name at a time.
  std::unordered_map<std::string, TUIBaseBox*> mFirstOfName;
};

// The descriptions shared by the whole program ("ui/interface.xml", then "buy.xml"): empty
// until start-up loads them, never reloaded; the engine's shutdown empties them again.
extern TUIInfoHolder InterfaceUIInfo;

// The start-up step: "ui/interface.xml" and then "buy.xml" into InterfaceUIInfo. A file that
// is missing or malformed is logged by the XML layer and skipped.
void LoadInterfaceUIInfo();

// A description found by name is used as a given class only after its class is checked; a
// description of another class counts as none (and is logged with the purpose).
template <class T>
T* FindBoxAs(const TUIInfoHolder& holder, const std::string& name, const char* purpose);
void LogWrongBoxKind(const std::string& name, const char* purpose);

template <class T>
T* FindBoxAs(const TUIInfoHolder& holder, const std::string& name, const char* purpose) {
  TUIBaseBox* box = holder.FindBox(name);
  if (!box) return nullptr;
  T* typed = dynamic_cast<T*>(box);
  if (!typed) LogWrongBoxKind(name, purpose);
  return typed;
}
