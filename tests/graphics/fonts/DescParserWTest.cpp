/*
 * Tests the descriptor parser DescParserW through a subclass that records each command it receives
 * instead of acting on it. Input enters by ParseBytes, ParseFile, ExecuteCommand or SplitCommand.
 * The parser picks an encoding from a byte-order mark, splits the text into commands and tokens,
 * and hands each command to HandleCommand. Defines are stored by SetDefine and found by
 * ResolveList and the argument readers without regard to case. Further tests check error texts,
 * deep nesting, a budget on created values, random input, and a missing file being logged.
 */
#include "graphics/fonts/DescParserW.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Random.h"
#include "app/TextUtils.h"
#include "support/TestFolders.h"

namespace {

// A parser whose commands are recorded as text. "Define name value" stores a value the way
// fonts do (lists resolved); "Fail" fails.
class RecordingParser : public DescParserW {
 public:
  // False clears kSemicolonEndsCommand, so a semicolon is then an ordinary character and only the
  // end of the input ends a command.
  explicit RecordingParser(bool semicolons = true) { mOptions = semicolons ? kSemicolonEndsCommand : 0; }

  // The command is recorded before it is acted on, so a failing command still appears in
  // mCommands. The cast of item 0 relies on the parser rejecting a list as the command word, which
  // ExecuteRejectsAListAsCommandWord checks.
  bool HandleCommand(const ListDataElement& command) override {
    mCommands.push_back(ToString(command));
    mLines.push_back(GetCommandLine());
    const std::wstring& word = static_cast<const SingleDataElementW*>(command.mItems[0])->mText;
    if (word == L"Fail") return Error(L"failed on purpose");
    // Only a Define with exactly three items stores anything; any other shape is accepted and
    // ignored.
    if (word == L"Define" && command.mItems.size() == 3) {
      const DataElement& value = *command.mItems[2];
      // A single token is stored as written, quotes included, so a later GetString of its name
      // unquotes it: 'hello world' reads back as hello world.
      if (!value.IsList()) {
        SetDefine(static_cast<const SingleDataElementW*>(command.mItems[1])->mText, value.Duplicate());
        return true;
      }
      // The list is resolved into a fresh element, so names of earlier defines are replaced by
      // their values now. Only on success is it handed to SetDefine; the failure path deletes it
      // itself.
      ListDataElement* list = new ListDataElement();
      if (!ResolveList(static_cast<const ListDataElement&>(value), *list)) {
        delete list;
        return false;
      }
      SetDefine(static_cast<const SingleDataElementW*>(command.mItems[1])->mText, list);
    }
    return true;
  }

  // One entry per command, in order, as ToString renders it.
  std::vector<std::wstring> mCommands;
  // The line of each command's first character, parallel to mCommands.
  std::vector<int> mLines;
};

// Writes the FF FE little-endian mark, then the low 16 bits of each character, low byte first:
// U+0416 becomes 16 04.
std::string Utf16Le(const std::wstring& text) {
  std::string bytes = "\xFF\xFE";
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
  }
  return bytes;
}

// Writes the FE FF big-endian mark, then the high byte first: U+0416 becomes 04 16.
std::string Utf16Be(const std::wstring& text) {
  std::string bytes = "\xFE\xFF";
  for (wchar_t c : text) {
    bytes.push_back(static_cast<char>((c >> 8) & 0xFF));
    bytes.push_back(static_cast<char>(c & 0xFF));
  }
  return bytes;
}

// Splits one command and gives its items as text, or the error.
std::wstring Split(const std::wstring& text) {
  RecordingParser parser;
  ListDataElement list;
  size_t position = 0;
  // Scanning starts at position 0. A failure returns the parser's error text behind "error: " so
  // the cases can compare it as one string.
  if (!parser.SplitCommand(text, list, false, position)) return L"error: " + parser.GetLastError();
  return DescParserW::ToString(list);
}

}  // namespace

