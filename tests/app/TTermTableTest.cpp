/*
 * Tests the term table, which loads key and text pairs from a spreadsheet XML workbook in the
 * assets folder. Lookups are by key, with $$ placeholders filled from parameters. Helpers build
 * the workbook text row by row, and the fixture writes it to assets/termins.xml before loading, so
 * each test controls the file's rows exactly. Other tests cover load failures, the global table
 * and the UTF-8 to wide conversions the table uses.
 */
#include "app/TTermTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/TestFolders.h"

namespace {

// Wraps cells into one row, one line of text per row.
std::string Row(const std::string& cells) { return "<Row>" + cells + "</Row>\n"; }
// Makes a plain string cell in the form the loader reads its text from.
std::string Cell(const std::string& data) {
  return "<Cell><Data ss:Type=\"String\">" + data + "</Data></Cell>";
}

// Wraps the rows in the one worksheet and table the loader requires. A file missing either one
// fails to load, as tested below.
std::string Workbook(const std::string& rows) {
  return "<?xml version=\"1.0\"?>\n"
         "<Workbook>\n"
         "<Worksheet ss:Name=\"Terms\"><Table>\n" +
         rows + "</Table></Worksheet></Workbook>\n";
}

class TermTable : public TestFolders {
 protected:
  // Writes the rows as the whole asset file and reports whether Load succeeded.
  bool LoadRows(const std::string& rows) {
    WriteText("assets/termins.xml", Workbook(rows));
    return mTable.Load("termins.xml");
  }
  TTermTable mTable;
};

TEST_F(TermTable, KeysAreFoundInAnyAsciiCase) {
  ASSERT_TRUE(LoadRows(Row(Cell("GameName") + Cell("Vendira"))));
  for (const char* key : {"GameName", "gamename", "GAMENAME", "gAmEnAmE"})
    EXPECT_EQ(mTable.GetTerm(key), L"Vendira");
  EXPECT_EQ(mTable.GetTermNarrow("GAMEname"), "Vendira");
}

TEST_F(TermTable, OnlyAsciiCapitalsAreFolded) {
  ASSERT_TRUE(LoadRows(Row(Cell("\xC3\x84rger") + Cell("trouble"))));  // "Ärger"
  // The ASCII tail is folded while the non-ASCII bytes stay as they are, so the capital's
  // upper-cased key still matches.
  EXPECT_EQ(mTable.GetTerm("\xC3\x84RGER"), L"trouble");
  // The small letter is a different key, and comes back byte by byte.
  EXPECT_EQ(mTable.GetTerm("\xC3\xA4rger"), std::wstring(L"\u00C3\u00A4rger"));
}

TEST_F(TermTable, MissingKeysStandForThemselves) {
  ASSERT_TRUE(LoadRows(Row(Cell("a") + Cell("b"))));
  // A missing key comes back as itself in both forms, and the empty key comes back as the empty
  // text.
  EXPECT_EQ(mTable.GetTerm("Play_Button"), L"Play_Button");
  EXPECT_EQ(mTable.GetTermNarrow("Play_Button"), "Play_Button");
  EXPECT_EQ(mTable.GetTerm(""), L"");
  EXPECT_EQ(mTable.GetTermNarrow(""), "");
}

TEST_F(TermTable, RowRules) {
  // The key is in the first cell and the text in the second, and '#' becomes a line break. A later
  // row with the same key in any case replaces the earlier one. Rows with one cell, an empty key
  // or an empty first cell are not stored. Of these eleven rows, seven keys remain: lines, twice,
  // runs, plain, empty, three and utf.
  ASSERT_TRUE(LoadRows(Row(Cell("lines") + Cell("first#second")) + Row(Cell("Twice") + Cell("old")) +
                       Row(Cell("twice") + Cell("new")) + Row(Cell("single")) +
                       Row("<Cell><Data>runs</Data></Cell><Cell><Data></Data><ss:Data><Font>A</Font>"
                           "<Font>B</Font></ss:Data></Cell>") +
                       Row("<Cell><Data>plain</Data></Cell><Cell><Data>kept</Data><ss:Data><Font>no</Font>"
                           "</ss:Data></Cell>") +
                       Row(Cell("empty") + "<Cell/>") + Row(Cell("") + Cell("nokey")) +
                       Row("<Cell/>" + Cell("late") + Cell("x")) +
                       Row(Cell("three") + Cell("one") + Cell("two")) +
                       Row(Cell("utf") + Cell("Gr\xC3\xBC\xC3\x9F \xF0\x9F\x8E\xA8"))));
  EXPECT_EQ(mTable.GetTerm("lines"), L"first\nsecond");
  EXPECT_EQ(mTable.GetTerm("TWICE"), L"new");
  EXPECT_EQ(mTable.GetTerm("single"), L"single");  // a row with one cell is skipped
  EXPECT_EQ(mTable.GetTerm("runs"), L"A");         // the first run of a formatted cell
  // When the plain Data has text, it wins over the formatted runs.
  EXPECT_EQ(mTable.GetTerm("plain"), L"kept");
  EXPECT_EQ(mTable.GetTerm("empty"), L"");     // an empty text is stored too
  EXPECT_EQ(mTable.GetTerm("late"), L"late");  // the key must be in the first written cell
  // Cells after the second are ignored.
  EXPECT_EQ(mTable.GetTerm("three"), L"one");
  // A character outside the basic plane comes back as two 16-bit units, so the wide text here is
  // UTF-16.
  EXPECT_EQ(mTable.GetTerm("utf"), std::wstring(L"Gr\u00FC\u00DF ") + wchar_t(0xD83C) + wchar_t(0xDFA8));
  EXPECT_EQ(mTable.GetTermCount(), 7u);
}

TEST_F(TermTable, ParametersFillPlaceholdersInOrder) {
  ASSERT_TRUE(LoadRows(Row(Cell("star_time") + Cell("Finish in $$!")) + Row(Cell("pair") + Cell("$$ of $$")) +
                       Row(Cell("none") + Cell("no place"))));
  EXPECT_EQ(mTable.GetTerm("star_time", {L"5 : 00"}), L"Finish in 5 : 00!");
  EXPECT_EQ(mTable.GetTerm("pair", {L"3", L"7"}), L"3 of 7");
  // With fewer parameters than placeholders, the last parameter fills the rest. With none, the
  // placeholders stay, and extra parameters are dropped.
  EXPECT_EQ(mTable.GetTerm("pair", {L"x"}), L"x of x");
  EXPECT_EQ(mTable.GetTerm("pair", {L"$$", L"b"}), L"$$ of b");  // parameters are not searched
  EXPECT_EQ(mTable.GetTerm("pair", {}), L"$$ of $$");
  EXPECT_EQ(mTable.GetTerm("none", {L"1", L"2"}), L"no place");
}

TEST_F(TermTable, MissingOrBrokenFileLeavesTheTableEmpty) {
  // With no file, the log gets two lines: one carrying the reader's error and one from the table
  // itself.
  EXPECT_FALSE(mTable.Load("termins.xml"));
  EXPECT_EQ(mTable.GetTerm("GameName"), L"GameName");
  EXPECT_EQ(ReadText(UserFolder() + "/log.txt"),
            "File not found termins.xml error=Failed to open file line = 0\nFile not found termins.xml \n");

  // An unclosed document, a workbook without a Worksheet and a worksheet without a Table all fail
  // to load.
  WriteText("assets/termins.xml", "<Workbook><Worksheet><Table><Row>");
  EXPECT_FALSE(mTable.Load("termins.xml"));
  WriteText("assets/termins.xml",
            "<Workbook><Table><Row><Cell><Data>a</Data></Cell></Row></Table></Workbook>");
  EXPECT_FALSE(mTable.Load("termins.xml"));  // no Worksheet
  WriteText("assets/termins.xml", "<Workbook><Worksheet/></Workbook>");
  EXPECT_FALSE(mTable.Load("termins.xml"));  // no Table
  // Nothing is left in the table after the failed loads.
  EXPECT_EQ(mTable.GetTermCount(), 0u);
}

TEST_F(TermTable, ShippedFileNamesTheGame) {
  // Reads the shipped asset through the source-folder environment variable, which must be set for
  // this test.
  const char* source = std::getenv("VENDIRA_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  WriteText("assets/termins.xml", ReadFileBytes(std::string(source) + "/assets/termins.xml"));
  ASSERT_TRUE(mTable.Load("termins.xml"));
  EXPECT_EQ(mTable.GetTermNarrow("GameName"), "Vendira");
  // The shipped star_time text must keep a placeholder for its time parameter.
  EXPECT_NE(mTable.GetTerm("star_time").find(L"$$"), std::wstring::npos);
}

TEST_F(TermTable, GlobalTableOutlivesShutdownAsAnEmptyOne) {
  // The global table is made on first use, and the same pointer is returned afterwards.
  TTermTable* table = GetTermTable();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(GetTermTable(), table);
  DeleteTermTable();
  // After deletion GetTermTable still gives a usable empty table, so late callers get their keys
  // back unchanged.
  TTermTable* late = GetTermTable();
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(late->GetTerm("GameName"), L"GameName");
  DeleteTermTable(false);
}

TEST(TermTableText, ConversionsAreUtf8) {
  TTermTable table;
  EXPECT_EQ(table.ToWide("Gr\xC3\xBC\xC3\x9F"), L"Gr\u00FC\u00DF");
  EXPECT_EQ(table.ToWide(""), L"");
  EXPECT_EQ(table.ToNarrow(L"Gr\u00FC\u00DF"), "Gr\xC3\xBC\xC3\x9F");
  // A pair converts to its one character; half of a pair converts to nothing at all.
  const std::wstring pair = {L'a', static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
  EXPECT_EQ(table.ToNarrow(pair), "a\xF0\x9F\x98\x80");
  EXPECT_EQ(table.ToNarrow(pair.substr(0, 2)), "");
  EXPECT_EQ(table.ToNarrow(std::wstring{L'a', static_cast<wchar_t>(0xDE00)}), "");
  std::string longText(30000, 'a');  // far past any fixed conversion buffer
  EXPECT_EQ(Utf8ToWide(longText).size(), 30000u);
  // Conversion stops at an embedded zero byte.
  EXPECT_EQ(Utf8ToWide(std::string("ab\0cd", 5)), L"ab");
  // Only ASCII capitals are lowered, and the non-ASCII bytes pass through untouched.
  EXPECT_EQ(ToLowerAscii("AbC\xC3\x84"), "abc\xC3\x84");
}

}  // namespace
