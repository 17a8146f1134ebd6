/*
 * Reads the term spreadsheet into a map from lower-cased key to UTF-16 text and answers lookups
 * from it, giving back the key when a term is missing. Load walks Worksheet, Table and Row and
 * releases the shared XML document on every return. GetTermTable creates the table lazily; after a
 * permanent DeleteTermTable it hands out a static empty table instead.
 */
#include "app/TTermTable.h"

#include <tinyxml.h>

#include "app/TextUtils.h"
#include "app/Utf16.h"
#include "app/XmlHelpers.h"

namespace {

TTermTable* gTermTable = nullptr;
// Set by DeleteTermTable. A false argument clears it, so the next GetTermTable builds a fresh
// table.
bool gTermTableDeleted = false;

// A formatted cell keeps its text in runs: <ss:Data><Font>first</Font><Font>...</Font></ss:Data>.
std::string CellText(const TiXmlElement* cell) {
  // A plain Data with no text falls through to the formatted form. A cell with neither gives the
  // empty text.
  std::string text = XmlGetText(cell->FirstChildElement("Data"));
  if (!text.empty()) return text;
  const TiXmlElement* formatted = cell->FirstChildElement("ss:Data");
  return formatted ? XmlGetText(formatted->FirstChildElement("Font")) : std::string();
}

}  // namespace

bool TTermTable::Load(const std::string& fileName) {
  const TiXmlElement* root = LoadXmlDocument(fileName);
  const TiXmlElement* sheet = root ? root->FirstChildElement("Worksheet") : nullptr;
  const TiXmlElement* table = sheet ? sheet->FirstChildElement("Table") : nullptr;
  if (!table) {
    ReleaseXmlDocument();
    return false;
  }
  for (const TiXmlElement* row = table->FirstChildElement("Row"); row; row = row->NextSiblingElement("Row")) {
    const TiXmlElement* keyCell = row->FirstChildElement("Cell");
    if (!keyCell) continue;
    std::string key = XmlGetText(keyCell->FirstChildElement("Data"));
    if (key.empty()) continue;
    const TiXmlElement* textCell = keyCell->NextSiblingElement("Cell");
    if (!textCell) continue;
    std::string text = CellText(textCell);
    // A '#' in the sheet stands for a line break.
    for (char& c : text)
      if (c == '#') c = '\n';
    // Keys are folded before they are stored, so "Title" and "title" share one entry and the later
    // row wins. Load adds to whatever the map already holds.
    mTerms[ToLowerAscii(key)] = Utf8ToWide(text);
  }
  ReleaseXmlDocument();
  return true;
}

std::wstring TTermTable::GetTerm(const std::string& key) const {
  if (key.empty()) return std::wstring();
  std::map<std::string, std::wstring>::const_iterator it = mTerms.find(ToLowerAscii(key));
  return it != mTerms.end() ? it->second : StringToWide(key);
}

std::wstring TTermTable::GetTerm(const std::string& key, const std::vector<std::wstring>& parameters) const {
  std::wstring text = GetTerm(key);
  if (parameters.empty()) return text;
  static const std::wstring kPlaceholder = L"$$";
  std::wstring result;
  size_t next = 0;
  size_t start = 0;
  for (;;) {
    size_t found = text.find(kPlaceholder, start);
    if (found == std::wstring::npos) break;
    result.append(text, start, found - start);
    // Once past the last parameter the index stays at size - 1: with {a, b}, "$$-$$-$$" becomes
    // "a-b-b".
    result += parameters[next < parameters.size() ? next : parameters.size() - 1];
    ++next;
    start = found + kPlaceholder.size();
  }
  result.append(text, start, std::wstring::npos);
  return result;
}

std::string TTermTable::GetTermNarrow(const std::string& key) const {
  // This overload has no empty-key case. Load never stores an empty key, so an empty key comes
  // back as the empty string.
  std::map<std::string, std::wstring>::const_iterator it = mTerms.find(ToLowerAscii(key));
  return it != mTerms.end() ? ToNarrow(it->second) : key;
}

std::wstring TTermTable::ToWide(const std::string& text) const { return Utf8ToWide(text); }

std::string TTermTable::ToNarrow(const std::wstring& text) const { return WideToNarrow(text); }

TTermTable* GetTermTable() {
  if (gTermTable) return gTermTable;
  if (gTermTableDeleted) {
    // It is never loaded, so every lookup on it returns its key.
    static TTermTable sEmptyTable;
    return &sEmptyTable;
  }
  gTermTable = new TTermTable();
  return gTermTable;
}

void DeleteTermTable(bool permanently) {
  delete gTermTable;
  gTermTable = nullptr;
  gTermTableDeleted = permanently;
}

std::wstring Utf8ToWide(const std::string& text) { return Utf8ToUtf16(std::string(text.c_str())); }

std::string ToLowerAscii(const std::string& text) {
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}