TEST(DescParserW, ChoosesTheEncodingFromTheFirstTwoBytes) {
  // U+00E9 fits in one byte but U+0416 does not, so both wide encodings must decode whole 16-bit
  // units.
  const std::wstring text = L"Cmd '\x00E9\x0416';";
  RecordingParser le, be, narrow;
  ASSERT_TRUE(le.ParseBytes(Utf16Le(text)));
  ASSERT_TRUE(be.ParseBytes(Utf16Be(text)));
  ASSERT_EQ(le.mCommands, std::vector<std::wstring>{L"(Cmd, '\x00E9\x0416')"});
  EXPECT_EQ(be.mCommands, le.mCommands);

  // Without a mark every byte is one character of the same code.
  ASSERT_TRUE(narrow.ParseBytes("De '\xE9';"));
  EXPECT_EQ(narrow.mCommands, std::vector<std::wstring>{L"(De, '\x00E9')"});
}

TEST(DescParserW, CommentsSemicolonsAndLineEnds) {
  struct Case {
    const char* input;
    std::vector<std::wstring> commands;
  };
  // Each input is parsed by a fresh parser, and the list is the commands expected, in order.
  const Case cases[] = {
      {"", {}},
      {"# only a comment\n;;  ;\n   # another\n", {}},
      {"A 1", {L"(A, 1)"}},  // the last command needs no semicolon
      {"Define X 1;   # the rest of the line is a comment\nB", {L"(Define, X, 1)", L"(B)"}},
      {"A x#y; B", {L"(A, x#y)", L"(B)"}},  // '#' inside a command is ordinary
      {"A 'x\r\ny'", {L"(A, 'x\ny')"}},     // carriage returns vanish even inside quotes
      {"A\n  # comment line inside a command\n  b;", {L"(A, b)"}},
      {"A 'x;y'; B \"p;q\"", {L"(A, 'x;y')", L"(B, \"p;q\")"}},
  };
  for (const Case& c : cases) {
    RecordingParser parser;
    EXPECT_TRUE(parser.ParseBytes(c.input)) << c.input;
    EXPECT_EQ(parser.mCommands, c.commands) << c.input;
  }
}

TEST(DescParserW, WithoutTheSemicolonOptionOnlyTheEndOfTheFileEndsACommand) {
  RecordingParser parser(false);
  // The semicolon stays inside the token "1;", and all four tokens form one command.
  ASSERT_TRUE(parser.ParseBytes("A 1; B 2"));
  EXPECT_EQ(parser.mCommands, std::vector<std::wstring>{L"(A, 1;, B, 2)"});
}

