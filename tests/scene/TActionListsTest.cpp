/*
 * Checks the text parsers for action lists. Dotted items become target, flag or state records,
 * commas split items, and semicolons split groups. The tools parsers also get an owner and a mode
 * for each entry. Each test compares a parser's result with records built by hand.
 */
#include "scene/TActionLists.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "scene/TObject.h"

namespace {

// Builds the expected target from its three parts, so each case fits on one line.
TActionTarget T(const std::string& first, const std::string& second, const std::string& name) {
  TActionTarget t;
  t.mFirst = first;
  t.mSecond = second;
  t.mName = name;
  return t;
}

// One part fills only mName, two fill mFirst and mName, and three fill all three. Four parts give
// an empty record. Empty parts between dots are not counted, so "hall..door" reads as two parts.
TEST(TActionListsTest, TargetItemsByPartCount) {
  struct Case {
    const char* item;
    TActionTarget want;
  } cases[] = {
      {"door", T("", "", "door")},
      {"hall.door", T("hall", "", "door")},
      {"hall.box.door", T("hall", "box", "door")},
      {"a.b.c.d", T("", "", "")},
      {"hall..door", T("hall", "", "door")},  // empty parts are dropped
      {".", T("", "", "")},                   // an item made only of dots is an empty record
      {"...", T("", "", "")},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseActionTarget(c.item), c.want) << c.item;
}

TEST(TActionListsTest, GroupsDropEmptyPiecesAndLongKeyWins) {
  TiXmlDocument doc;
  // The empty long "unlockafterclick" leaves the short "uac" to be read, while the non-empty
  // "lockafterclick" is read instead of "lac". The empty piece between ";;" gives no group.
  doc.Parse("<object uac='hall.door;;lamp' unlockafterclick='' lac='gate' lockafterclick='door'/>");
  TActionTargetLists unlock, lock;
  ParseActionTargetLists(doc.RootElement(), "unlockafterclick", "uac", unlock);
  ParseActionTargetLists(doc.RootElement(), "lockafterclick", "lac", lock);
  ASSERT_EQ(unlock.size(), 2u);
  EXPECT_EQ(unlock[0], TActionGroup{T("hall", "", "door")});
  EXPECT_EQ(unlock[1], TActionGroup{T("", "", "lamp")});
  ASSERT_EQ(lock.size(), 1u);
  EXPECT_EQ(lock[0], TActionGroup{T("", "", "door")});

  TActionTargetLists none = ParseActionTargetText("");
  EXPECT_TRUE(none.empty());
  // "," is a piece of its own: a group without items.
  TActionTargetLists commaOnly = ParseActionTargetText(";;,;");
  ASSERT_EQ(commaOnly.size(), 1u);
  EXPECT_TRUE(commaOnly[0].empty());
}

// "key1.5" puts 5 in mValue, while "key1.0" keeps "0" as text with mValue 0. A third part always
// goes to mText.
TEST(TActionListsTest, FlagAndStateRecords) {
  struct Case {
    const char* item;
    const char* name;
    int value;
    const char* text;
  } flags[] = {
      {"key1", "key1", 0, ""},    {"key1.5", "key1", 5, ""},          {"key1.open", "key1", 0, "open"},
      {"key1.0", "key1", 0, "0"}, {"key1.2.note", "key1", 2, "note"}, {"a.b.c.d", "", 0, ""},
      {".", "", 0, ""},           {"key1.-3", "key1", -3, ""},
  };
  for (const Case& c : flags) {
    TFlagEntry f = ParseFlagEntry(c.item);
    EXPECT_EQ(f.mName, c.name) << c.item;
    EXPECT_EQ(f.mValue, c.value) << c.item;
    EXPECT_EQ(f.mText, c.text) << c.item;
  }
  // Within the first group, "lamp" has no value part and comes back as a default entry. ".." also
  // gives a default entry in a group of its own.
  TStateLists states = ParseStateListText("door.open,lamp;..");
  ASSERT_EQ(states.size(), 2u);
  ASSERT_EQ(states[0].size(), 2u);
  EXPECT_EQ(states[0][0].mName, "door");
  EXPECT_EQ(states[0][0].mValue, "open");
  EXPECT_EQ(states[0][1], TStateEntry{});
  EXPECT_EQ(states[1][0], TStateEntry{});

  TNameLists tasks = ParseNameListText("a,b;;c");
  ASSERT_EQ(tasks.size(), 2u);
  EXPECT_EQ(tasks[0], (TNameGroup{"a", "b"}));
  EXPECT_EQ(tasks[1], (TNameGroup{"c"}));
}

TEST(TActionListsTest, ToolsEntriesAndTheirModes) {
  TObject owner;
  // The empty piece between ";;" is dropped, which leaves four entries. Going by the expectations,
  // "false" as the second part gives mode 1, three parts give mode 2 with the third as mText, and
  // "true" or no second part gives mode 0.
  TToolsEntries tools = ParseToolsText("key;hammer,false;saw,x,cut;;lamp,true", &owner);
  ASSERT_EQ(tools.size(), 4u);
  EXPECT_EQ(tools[0].mToolName, "key");
  EXPECT_EQ(tools[0].mMode, 0);
  EXPECT_EQ(tools[1].mToolName, "hammer");
  EXPECT_EQ(tools[1].mMode, 1);
  EXPECT_EQ(tools[2].mMode, 2);
  EXPECT_EQ(tools[2].mText, "cut");
  EXPECT_EQ(tools[3].mMode, 0);
  for (const TToolsEntry& e : tools) {
    EXPECT_EQ(e.mOwner, &owner);
    EXPECT_FALSE(e.mDone);
  }

  // Here only two-part items are kept: "true" gives mode 1 and any other word gives mode 0. With
  // no owner passed, mOwner stays null.
  TToolsEntries ae = ParseToolsAeText("key,true;saw;lamp,no;a,b,c");
  ASSERT_EQ(ae.size(), 2u);
  EXPECT_EQ(ae[0].mToolName, "key");
  EXPECT_EQ(ae[0].mMode, 1);
  EXPECT_EQ(ae[1].mToolName, "lamp");
  EXPECT_EQ(ae[1].mMode, 0);
  EXPECT_EQ(ae[0].mOwner, nullptr);
}

}  // namespace
