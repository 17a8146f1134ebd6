/*
 * Turns the list-valued attribute texts of scene objects into records. SplitActionText cuts text
 * at one separator, and ParseGrouped applies it at ';' and then ',' and hands each item to a
 * one-item parser that splits at '.'. The tools parsers number their entries by position, and the
 * element readers choose the attribute text before parsing. Completed tools entries gather in one
 * process-wide list.
 */
#include "scene/TActionLists.h"

#include <cstdlib>

#include "app/XmlHelpers.h"

std::vector<std::string> SplitActionText(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // The loop also runs when start equals the size, so the text after the last separator is taken.
  // For "a;;b", "a" is kept, the empty piece between the two ';' is skipped, and then "b" is kept;
  // an empty text gives no pieces.
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

TActionTarget ParseActionTarget(const std::string& item) {
  TActionTarget target;
  std::vector<std::string> parts = SplitActionText(item, '.');
  // Zero parts, or four or more, leave all three fields empty.
  if (parts.size() == 1) {
    target.mName = parts[0];
  } else if (parts.size() == 2) {
    target.mFirst = parts[0];
    target.mName = parts[1];
  } else if (parts.size() == 3) {
    target.mFirst = parts[0];
    target.mSecond = parts[1];
    target.mName = parts[2];
  }
  return target;
}

// The leading whole number of a text (optional sign, then digits), 0 when there is none.
static int32_t LeadingInt(const std::string& text) {
  // strtol stops at the first non-digit: "12px" gives 12 and "abc" gives 0.
  return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

TFlagEntry ParseFlagEntry(const std::string& item) {
  TFlagEntry flag;
  std::vector<std::string> parts = SplitActionText(item, '.');
  if (parts.size() == 1) {
    flag.mName = parts[0];
  } else if (parts.size() == 2) {
    flag.mName = parts[0];
    int32_t value = LeadingInt(parts[1]);
    // A second part that reads as 0 is kept as text: "door.3" gives value 3, while "door.open" and
    // "door.0" give the text. With three parts the value is taken even when it is 0.
    if (value != 0)
      flag.mValue = value;
    else
      flag.mText = parts[1];
  } else if (parts.size() == 3) {
    flag.mName = parts[0];
    flag.mValue = LeadingInt(parts[1]);
    flag.mText = parts[2];
  }
  return flag;
}

TStateEntry ParseStateEntry(const std::string& item) {
  TStateEntry state;
  std::vector<std::string> parts = SplitActionText(item, '.');
  if (parts.size() == 2) {
    state.mName = parts[0];
    state.mValue = parts[1];
  }
  return state;
}

template <typename Record, typename Parse>
static std::vector<std::vector<Record>> ParseGrouped(const std::string& text, Parse parse) {
  std::vector<std::vector<Record>> lists;
  for (const std::string& group : SplitActionText(text, ';')) {
    std::vector<Record> records;
    // Each ';' group stays a list of its own, so group indices follow the order of clicks, tool
    // uses or events.
    for (const std::string& item : SplitActionText(group, ',')) records.push_back(parse(item));
    lists.push_back(std::move(records));
  }
  return lists;
}

TActionTargetLists ParseActionTargetText(const std::string& text) {
  return ParseGrouped<TActionTarget>(text, ParseActionTarget);
}

TNameLists ParseNameListText(const std::string& text) {
  return ParseGrouped<std::string>(text, [](const std::string& item) { return item; });
}

TFlagLists ParseFlagListText(const std::string& text) {
  return ParseGrouped<TFlagEntry>(text, ParseFlagEntry);
}

TStateLists ParseStateListText(const std::string& text) {
  return ParseGrouped<TStateEntry>(text, ParseStateEntry);
}

TToolsEntries ParseToolsText(const std::string& text, TObject* owner) {
  TToolsEntries entries;
  for (const std::string& piece : SplitActionText(text, ';')) {
    std::vector<std::string> parts = SplitActionText(piece, ',');
    // A piece made only of commas has no parts.
    if (parts.empty()) continue;
    int32_t mode = 0;
    // Mode stays 0 with one part: "key;lamp,false,hint" gives key with mode 0 and index 0, and
    // lamp with mode 1, text "hint" and index 1.
    if (parts.size() >= 2) {
      if (parts[1] == "true")
        mode = 0;
      else if (parts[1] == "false")
        mode = 1;
      else
        mode = 2;
    }
    // The index counts kept entries only, so a skipped piece takes no number.
    TToolsEntry entry(parts[0], mode, parts.size() >= 3 ? parts[2] : std::string(),
                      static_cast<int32_t>(entries.size()));
    entry.mOwner = owner;
    entries.push_back(entry);
  }
  return entries;
}

TToolsEntries ParseToolsAeText(const std::string& text) {
  TToolsEntries entries;
  for (const std::string& piece : SplitActionText(text, ';')) {
    std::vector<std::string> parts = SplitActionText(piece, ',');
    if (parts.size() != 2) continue;
    // Here "true" gives mode 1, the reverse of ParseToolsText, where "true" gives 0; no owner is
    // set.
    entries.emplace_back(parts[0], parts[1] == "true" ? 1 : 0, std::string(),
                         static_cast<int32_t>(entries.size()));
  }
  return entries;
}

// The long key's text, or the short key's when the long one is absent or empty.
static std::string ReadListText(const TiXmlElement* element, const char* longKey, const char* shortKey) {
  std::string text = XmlGetAttribute(element, longKey);
  if (text.empty() && shortKey != nullptr && shortKey[0] != '\0') text = XmlGetAttribute(element, shortKey);
  return text;
}

void ParseActionTargetLists(const TiXmlElement* element, const char* longKey, const char* shortKey,
                            TActionTargetLists& lists) {
  lists = ParseActionTargetText(ReadListText(element, longKey, shortKey));
}

void ParseNameLists(const TiXmlElement* element, const char* key, TNameLists& lists) {
  // An empty short key skips the fallback.
  lists = ParseNameListText(ReadListText(element, key, ""));
}

void ParseNameValueLists(const TiXmlElement* element, const char* key, TFlagLists& lists) {
  lists = ParseFlagListText(ReadListText(element, key, ""));
}

void ParseStateLists(const TiXmlElement* element, const char* key, TStateLists& lists) {
  lists = ParseStateListText(ReadListText(element, key, ""));
}

TToolsEntries& GetUsedToolsEntries() {
  // Created on the first call and kept until the program exits.
  static TToolsEntries used;
  return used;
}

void ClearUsedToolsEntries() { GetUsedToolsEntries().clear(); }