TEST(DescParserW, CommandLineIsTheLineOfTheFirstCharacter) {
  RecordingParser parser;
  ASSERT_TRUE(parser.ParseBytes("# head\n\nA 1;\n  B\n 2; C"));
  EXPECT_EQ(parser.mLines, (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(parser.GetCommandLine(), 0);
}

TEST(DescParserW, SplitsTokensListsAndQuotes) {
  struct Case {
    const wchar_t* input;
    const wchar_t* expected;
  };
  // A list start directly after a token fails, while a token directly after a list end is fine. A
  // backslash escapes the next character, and a trailing backslash is dropped.
  const Case cases[] = {
      {L"Cmd a(b)", L"error: Unexpected List Start"},
      {L"Cmd a (b)", L"(Cmd, a, (b))"},
      {L"Cmd (b)a", L"(Cmd, (b), a)"},
      {L"Cmd (a (b c)) d", L"(Cmd, (a, (b, c)), d)"},
      {L"Cmd (a", L"error: Unterminated List"},
      {L"Cmd a)", L"error: Unexpected List End"},
      {L"Cmd 'a", L"error: Unterminated Single Quotes"},
      {L"Cmd \"a", L"error: Unterminated Double Quotes"},
      {L"Cmd a,, \t b", L"(Cmd, a, b)"},
      {L"Cmd 'a b'", L"(Cmd, 'a b')"},
      {L"Cmd a\\ b", L"(Cmd, a b)"},
      {L"Cmd '(' \")\"", L"(Cmd, '(', \")\")"},
      {L"Cmd 'a\"b'", L"(Cmd, 'a\"b')"},
      {L"Cmd a\\", L"(Cmd, a)"},
      {L"Cmd 'a\\'b'", L"(Cmd, 'a'b')"},
  };
  for (const Case& c : cases) EXPECT_EQ(Split(c.input), c.expected) << c.input;
}

TEST(DescParserW, ExecuteRejectsAListAsCommandWord) {
  RecordingParser parser;
  // A list in the command word's place fails. Input of only separators makes no command at all, so
  // HandleCommand is never called.
  EXPECT_FALSE(parser.ExecuteCommand(L"(a) b"));
  EXPECT_EQ(parser.GetLastError(), L"Missing Command");
  EXPECT_TRUE(parser.ExecuteCommand(L" , "));
  EXPECT_TRUE(parser.mCommands.empty());
}

TEST(DescParserW, LiteralsAndUnquoting) {
  // By these cases a literal begins with a digit, '-', '+' or a quote; a leading underscore or an
  // empty string is not one.
  for (const wchar_t* literal : {L"1", L"-x", L"+", L"'a'", L"\"b\""})
    EXPECT_TRUE(DescParserW::IsLiteral(literal)) << literal;
  for (const wchar_t* word : {L"abc", L"_1", L""}) EXPECT_FALSE(DescParserW::IsLiteral(word)) << word;

  struct Case {
    const wchar_t* token;
    const wchar_t* text;
  };
  // In 'a'b' the lone inner quote is a run of one, which gives nothing, so the result is ab.
  const Case cases[] = {
      // A run of n quotes of the opening kind gives n - 1; the closing quote ends such a run.
      {L"'it''s'", L"it's"}, {L"\"say \"\"hi\"\"\"", L"say \"hi\"\""},
      {L"'a\"b'", L"a\"b"},  {L"plain", L"plain"},
      {L"''''", L"'''"},     {L"'a'b'", L"ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(DescParserW::Unquote(c.token), c.text) << c.token;
}

TEST(DescParserW, DefinesResolveWithoutRegardToCase) {
  RecordingParser parser;
  // Resolving a list inside the Define unquotes its tokens, so 'two' is stored as two.
  ASSERT_TRUE(parser.ParseBytes("Define Big (1 'two' (3));"));
  for (const char* token : {"big", "BIG", "Big"}) {
    ListDataElement source, target;
    source.mItems.push_back(new SingleDataElementW(StringToWide(token)));
    ASSERT_TRUE(parser.ResolveList(source, target));
    EXPECT_EQ(DescParserW::ToString(target), L"((1, two, (3)))");
  }
  // Literals are never looked up, even when a define of that name exists.
  parser.SetDefine(L"-5", new SingleDataElementW(L"x"));
  ListDataElement source, target;
  source.mItems.push_back(new SingleDataElementW(L"-5"));
  source.mItems.push_back(new SingleDataElementW(L"'q'"));
  ASSERT_TRUE(parser.ResolveList(source, target));
  EXPECT_EQ(DescParserW::ToString(target), L"(-5, q)");

  // The source still holds its two earlier items, and target is reused. The unknown bare name
  // fails the whole resolve with its name quoted in the error.
  source.mItems.push_back(new SingleDataElementW(L"nothing"));
  EXPECT_FALSE(parser.ResolveList(source, target));
  EXPECT_EQ(parser.GetLastError(), L"Unable to Dereference \"nothing\"");
}

TEST(DescParserW, ArgumentReaders) {
  RecordingParser parser;
  ASSERT_TRUE(
      parser.ParseBytes("Define Word 'hello world'; Define Nums (1 0x10 -3); Define Mixed (1 (2));"
                        "Define Floats (1.5 -.25)"));
  std::wstring text;
  // A quoted token is unquoted. A bare name of no define is kept as written. A name of a token
  // define gives that define's unquoted text, while a list define or a list argument fails.
  EXPECT_TRUE(parser.GetString(SingleDataElementW(L"'quoted text'"), text));
  EXPECT_EQ(text, L"quoted text");
  EXPECT_TRUE(parser.GetString(SingleDataElementW(L"bare"), text));
  EXPECT_EQ(text, L"bare");
  EXPECT_TRUE(parser.GetString(SingleDataElementW(L"word"), text));
  EXPECT_EQ(text, L"hello world");
  EXPECT_FALSE(parser.GetString(SingleDataElementW(L"Nums"), text));
  EXPECT_FALSE(parser.GetString(ListDataElement(), text));

  std::vector<std::wstring> strings;
  // GetStringList needs a list of tokens: a token define, an unknown name and a list holding a
  // nested list all fail.
  EXPECT_FALSE(parser.GetStringList(SingleDataElementW(L"word"), strings));  // a token define
  EXPECT_FALSE(parser.GetStringList(SingleDataElementW(L"none"), strings));
  EXPECT_EQ(parser.GetLastError(), L"Unable to Dereference \"none\"");
  EXPECT_FALSE(parser.GetStringList(SingleDataElementW(L"mixed"), strings));
  EXPECT_TRUE(strings.empty());

  std::vector<int32_t> ints;
  // Hex is read, so 0x10 gives 16.
  ASSERT_TRUE(parser.GetIntList(SingleDataElementW(L"nums"), ints));
  EXPECT_EQ(ints, (std::vector<int32_t>{1, 16, -3}));
  ListDataElement literal;
  literal.mItems.push_back(new SingleDataElementW(L"'7'"));
  literal.mItems.push_back(new SingleDataElementW(L"+8"));  // '+' is no number
  // ints held three values before this call, so the failed read leaves it empty.
  EXPECT_FALSE(parser.GetIntList(literal, ints));
  EXPECT_TRUE(ints.empty());

  std::vector<float> floats;
  ASSERT_TRUE(parser.GetFloatList(SingleDataElementW(L"floats"), floats));
  // A number may begin with a sign and a dot: -.25 gives -0.25.
  EXPECT_EQ(floats, (std::vector<float>{1.5f, -0.25f}));

  ListDataElement list;
  ASSERT_TRUE(parser.GetList(SingleDataElementW(L"MIXED"), list));
  EXPECT_EQ(DescParserW::ToString(list), L"(1, (2))");
  EXPECT_FALSE(parser.GetList(SingleDataElementW(L"word"), list));
}

TEST(DescParserW, UnitFFFFEndsTheCommandBeingCollected) {
  RecordingParser parser;
  // Unit U+FFFF ends the command being collected as a semicolon would, so A 1 and B 2 are two
  // commands.
  ASSERT_TRUE(parser.ParseBytes(Utf16Le(std::wstring(L"A 1") + L'\xFFFF' + L"B 2;")));
  EXPECT_EQ(parser.mCommands, (std::vector<std::wstring>{L"(A, 1)", L"(B, 2)"}));

  // Inside quotes too: the open quote then fails the first command.
  RecordingParser quoted;
  EXPECT_FALSE(quoted.ParseBytes(Utf16Le(std::wstring(L"A 'x") + L'\xFFFF' + L"y' B")));
  EXPECT_EQ(quoted.GetLastError(), L"Unterminated Single Quotes");
}

TEST(DescParserW, AFailingCommandStopsTheFile) {
  RecordingParser parser;
  // Fail is recorded as the second command and stops the file, so Define B never runs.
  EXPECT_FALSE(parser.ParseBytes("Define A 1; Fail; Define B 2;"));
  EXPECT_NE(parser.GetDefine(L"a"), nullptr);
  EXPECT_EQ(parser.GetDefine(L"b"), nullptr);
  EXPECT_EQ(parser.mCommands.size(), 2u);
}

TEST(DescParserW, RedefiningReplacesTheValue) {
  RecordingParser parser;
  // B copies A's list when B is defined, so redefining a (the same name as A) to 3 afterwards
  // leaves B with two copies of (1 2).
  ASSERT_TRUE(parser.ParseBytes("Define A (1 2); Define B (a a); Define a 3"));
  EXPECT_EQ(DescParserW::ToString(*parser.GetDefine(L"B")), L"((1, 2), (1, 2))");
  EXPECT_EQ(DescParserW::ToString(*parser.GetDefine(L"A")), L"3");
}

// Lists nest as deep as they are written, in a command or through defines that hold one
// another (no call stack is spent on a level); only what values a descriptor makes, its copies of
// defines and of long tokens included, is bounded by its budget.
TEST(DescParserW, DeepNestingParsesAndGrowthIsBounded) {
  // Depths from 33 to 5000 must all parse and render back exactly.
  for (size_t depth : {33u, 100u, 500u, 5000u}) {
    SCOPED_TRACE(depth);
    RecordingParser parser;
    const std::string text = "A " + std::string(depth, '(') + "x" + std::string(depth, ')') + " y";
    ASSERT_TRUE(parser.ParseBytes(text)) << WideToNarrow(parser.GetLastError());
    ASSERT_EQ(parser.mCommands.size(), 1u);
    EXPECT_EQ(parser.mCommands[0],
              L"(A, " + std::wstring(depth, L'(') + L"x" + std::wstring(depth, L')') + L", y)");
  }
  {
    RecordingParser parser;
    // 5000 unclosed list starts fail with the list error instead of exhausting any depth.
    EXPECT_FALSE(parser.ParseBytes("A " + std::string(5000, '(')));
    EXPECT_EQ(parser.GetLastError(), L"Unterminated List");
  }
  {
    // Each define holds the one before fifty levels deeper: 5,000 levels in all.
    RecordingParser parser;
    std::string text = "Define D0 1;";
    // D1 wraps 1 in 50 levels, and each further define wraps the one before in 50 more, so D100 is
    // 100 × 50 = 5000 levels deep.
    for (int i = 1; i <= 100; ++i)
      text += "Define D" + std::to_string(i) + " " + std::string(50, '(') + "D" + std::to_string(i - 1) +
              std::string(50, ')') + ";";
    text += "Show (D100)";
    ASSERT_TRUE(parser.ParseBytes(text)) << WideToNarrow(parser.GetLastError());
    const DataElement* last = parser.GetDefine(L"D100");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(DescParserW::ToString(*last), std::wstring(5000, L'(') + L"1" + std::wstring(5000, L')'));
  }
  {
    // Each define doubles the one before.
    RecordingParser parser;
    // D0 holds 2 values and each define doubles the one before, so D39 would hold 2^40. The budget
    // stops the file first.
    std::string text = "Define D0 (1 1);";
    for (int i = 1; i < 40; ++i) {
      const std::string prev = "D" + std::to_string(i - 1);
      text += "Define D" + std::to_string(i) + " (" + prev + " " + prev + ");";
    }
    EXPECT_FALSE(parser.ParseBytes(text));
    EXPECT_EQ(parser.GetLastError(), L"Descriptor Too Large");
  }
  {
    // A long token named again and again costs its characters at every copy.
    RecordingParser parser;
    // E would copy the 10,000-character token 5000 times, 50 million characters in all, and fails.
    // Eight copies, 80,000 characters, load.
    std::string text = "Define T '" + std::string(10000, 'x') + "'; Define E (";
    for (int i = 0; i < 5000; ++i) text += "T ";
    text += ")";
    EXPECT_FALSE(parser.ParseBytes(text));
    EXPECT_EQ(parser.GetLastError(), L"Descriptor Too Large");
    // A few copies are paid for.
    RecordingParser few;
    EXPECT_TRUE(few.ParseBytes("Define T '" + std::string(10000, 'x') + "'; Define E (T T T T T T T T)"));
  }
}

TEST(DescParserW, RandomBytesNeverCrash) {
  // A fixed seed makes every round repeat exactly. The alphabet holds the characters the parser
  // treats specially.
  SeedRand(7);
  const char alphabet[] = "()'\"\\;#, \n\r\tab1-";
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const int length = Rand() % 200;
    // sizeof minus one leaves out the string's terminating NUL.
    for (int i = 0; i < length; ++i) bytes.push_back(alphabet[Rand() % (sizeof(alphabet) - 1)]);
    // Every third round takes the UTF-16 path, where an odd byte count can leave a half unit.
    if (round % 3 == 0) bytes = "\xFF\xFE" + bytes;
    RecordingParser parser;
    // The result is ignored: this test only checks that parsing returns at all.
    parser.ParseBytes(bytes);
  }
}

// The fixture gives each test its own asset and user folders.
class DescParserWFile : public TestFolders {};

TEST_F(DescParserWFile, ReadsThroughTheFileLayerAndLogsAMissingFile) {
  WriteText("assets/fonts/a.txt", "A 1; B 2");
  RecordingParser parser;
  // A path is read under the assets folder: the file written as assets/fonts/a.txt is parsed as
  // fonts/a.txt.
  EXPECT_TRUE(parser.ParseFile("fonts/a.txt"));
  EXPECT_EQ(parser.mCommands.size(), 2u);

  RecordingParser missing;
  EXPECT_FALSE(missing.ParseFile("fonts/none.txt"));
  // A file that cannot be read fails the parse and adds a line naming it to log.txt in the user
  // folder.
  EXPECT_NE(ReadText(UserFolder() + "/log.txt").find("error load font file fonts/none.txt"),
            std::string::npos);
}
