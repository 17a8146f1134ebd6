// Name slots of the player selection window: their "textselectuser" descriptions and styles,
// and what a slot draws (background while picked, outline) on a software renderer.
#include "game/screens/TSimpleTextSelected.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>

#include "game/screens/TUITextSelected.h"
#include "support/GraphicsTest.h"

namespace {

// The cleared target colour and the two colours a slot may draw, as pixel values.
const TestRgba kBlack{0, 0, 0, 255};
const TestRgba kRed{255, 0, 0, 255};
const TestRgba kBlue{0, 0, 255, 255};

// Load parses an XML description into the holder; Box looks up a parsed description by object
// name.
class SelectedTextTest : public GraphicsTest {
 protected:
  void Load(const char* xml) {
    TiXmlDocument document;
    document.Parse(xml);
    mHolder.Load(document.RootElement());
  }
  TUITextSelected* Box(const char* name) { return dynamic_cast<TUITextSelected*>(mHolder.FindBox(name)); }
  // A slot at (10, 10), 40 x 20, with the colours given (no text: only its own drawing shows).
  std::unique_ptr<TSimpleTextSelected> Slot(TFloatColor back, TFloatColor frame) {
    // The slot stands alone, outside any window tree, so only its own Draw is exercised.
    auto slot = std::make_unique<TSimpleTextSelected>();
    slot->SetRect(10, 10, 40, 20);
    slot->mBackColor = back;
    slot->mFrameColor = frame;
    return slot;
  }

