// The records of a scene object's action lists and their parsers. An object's description says
// what happens after a click, a tool use or one of its events with list-valued attributes:
// ';' separates index groups (group i belongs to the (i+1)-th click, tool use or event), ','
// the items of a group and '.' the parts of an item. Empty groups, items and parts are dropped
// by the splitting, so "a;;b" has two groups.
//
// The game space reuses the records (and the one-item parsers) for its on-show and on-hide
// lists, which keep their empty entries.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/CowVector.h"

class TiXmlElement;
class TObject;

// A list of names that many objects may hold at once: a copy shares the names, so objects that
// learn one list (the tools that open a pocket they all link) hold it once between them.
using TSharedNames = TCowVector<std::string>;

// One item of a target list: "name", "first.name" or "first.second.name".
struct TActionTarget {
  std::string mFirst;
  std::string mSecond;
  std::string mName;
  bool operator==(const TActionTarget& o) const {
    return mFirst == o.mFirst && mSecond == o.mSecond && mName == o.mName;
  }
};

// One item of a flag list: "name", "name.value" (a text when the value reads as 0) or
// "name.value.text".
struct TFlagEntry {
  std::string mName;
  int32_t mValue = 0;
  std::string mText;
  bool operator==(const TFlagEntry& o) const {
    return mName == o.mName && mValue == o.mValue && mText == o.mText;
  }
};

// One item of a state list: exactly "name.value"; anything else is an empty record.
struct TStateEntry {
  std::string mName;
  std::string mValue;
  bool operator==(const TStateEntry& o) const { return mName == o.mName && mValue == o.mValue; }
};

// One entry of an object's "tools" or "toolsae" list.
struct TToolsEntry {
  TToolsEntry() = default;
  TToolsEntry(std::string toolName, int32_t mode, std::string text, int32_t index)
      : mToolName(std::move(toolName)), mText(std::move(text)), mMode(mode), mIndex(index) {}

  std::string mToolName;
  std::string mText;
  int32_t mMode = 0;  // 0: "" or "true", 1: "false", 2: any other text
  bool mDone = false;
  TObject* mOwner = nullptr;  // not owned; none for "toolsae" entries
  int32_t mIndex = 0;
};

using TActionGroup = std::vector<TActionTarget>;
using TActionTargetLists = std::vector<TActionGroup>;
using TNameGroup = std::vector<std::string>;
using TNameLists = std::vector<TNameGroup>;
using TFlagGroup = std::vector<TFlagEntry>;
using TFlagLists = std::vector<TFlagGroup>;
using TStateGroup = std::vector<TStateEntry>;
using TStateLists = std::vector<TStateGroup>;
using TToolsEntries = std::vector<TToolsEntry>;

// The non-empty pieces of text between separators, in order.
std::vector<std::string> SplitActionText(const std::string& text, char separator);

// One item text into its record (the rules above; four or more parts give an empty record, and
// so does an item made only of '.').
TActionTarget ParseActionTarget(const std::string& item);
TFlagEntry ParseFlagEntry(const std::string& item);
TStateEntry ParseStateEntry(const std::string& item);

// The whole list texts. An empty text gives an empty list.
TActionTargetLists ParseActionTargetText(const std::string& text);
TNameLists ParseNameListText(const std::string& text);
TFlagLists ParseFlagListText(const std::string& text);
TStateLists ParseStateListText(const std::string& text);
// "tool[,mode[,text]]" entries joined by ';'; an entry without parts is skipped.
TToolsEntries ParseToolsText(const std::string& text, TObject* owner);
// Only "tool,mode" entries count (mode 1 for "true", else 0); others are skipped.
TToolsEntries ParseToolsAeText(const std::string& text);

// Element readers: the long key's value, or the short key's when the long one is absent or
// empty (pass "" for no short key).
void ParseActionTargetLists(const TiXmlElement* element, const char* longKey, const char* shortKey,
                            TActionTargetLists& lists);
void ParseNameLists(const TiXmlElement* element, const char* key, TNameLists& lists);
void ParseNameValueLists(const TiXmlElement* element, const char* key, TFlagLists& lists);
void ParseStateLists(const TiXmlElement* element, const char* key, TStateLists& lists);

// The process-wide list of tools entries completed so far (objects and items lists add to it;
// rooms read it). Emptied at exit and by tests.
TToolsEntries& GetUsedToolsEntries();
void ClearUsedToolsEntries();
