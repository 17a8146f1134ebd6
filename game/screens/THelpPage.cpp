/*
 * Builds help pages from XML. LoadHelpPages reads every "page" element of a file, and
 * THelpPage::Load fills each page with texts, images and frame animations, moving every position
 * by the page's DX/DY offset. Images and animations are heap objects that the page owns and frees
 * in its destructor. The animation and position vectors run in parallel, one position per
 * animation, and the help window depends on that when drawing.
 */
#include "game/screens/THelpPage.h"

#include <tinyxml.h>

#include "app/TTermTable.h"
#include "app/TextUtils.h"
#include "app/XmlHelpers.h"
#include "graphics/TCadrImage.h"

THelpPage::~THelpPage() {
  for (THelpImage* image : mImages) {
    image->image.Unload();
    delete image;
  }
  for (TCadrImage* animation : mAnimations) delete animation;
}

void THelpPage::Load(const TiXmlElement* element) {
  mOffsetX = XmlGetInt(element, "DX", 0);
  mOffsetY = XmlGetInt(element, "DY", 0);

  std::vector<const TiXmlElement*> children;
  XmlGetChildren(element, "text", children);
  for (const TiXmlElement* child : children) {
    THelpText text;
    int x = 0, y = 0, w = 0, h = 0;
    XmlGetRect(child, "rect", x, y, w, h, ".");
    // A width still at 0 after reading "rect" sends the reader to the separate x, y, w, h
    // attributes, so a rect that gives width 0 is ignored as a whole.
    if (w == 0) {
      x = XmlGetInt(child, "x", 0);
      y = XmlGetInt(child, "y", 0);
      w = XmlGetInt(child, "w", 0);
      h = XmlGetInt(child, "h", 0);
    }
    text.x = x + mOffsetX;
    text.y = y + mOffsetY;
    text.w = w;
    text.h = h;
    const std::string key = XmlGetAttribute(child, "id");
    TTermTable* terms = GetTermTable();
    // Without a term table, the raw key itself becomes the shown text.
    text.text = terms ? terms->GetTerm(key) : StringToWide(key);
    text.color = XmlGetColor(child, "color", TFloatColor{0.0f, 0.0f, 0.0f, 0.0f});
    text.align = XmlGetInt(child, "align", 0);
    text.font = XmlGetString(child, "font", "default");
    text.fontSize = XmlGetInt(child, "fontsize", 0);
    mTexts.push_back(text);
  }

  children.clear();
  XmlGetChildren(element, "image", children);
  for (const TiXmlElement* child : children) {
    THelpImage* image = new THelpImage();
    image->image.Load(XmlGetAttribute(child, "image"));
    image->x = XmlGetInt(child, "x", 0) + mOffsetX;
    image->y = XmlGetInt(child, "y", 0) + mOffsetY;
    mImages.push_back(image);
  }

  children.clear();
  XmlGetChildren(element, "cadrimage", children);
  for (const TiXmlElement* child : children) {
    TCadrImage* animation = new TCadrImage();
    animation->LoadFromXml(child, true, std::string());
    mAnimations.push_back(animation);
    // Kept in step with mAnimations, so index i of both vectors describes the same animation.
    mAnimationPositions.emplace_back(XmlGetInt(child, "x", 0) + mOffsetX,
                                     XmlGetInt(child, "y", 0) + mOffsetY);
  }
}

void THelpPage::RestartAnimations() {
  for (TCadrImage* animation : mAnimations) animation->Restart(-1);
}

void THelpPage::UpdateAnimations(float seconds) {
  for (TCadrImage* animation : mAnimations) animation->Update(seconds);
}

void LoadHelpPages(const std::string& fileName, std::vector<THelpPage*>& pages) {
  // Old pages are deleted first, and the document is deleted even when no root was found.
  ClearAndDeleteAll(pages);
  TiXmlDocument* document = nullptr;
  TiXmlElement* root = LoadXmlFile(document, fileName);
  if (root) {
    std::vector<const TiXmlElement*> elements;
    XmlGetChildren(static_cast<const TiXmlElement*>(root), "page", elements);
    for (const TiXmlElement* element : elements) {
      THelpPage* page = new THelpPage();
      page->Load(element);
      pages.push_back(page);
    }
  }
  delete document;
}
