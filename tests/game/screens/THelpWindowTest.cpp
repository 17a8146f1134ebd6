// The help book: its page file, the page buttons on the sample book driven by clicks, and books
// without pages.
#include "game/screens/THelpWindow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ScreensTestKit.h"
#include "app/TFile.h"
#include "app/TRenderer.h"
#include "game/screens/THelpPage.h"
#include "graphics/TCadrImage.h"
#include "widgets/TMyButton.h"
#include "widgets/TSimpleTextImage.h"

namespace {

// Records what a help window tells its owner.
class HelpListener : public TFlyWindowListener {
 public:
  void OnFlyWindowClosed(TFlyWindow* window, int id, int result) override {
    (void)window;
    closed.push_back({id, result});
  }
  void OnFlyWindowButtonClick(int, TMyWindowContainer*, int buttonId, TMyButton*) override {
    buttonClicks.push_back(buttonId);
  }
  void OnFlyWindowStartClose(TFlyWindow*, int) override { ++startCloses; }
  std::vector<std::pair<int, int>> closed;
  int startCloses = 0;
  std::vector<int> buttonClicks;
};

class HelpWindowTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    Start();
  }
  THelpWindow* OpenHelp() { return Open(new THelpWindow(&mListener)); }
  static bool Shown(const TMyButton* button) { return button && button->mShown; }

  HelpListener mListener;
};

TEST_F(HelpWindowTest, PageItemsTakeTheirRectanglesOffsetsAndTerms) {
  WriteText(
      "assets/help.xml",
      "<book><page DX='5' DY='7'>"
      "<text rect='10.20.300.40' id='help_close' color='255.0.0.255' align='1' font='big' fontsize='12'/>"
      "<text x='1' y='2' w='30' h='4' id='no_such_key'/>"
      "<text rect='10.20.0.40' x='3' y='4' w='50' h='6' id='help_close'/>"
      "<image x='100' y='110' image='textures/help/cells'/>"
      "<cadrimage x='40' y='50' filename='textures/help/paintanim' frames='4' speed='0.5' cadrw='160'"
      " cadrh='160' tw='640' th='160'/>"
      "</page><page/></book>");
  std::vector<THelpPage*> pages;
  LoadHelpPages("help.xml", pages);
  ASSERT_EQ(pages.size(), 2u);
  const THelpPage& page = *pages[0];
  ASSERT_EQ(page.mTexts.size(), 3u);
  const THelpText& first = page.mTexts[0];
  EXPECT_EQ(first.x, 15);
  EXPECT_EQ(first.y, 27);
  EXPECT_EQ(first.w, 300);
  EXPECT_EQ(first.h, 40);
  EXPECT_EQ(first.text, L"Close");
  EXPECT_FLOAT_EQ(first.color.r, 1.0f);
  EXPECT_EQ(first.align, 1);
  EXPECT_EQ(first.font, "big");
  EXPECT_EQ(first.fontSize, 12);
  // Without "rect": the separate keys; a key that is no term shows itself; the font defaults.
  const THelpText& second = page.mTexts[1];
  EXPECT_EQ(second.x, 6);
  EXPECT_EQ(second.y, 9);
  EXPECT_EQ(second.w, 30);
  EXPECT_EQ(second.text, L"no_such_key");
  EXPECT_EQ(second.font, "default");
  EXPECT_FLOAT_EQ(second.color.a, 0.0f);
  // A "rect" of width 0 gives way to the separate keys.
  EXPECT_EQ(page.mTexts[2].x, 8);
  EXPECT_EQ(page.mTexts[2].w, 50);
  ASSERT_EQ(page.mImages.size(), 1u);
  EXPECT_EQ(page.mImages[0]->x, 105);
  EXPECT_EQ(page.mImages[0]->y, 117);
  EXPECT_GT(page.mImages[0]->image.GetWidth(), 0);
  ASSERT_EQ(page.mAnimations.size(), 1u);
  EXPECT_EQ(page.mAnimationPositions[0], std::make_pair(45, 57));
  EXPECT_TRUE(pages[1]->mTexts.empty());
  for (THelpPage* p : pages) delete p;
}