  // A holder that knows the textselectuser type, on top of the types every holder makes.
  TUIInfoHolderSelectUser mHolder;
};

TEST_F(SelectedTextTest, NameSlotDescriptionsTakeTheirStylesColours) {
  Load(
      "<ui><style name='slot' type='textselectuser' font='big' color='10.20.30.255' backcolor='255.0.0.255'"
      " framecolor='0.0.255.255' overcolor='1.2.3.255'/>"
      "<style name='plain' type='text' font='default' color='9.9.9.255'/>"
      "<object name='a' type='textselectuser' style='slot' rect='1.2.300.40' overcolor='200.200.200.255'"
      " selectedcolor='5.5.5.255'/>"
      "<object name='b' type='textselectuser' rect='1.2.300.40'/>"
      "<object name='c' type='textselectuser' style='plain' rect='1.2.300.40' "
      "backcolor='255.0.0.255'/></ui>");
  TUITextSelected* a = Box("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->mKind, kBoxSelectedText);
  // Object a takes its font from style slot.
  EXPECT_EQ(a->mFont, "big");
  // A colour the style sets wins over the object's own; one it leaves unset keeps the object's.
  EXPECT_NEAR(a->mColors.over.r, 1.0f / 255.0f, 1e-4f);
  EXPECT_FLOAT_EQ(a->mColors.back.r, 1.0f);
  EXPECT_FLOAT_EQ(a->mColors.frame.b, 1.0f);
  EXPECT_NEAR(a->mColors.selected.r, 5.0f / 255.0f, 1e-4f);
  EXPECT_NEAR(a->mColors.normal.g, 20.0f / 255.0f, 1e-4f);
  // Colours nobody gives stay unset.
  TUITextSelected* b = Box("b");
  ASSERT_NE(b, nullptr);
  // Object b has no style and no colour attributes, so these colours keep the unset marker that
  // IsColorSet detects.
  EXPECT_FALSE(IsColorSet(b->mColors.back));
  EXPECT_FALSE(IsColorSet(b->mColors.frame));
  EXPECT_FALSE(IsColorSet(b->mColors.over));
  // A style of another kind gives only the text rules.
  TUITextSelected* c = Box("c");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->mFont, "default");
  // The text style gives c its font, while the back colour still comes from the object's own
  // attribute.
  EXPECT_FLOAT_EQ(c->mColors.back.r, 1.0f);
  // Other types are made as every holder makes them.
  EXPECT_NE(dynamic_cast<TUISelectedTextStyle*>(mHolder.FindStyle("slot")), nullptr);
  EXPECT_NE(dynamic_cast<TUITextStyle*>(mHolder.FindStyle("plain")), nullptr);
}

TEST_F(SelectedTextTest, SlotCopiesItsColoursFromTheDescription) {
  Load(
      "<ui><object name='a' type='textselectuser' rect='1.2.300.40' color='10.10.10.255'"
      " overcolor='20.20.20.255' selectedcolor='30.30.30.255' backcolor='40.40.40.255'"
      " framecolor='50.50.50.255'/></ui>");
  TSimpleTextSelected slot;
  slot.InitFromDescription(Box("a"));
  EXPECT_NEAR(slot.mNormalColor.r, 10.0f / 255.0f, 1e-4f);
  EXPECT_NEAR(slot.mHoverColor.r, 20.0f / 255.0f, 1e-4f);
  EXPECT_NEAR(slot.mSelectedColor.r, 30.0f / 255.0f, 1e-4f);
  EXPECT_NEAR(slot.mBackColor.r, 40.0f / 255.0f, 1e-4f);
  EXPECT_NEAR(slot.mFrameColor.r, 50.0f / 255.0f, 1e-4f);
  // While picked, the slot shows its selected colour and ignores mouse enter; once unpicked,
  // entering shows the hover colour and leaving returns to normal.
  slot.SetSelected(true);
  EXPECT_NEAR(slot.mColor.r, 30.0f / 255.0f, 1e-4f);
  slot.OnMouseEnter();
  EXPECT_NEAR(slot.mColor.r, 30.0f / 255.0f, 1e-4f) << "a picked slot keeps its colour";
  slot.SetSelected(false);
  slot.OnMouseEnter();
  EXPECT_NEAR(slot.mColor.r, 20.0f / 255.0f, 1e-4f);
  slot.OnMouseLeave();
  EXPECT_NEAR(slot.mColor.r, 10.0f / 255.0f, 1e-4f);
}

TEST_F(SelectedTextTest, PickedSlotFillsItsBackgroundAndDrawsItsOutline) {
  const TFloatColor red{1, 0, 0, 1};
  const TFloatColor blue{0, 0, 1, 1};
  struct Case {
    const char* name;
    bool selected;
    TFloatColor back;
    TFloatColor frame;
    TestRgba inside;
    TestRgba edge;
  };
  // The pixel at (30, 20) is inside the slot and shows the back colour only when the slot is
  // picked and that colour is set. The corners (10, 10) and (49, 29), that is 10 + 40 - 1 and 10 +
  // 20 - 1, show the frame, or the back colour when only that is set. The pixel at (5, 5) lies
  // outside and stays black.
  const Case cases[] = {
      {"picked", true, red, blue, kRed, kBlue},
      {"not picked", false, red, blue, kBlack, kBlue},
      {"no back colour", true, TFloatColor(), blue, kBlack, kBlue},
      {"no frame colour", true, red, TFloatColor(), kRed, kRed},
      {"neither", false, TFloatColor(), TFloatColor(), kBlack, kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The target is cleared for each case so that pixels from the previous case cannot carry over.
    mTarget->Clear(0, 0, 0, 255);
    auto slot = Slot(c.back, c.frame);
    slot->SetSelected(c.selected);
    slot->Draw();
    EXPECT_EQ(Pixel(30, 20), c.inside);
    EXPECT_EQ(Pixel(10, 10), c.edge);
    EXPECT_EQ(Pixel(49, 29), c.edge);
    EXPECT_EQ(Pixel(5, 5), kBlack);
  }
}

TEST_F(SelectedTextTest, BackgroundIsLeftOutWhenTheSlotStartsOffTheTarget) {
  mTarget->Clear(0, 0, 0, 255);
  auto slot = Slot(TFloatColor{1, 0, 0, 1}, TFloatColor());
  // The rect from x = -5 to 34 starts off the target, so the whole fill is skipped and (10, 20),
  // though inside the slot, stays black.
  slot->SetRect(-5, 10, 40, 20);
  slot->SetSelected(true);
  slot->Draw();
  EXPECT_EQ(Pixel(10, 20), kBlack);
}

}  // namespace
