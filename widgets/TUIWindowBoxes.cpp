/*
 * Reads window and tutorial descriptions from XML elements into their fields. Each Read fills its
 * base fields first and sets mKind last. The fly window reuses the classic window's read, and a
 * tutorial builds one arrow per "arrow" child.
 */
#include "widgets/TUIWindowBoxes.h"

#include "app/DisplayState.h"
#include "app/XmlHelpers.h"

TUIClassicWindow::~TUIClassicWindow() = default;

void TUIClassicWindow::Read(const TiXmlElement* element) {
  // The base fields are read first and mKind is written last, so the Read that runs last decides
  // the kind.
  TUIBaseBox::Read(element);
  mFade = XmlGetBool(element, "fade", false);
  mImage = XmlGetAttribute(element, "image");
  mAlphaTime = XmlGetFloat(element, "alphatime", 0.0f);
  mKind = kBoxClassicWindow;
}

// Both sounds start as "flywindow", which is also the default Read uses when a key is absent.
TUIFlyWindow::TUIFlyWindow() : mFlyInSound("flywindow"), mFlyOutSound("flywindow") {}

TUIFlyWindow::~TUIFlyWindow() = default;

void TUIFlyWindow::Read(const TiXmlElement* element) {
  // This reuses the classic window's keys, then replaces the kind that call set with
  // kBoxFlyWindow.
  TUIClassicWindow::Read(element);
  // The design size is passed in one argument position for the start and end points. For the
  // resting point it goes in the other position, after the -1 default that means centred.
  const int w = GetDesignWidth();
  const int h = GetDesignHeight();
  mX1 = XmlGetIntOrFraction(element, "x1", w, 0);
  mY1 = XmlGetIntOrFraction(element, "y1", h, 0);
  mX2 = XmlGetIntOrFraction(element, "x2", w, 0);
  mY2 = XmlGetIntOrFraction(element, "y2", h, 0);
  // The resting point is either -1 (centred) or a design position, so a fraction here rounds
  // to -1 from one half up and to 0 below.
  mRestX = XmlGetIntOrFraction(element, "x", -1, w);
  mRestY = XmlGetIntOrFraction(element, "y", -1, h);
  // mTime covers both flights. mStay defaults to 0, not the -1 that means the window never leaves
  // on its own.
  mTime = XmlGetFloat(element, "time", 0.0f);
  mStay = XmlGetFloat(element, "stay", 0.0f);
  mFlyInSound = XmlGetAttribute(element, "flyinsound", "flywindow");
  mFlyOutSound = XmlGetAttribute(element, "flyoutsound", "flywindow");
  mKind = kBoxFlyWindow;
}

TUITutorialWindow::~TUITutorialWindow() = default;

void TUITutorialWindow::Read(const TiXmlElement* element) {
  TUIBaseBox::Read(element);
  mX1 = XmlGetInt(element, "x1", 0);
  mY1 = XmlGetInt(element, "y1", 0);
  mW1 = XmlGetInt(element, "w2", 0);
  mH1 = XmlGetInt(element, "h2", 0);
  mX2 = XmlGetInt(element, "x2", 0);
  mY2 = XmlGetInt(element, "y2", 0);
  mW2 = XmlGetInt(element, "w2", 0);
  mH2 = XmlGetInt(element, "h2", 0);
  mFont = XmlGetAttribute(element, "font");
  mFontSize1 = XmlGetInt(element, "fs1", 0);
  mFontSize2 = XmlGetInt(element, "fs2", 0);
  mKind = kBoxTutorialWindow;
}

void TUITutorialArrow::Read(const TiXmlElement* element) {
  // A fraction of the design is not a place for an arrow: it reads as 0.
  x = XmlGetIntOrFraction(element, "x", 0, GetDesignWidth());
  y = XmlGetIntOrFraction(element, "y", 0, GetDesignHeight());
  // When the key is absent, cx and cy read 0 rather than the struct's initial -1.
  cx = XmlGetInt(element, "cx", 0);
  cy = XmlGetInt(element, "cy", 0);
  a = XmlGetInt(element, "a", 0);
  scale = XmlGetFloat(element, "scale", 1.0f);
  scaleMin = XmlGetFloat(element, "scalemin", -1.0f);
  scaleMax = XmlGetFloat(element, "scalemax", -1.0f);
  scaleTime = XmlGetFloat(element, "scaletime", 0.2f);
  alphaMin = XmlGetFloat(element, "alphamin", -1.0f);
  alphaMax = XmlGetFloat(element, "alphamax", -1.0f);
  alphaTime = XmlGetFloat(element, "alphatime", 0.2f);
  image = XmlGetAttribute(element, "image");
}

TUITutorial::~TUITutorial() = default;

void TUITutorial::Read(const TiXmlElement* element) {
  TUIBaseBox::Read(element);
  mStateStr = XmlGetAttribute(element, "statestr");
  mText1 = XmlGetAttribute(element, "text1");
  mText2 = XmlGetAttribute(element, "text2");
  // Click-to-continue and the skip button default on, and the other switches default off.
  mClickToContinue = XmlGetBool(element, "clicktocontinue", true);
  mShowSkipButton = XmlGetBool(element, "showskipbtn", true);
  mFinalize = XmlGetBool(element, "finalize", false);
  mHideFast = XmlGetBool(element, "hide_fast", false);
  mScale = XmlGetBool(element, "scale", false);
  std::vector<const TiXmlElement*> children;
  XmlGetChildren(element, "arrow", children);
  // A default arrow is made for each child before any is read, so the vector is sized once and
  // mArrows[i] matches children[i] in document order.
  mArrows.assign(children.size(), TUITutorialArrow());
  for (size_t i = 0; i < children.size(); ++i) mArrows[i].Read(children[i]);
  mKind = kBoxTutorial;
}