TEST_F(HelpWindowTest, PageButtonsTurnTheSampleBookAndShowOnlyWhereTheyLead) {
  THelpWindow* help = OpenHelp();
  ASSERT_NE(help->mPrevButton, nullptr);
  ASSERT_NE(help->mNextButton, nullptr);
  ASSERT_NE(help->mCloseButton, nullptr);
  const int count = static_cast<int>(help->mPages.size());
  ASSERT_GE(count, 3);
  EXPECT_EQ(help->mCurrent, 0);
  EXPECT_FALSE(Shown(help->mPrevButton));
  EXPECT_TRUE(Shown(help->mNextButton));

  for (int i = 1; i < count; ++i) {
    Click(help->mNextButton);
    EXPECT_EQ(help->mCurrent, i);
    EXPECT_TRUE(Shown(help->mPrevButton));
    EXPECT_EQ(Shown(help->mNextButton), i < count - 1);
  }
  // On the last page the next button is hidden and a click there reaches nothing.
  Click(help->mNextButton);
  EXPECT_EQ(help->mCurrent, count - 1);
  Click(help->mPrevButton);
  EXPECT_EQ(help->mCurrent, count - 2);
  EXPECT_TRUE(IsOpen(help)) << "the page buttons never close the book";

  Click(help->mCloseButton);
  Settle();
  EXPECT_FALSE(IsOpen(help));
  EXPECT_TRUE(mListener.buttonClicks.empty()) << "the owner hears only the close";
  ASSERT_EQ(mListener.closed.size(), 1u);
  EXPECT_EQ(mListener.closed[0].first, THelpWindow::kId);
}

// The page buttons turn pages while the book flies out; a second close does not start the
// flight over.
TEST_F(HelpWindowTest, PageButtonsTurnPagesWhileTheBookFliesOut) {
  THelpWindow* help = OpenHelp();
  ASSERT_GE(help->mPages.size(), 3u);
  QuickClick(help->mCloseButton);
  ASSERT_EQ(help->mState, TFlyWindow::kFlyingOut);
  EXPECT_EQ(mListener.startCloses, 1);
  QuickClick(help->mNextButton);
  EXPECT_EQ(help->mCurrent, 1);
  EXPECT_TRUE(Shown(help->mPrevButton));
  QuickClick(help->mNextButton);
  EXPECT_EQ(help->mCurrent, 2);
  QuickClick(help->mPrevButton);
  EXPECT_EQ(help->mCurrent, 1);
  QuickClick(help->mCloseButton);
  EXPECT_EQ(mListener.startCloses, 1);
  Settle();
  EXPECT_FALSE(IsOpen(help));
  EXPECT_EQ(mListener.closed.size(), 1u);
  EXPECT_TRUE(mListener.buttonClicks.empty());
}

TEST_F(HelpWindowTest, TurningToAPageRestartsItsAnimations) {
  THelpWindow* help = OpenHelp();
  ASSERT_FALSE(help->mPages.empty());
  ASSERT_FALSE(help->mPages[0]->mAnimations.empty()) << "the sample's first page has an animation";
  TCadrImage* animation = help->mPages[0]->mAnimations[0];
  EXPECT_TRUE(animation->mPlaying);
  const int before = animation->mCurrentFrame;
  Frames(32);  // a little longer than one frame's 0.5 s
  EXPECT_NE(animation->mCurrentFrame, before);
  Click(help->mNextButton);
  Click(help->mPrevButton);
  EXPECT_EQ(animation->mCurrentFrame, 0);
  EXPECT_LT(animation->mElapsed, 0.05f);
  EXPECT_TRUE(animation->mPlaying);
}

// A book without pages: nothing to draw, no page to turn to, and the book still closes.
TEST_F(HelpWindowTest, EmptyHelpBookDrawsNothingAndHidesThePageButtons) {
  const char* books[] = {nullptr, "<book/>", "<book><chapter/></book>", "not xml at all <<<"};
  for (const char* book : books) {
    SCOPED_TRACE(book ? book : "no file");
    RemoveFile("help.xml");
    if (book) WriteText("assets/help.xml", book);
    mListener.closed.clear();
    THelpWindow* help = OpenHelp();
    EXPECT_TRUE(help->mPages.empty());
    EXPECT_EQ(help->GetCurrentPage(), nullptr);
    EXPECT_FALSE(Shown(help->mPrevButton));
    EXPECT_FALSE(Shown(help->mNextButton));
    EXPECT_TRUE(Shown(help->mCloseButton));
    // Drawing, updating and the page ids find no page and do nothing.
    help->OnButtonClick(0, help, THelpWindow::kNextButton, help->mNextButton);
    help->OnButtonClick(0, help, THelpWindow::kPrevButton, help->mPrevButton);
    EXPECT_EQ(help->mCurrent, 0);
    Frames(5);
    Click(help->mCloseButton);
    Settle();
    EXPECT_FALSE(IsOpen(help));
    EXPECT_EQ(mListener.closed.size(), 1u);
  }
}

