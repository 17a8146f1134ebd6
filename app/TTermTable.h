// TTermTable: the game's localised texts, a map from a term key to a wide (UTF-16) text, read
// once at start-up from the spreadsheet file "termins.xml" (XML Spreadsheet 2003: Workbook,
// Worksheet, Table, one Row per term with the key in its first Cell and the text in the next).
// A key that is not in the table stands for itself, so a missing or incomplete file leaves the
// game playable with its keys shown as texts.
#pragma once

#include <map>
#include <string>
#include <vector>

class TTermTable {
 public:
  // Reads the file (through the file layer, so from "assets/"). False when it cannot be read
  // or has no Worksheet or Table; rows without a key or a text cell are skipped.
  bool Load(const std::string& fileName);

  // The text of the key, looked up with ASCII capitals made small; a missing key gives the key
  // itself (each byte one UTF-16 unit), the empty key the empty text.
  std::wstring GetTerm(const std::string& key) const;
  // The same, with the caller's parameters put in: the placeholders "$$" of the text are
  // filled in order, the first with the first parameter, the second with the second, and so
  // on; once the parameters run out every further "$$" takes the last one (so a single
  // parameter fills every "$$", as the "star_time" text needs). Parameters are not searched
  // for placeholders themselves. No parameters leave the text as it is.
  std::wstring GetTerm(const std::string& key, const std::vector<std::wstring>& parameters) const;
  // The text as UTF-8; a missing key gives the key itself.
  std::string GetTermNarrow(const std::string& key) const;

  // Narrow text is UTF-8 throughout the program.
  std::wstring ToWide(const std::string& text) const;
  std::string ToNarrow(const std::wstring& text) const;

  size_t GetTermCount() const { return mTerms.size(); }

 private:
  std::map<std::string, std::wstring> mTerms;  // lower-cased key -> text
};

// The single table, created empty on first use. Once DeleteTermTable has run (at shutdown) it
// answers with an empty table that is never deleted, so a late lookup still gives the key.
TTermTable* GetTermTable();
// Tests pass permanently = false to start afresh later.
void DeleteTermTable(bool permanently = true);

// UTF-8 to UTF-16 up to the text's first zero byte; the whole text, however long.
std::wstring Utf8ToWide(const std::string& text);
// ASCII capitals A to Z made small; every other byte unchanged.
std::string ToLowerAscii(const std::string& text);
