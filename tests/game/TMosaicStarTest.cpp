#include "game/TMosaicStar.h"

#include <gtest/gtest.h>

#include "app/TTermTable.h"
#include "support/TestFolders.h"

namespace {

StarContext Context(int hints, int mistakes, float used, float total) {
  StarContext context;
  context.mHintsUsed = hints;
  context.mMistakes = mistakes;
  context.mTimeUsed = used;
  context.mTotalTime = total;
  return context;
}

struct StarCase {
  const char* key;
  StarContext context;
  bool achieved;
};

TEST(TMosaicStarTest, RulesJudgeTheirResults) {
  RegisterStarRules();
  const StarCase cases[] = {
      {"complete", Context(99, 99, 999, 1), true},
      {"0hint", Context(0, 0, 0, 0), true},
      {"0hint", Context(1, 0, 0, 0), false},
      {"1hint", Context(1, 0, 0, 0), true},
      {"2hint", Context(2, 0, 0, 0), true},
      {"2hint", Context(3, 0, 0, 0), false},
      // Three to six hints allow one fewer than their number.
      {"3hint", Context(2, 0, 0, 0), true},
      {"3hint", Context(3, 0, 0, 0), false},
      {"6hint", Context(5, 0, 0, 0), true},
      {"6hint", Context(6, 0, 0, 0), false},
      {"0error", Context(0, 0, 0, 0), true},
      {"0error", Context(0, 1, 0, 0), false},
      // A count below zero (a progress file's, counted on) is no count of none; it is within the
      // others' allowance.
      {"0error", Context(0, -2, 0, 0), false},
      {"1error", Context(0, -2, 0, 0), true},
      {"4error", Context(0, INT32_MIN, 0, 0), true},
      {"3error", Context(0, 3, 0, 0), true},
      {"4error", Context(0, 4, 0, 0), true},
      {"4error", Context(0, 5, 0, 0), false},
      // No rule allows five mistakes: "5error" is the four-mistake rule.
      {"5error", Context(0, 4, 0, 0), true},
      {"5error", Context(0, 5, 0, 0), false},
      {"90time", Context(0, 0, 270, 300), true},
      {"90time", Context(0, 0, 271, 300), false},
      {"75time", Context(0, 0, 225, 300), true},
      {"75time", Context(0, 0, 226, 300), false},
      {"80time", Context(0, 0, 0, 1), true},
      // Without a total time no share can be judged.
      {"85time", Context(0, 0, 0, 0), false},
      {"85time", Context(0, 0, 5, 0), false},
      // A negative total (a negative time per cell) gives a share below 0, within every rule.
      {"90time", Context(0, 0, 0, -300), true},
      {"75time", Context(0, 0, 100, -300), true},
  };
  for (const StarCase& c : cases) {
    TMosaicStar* rule = FindStarRule(c.key);
    ASSERT_NE(rule, nullptr) << c.key;
    EXPECT_EQ(rule->IsAchieved(c.context), c.achieved)
        << c.key << " hints " << c.context.mHintsUsed << " mistakes " << c.context.mMistakes << " time "
        << c.context.mTimeUsed << "/" << c.context.mTotalTime;
  }
}

TEST(TMosaicStarTest, LookupIsExactAndRegistrationHappensOnce) {
  RegisterStarRules();
  RegisterStarRules();
  EXPECT_EQ(FindStarRule("Complete"), nullptr);
  EXPECT_EQ(FindStarRule("7hint"), nullptr);
  EXPECT_EQ(FindStarRule(""), nullptr);
  ASSERT_NE(FindStarRule("complete"), nullptr);
  EXPECT_EQ(FindStarRule("complete")->mKey, "complete");
  EXPECT_NE(FindStarRule("4error"), FindStarRule("5error"));
}

TEST(TMosaicStarTest, TimeTextShowsMinutesAndTwoDigitSecondsAndHoursWhenThereAreAny) {
  EXPECT_EQ(FormatStarTime(300.0f), "5 : 00");
  EXPECT_EQ(FormatStarTime(125.9f), "2 : 05");
  EXPECT_EQ(FormatStarTime(3725.0f), "1 : 02 : 05");
  EXPECT_EQ(FormatStarTime(59.0f), "0 : 59");
  EXPECT_EQ(FormatStarTime(-5.0f), "0 : 00");
  EXPECT_EQ(FormatStarTime(1e30f), FormatStarTime(2147483647.0f));
}

TEST(TMosaicStarTest, TextsComeFromTheTermTable) {
  RegisterStarRules();
  StarContext context = Context(0, 5, 0, 300);
  // A missing term gives its key; "5error" shows the four-mistake text.
  EXPECT_EQ(FindStarRule("5error")->GetText(context), L"star_4error");
  EXPECT_EQ(FindStarRule("3hint")->GetText(context), L"star_3hint");
  EXPECT_EQ(FindStarRule("complete")->GetText(context), L"star_completelevel");
}
class StarTextTest : public TestFolders {
 protected:
  void TearDown() override {
    DeleteTermTable(false);
    TestFolders::TearDown();
  }
};

// Every time rule names the whole time allowed, whatever share of it the rule asks for, with
// hours when there are any.
TEST_F(StarTextTest, TimeTextPutsTheTotalTimeInEveryPlaceholder) {
  WriteText("assets/termins.xml",
            "<?xml version=\"1.0\"?><Workbook xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"
            "<Worksheet><Table>"
            "<Row><Cell><Data>star_time</Data></Cell><Cell><Data>In $$ (or $$)</Data></Cell></Row>"
            "<Row><Cell><Data>star_4error</Data></Cell><Cell><Data>Four</Data></Cell></Row>"
            "</Table></Worksheet></Workbook>");
  ASSERT_TRUE(GetTermTable()->Load("termins.xml"));
  RegisterStarRules();
  EXPECT_EQ(FindStarRule("90time")->GetText(Context(0, 0, 100, 320)), L"In 5 : 20 (or 5 : 20)");
  EXPECT_EQ(FindStarRule("75time")->GetText(Context(0, 0, 0, 3725)), L"In 1 : 02 : 05 (or 1 : 02 : 05)");
  EXPECT_EQ(FindStarRule("85time")->GetText(Context(0, 0, 0, 6400.5f)), L"In 1 : 46 : 40 (or 1 : 46 : 40)");
  EXPECT_EQ(FindStarRule("80time")->GetText(Context(0, 0, 0, 125.9f)), L"In 2 : 05 (or 2 : 05)");
  EXPECT_EQ(FindStarRule("5error")->GetText(Context(0, 0, 0, 0)), L"Four");
}

}  // namespace