TEST_F(HelpWindowTest, ABookOfOnePageHidesBothPageButtons) {
  WriteText("assets/help.xml", "<book><page><text rect='10.10.100.30' id='help_close'/></page></book>");
  THelpWindow* help = OpenHelp();
  ASSERT_EQ(help->mPages.size(), 1u);
  EXPECT_FALSE(Shown(help->mPrevButton));
  EXPECT_FALSE(Shown(help->mNextButton));
}

}  // namespace

namespace {

// Each text of a page is wrapped in its own rectangle and centred in it from top to bottom: the
// ink the player sees lies inside the rectangle, its middle at the rectangle's middle, however
// tall the rectangle is and however many lines the text takes.
TEST_F(HelpWindowTest, PageTextsAreWrappedAndCentredInTheirOwnRectangles) {
  const struct {
    const char* rect;  // x.y.w.h from the book's top-left corner, on its left leaf
    const char* term;
    const char* font;
    int minLines;
  } cases[] = {
      {"60.60.390.480", "help_text2", "default", 5},   // a body in a rectangle far taller than it
      {"60.100.200.300", "help_text5", "default", 5},  // a narrow one: more lines
      {"60.300.390.50", "help_title1", "big", 1},      // a title in a rectangle about its height
      {"100.60.300.120", "help_text1", "default", 4},  // a body that nearly fills its rectangle
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " in " + c.rect);
    WriteText("assets/help.xml", std::string("<book><page><text rect='") + c.rect + "' id='" + c.term +
                                     "' color='255.0.0.255' align='-1' font='" + c.font +
                                     "'/></page></book>");
    THelpWindow* help = OpenHelp();
    Settle();
    ASSERT_EQ(help->mPages.size(), 1u);
    const THelpText& text = help->mPages[0]->mTexts[0];
    Windows()->Draw();
    SDL_Renderer* renderer = GetRenderer()->mRenderer;
    int width = 0, height = 0;
    ASSERT_EQ(SDL_GetRendererOutputSize(renderer, &width, &height), 0);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    ASSERT_EQ(SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4), 0);
    // The red ink on the cream leaf, searched a margin beyond the rectangle.
    const int left = PixelX(help->GetX() + text.x - 20), right = PixelX(help->GetX() + text.x + text.w + 20);
    const int top = PixelY(help->GetY() + text.y - 20), bottom = PixelY(help->GetY() + text.y + text.h + 20);
    int inkTop = height, inkBottom = -1, inkLeft = width, inkRight = -1, inkRows = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
      bool row = false;
      for (int x = std::max(left, 0); x < std::min(right, width); ++x) {
        const uint8_t* p =
            &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
        if (p[0] < 160 || p[1] > 110 || p[2] > 110) continue;
        row = true;
        inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
        inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
      }
      inkRows += row ? 1 : 0;
    }
    ASSERT_GT(inkRows, 0) << "no text drawn";
    EXPECT_GE(inkLeft, PixelX(help->GetX() + text.x) - 1);
    EXPECT_LE(inkRight, PixelX(help->GetX() + text.x + text.w));
    EXPECT_GE(inkTop, PixelY(help->GetY() + text.y) - 1);
    EXPECT_LE(inkBottom, PixelY(help->GetY() + text.y + text.h));
    // Lines of the default font are 24 high: the ink spans at least the lines it must wrap to.
    EXPECT_GE(inkBottom - inkTop, (c.minLines - 1) * PixelY(24) - PixelY(0));
    const float rectMiddle = (PixelY(help->GetY() + text.y) + PixelY(help->GetY() + text.y + text.h)) * 0.5f;
    EXPECT_NEAR((inkTop + inkBottom) * 0.5f, rectMiddle, PixelY(6) - PixelY(0));
    help->Close(0);
    Settle();
  }
}

}  // namespace
