/*
 * Owns and builds the descriptions and styles of UI description files. Load turns each "style"
 * child into a style through CreateStyle and each "object" child into a description through
 * CreateBox, so a subclass that overrides these two factories changes which classes Load builds.
 * Each description is read, styled and named, then stored in load order and, if it is the first of
 * its name, in the lookup map. Clear and the destructor delete everything the holder built; the
 * map only points into mBoxes.
 */
#include "widgets/TUIInfoHolder.h"

#include <tinyxml.h>

#include "app/platform/TLog.h"
#include "app/XmlHelpers.h"
#include "widgets/TUIMyButton.h"
#include "widgets/TUIStyle.h"
#include "widgets/TUIWidgetBoxes.h"
#include "widgets/TUIWindowBoxes.h"

TUIInfoHolder InterfaceUIInfo;

TUIInfoHolder::~TUIInfoHolder() { Clear(); }

void TUIInfoHolder::Clear() {
  // mFirstOfName points at boxes that are already in mBoxes, so only the vector and the style map
  // are deleted from.
  for (TUIBaseBox* box : mBoxes) delete box;
  for (auto& entry : mStyles) delete entry.second;
  mBoxes.clear();
  mFirstOfName.clear();
  mStyles.clear();
}

TUIBaseBox* TUIInfoHolder::CreateBox(const std::string& type) {
  if (type == "image") return new TUIMyImage();
  if (type == "button") return new TUIMyButton();
  if (type == "hintbox") return new TUIHintBox();
  if (type == "backbox") return new TUIBackBox();
  if (type == "taskbox") return new TUITaskBox();
  if (type == "listbox") return new TUIListBox();
  if (type == "toolholder") return new TUIToolHolder();
  if (type == "regenerbutton2") return new TUIRegenerateButton2Info();
  if (type == "text") return new TUIText();
  if (type == "imagetext") return new TUIImageText();
  if (type == "tutorialwindow") return new TUITutorialWindow();
  if (type == "tutorial") return new TUITutorial();
  if (type == "window") return new TUIClassicWindow();
  if (type == "flywindow") return new TUIFlyWindow();
  if (type == "slider") return new TUIBaseSlider();
  if (type == "edit") return new TUIEdit();
  // An object with no "type", or with type "rect", becomes a bare base description of plain kind.
  if (type == "rect" || type.empty()) return new TUIBaseBox();
  if (type == "regenervideobutton2") return new TRegenerateVideoButton2Info();
  if (type == "lockinterfbtn") return new TUILockInterfButton();
  // An unknown type gives null, and Load skips that object without a log entry.
  return nullptr;
}

TUIStyle* TUIInfoHolder::CreateStyle(const std::string& type) {
  if (type.empty()) return new TUIStyle();
  if (type == "text") return new TUITextStyle();
  if (type == "button") return new TUIButtonStyle();
  if (type == "slider") return new TUISliderStyle();
  return nullptr;
}

void TUIInfoHolder::Load(const TiXmlElement* element) {
  if (!element) return;

  std::vector<const TiXmlElement*> styles;
  XmlGetChildren(element, "style", styles);
  // All styles are read before any object, so an object may name a style that is written after it
  // in the file.
  for (const TiXmlElement* child : styles) {
    std::string name = XmlGetAttribute(child, "name");
    TUIStyle* style = CreateStyle(XmlGetAttribute(child, "type"));
    // A style of an unknown type is dropped without being read.
    if (!style) continue;
    style->Read(child);
    // The first style of a name stays in force.
    if (!mStyles.emplace(name, style).second) delete style;
  }

  std::vector<const TiXmlElement*> objects;
  XmlGetChildren(element, "object", objects);
  for (const TiXmlElement* child : objects) {
    std::string name = XmlGetAttribute(child, "name");
    TUIBaseBox* box = CreateBox(XmlGetAttribute(child, "type"));
    if (!box) continue;
    // Read runs before the style is applied, so ApplyStyle sees the element's values and applies
    // its fill-only rules to them.
    box->Read(child);
    if (!box->mStyleName.empty()) {
      const TUIStyle* style = FindStyle(box->mStyleName);
      // The global holder does not search itself a second time. A style name found in neither
      // holder leaves the description unstyled and nothing is logged.
      if (!style && this != &InterfaceUIInfo) style = InterfaceUIInfo.FindStyle(box->mStyleName);
      if (style) box->ApplyStyle(style);
    }
    // The name is set after Read and ApplyStyle, neither of which sets it.
    box->mName = name;
    mBoxes.push_back(box);
    // emplace keeps the first box of a name. A later duplicate is still owned and kept in mBoxes,
    // but FindBox never returns it; this also holds across several files loaded into one holder.
    mFirstOfName.emplace(name, box);
  }
}

bool TUIInfoHolder::LoadFile(const std::string& fileName) {
  TiXmlDocument* document = nullptr;
  TiXmlElement* root = LoadXmlFile(document, fileName);
  if (root) Load(root);
  // The document is deleted after Load whether or not a root was found; the descriptions keep
  // their own string copies.
  delete document;
  return root != nullptr;
}

TUIBaseBox* TUIInfoHolder::FindBox(const std::string& name) const {
  auto it = mFirstOfName.find(name);
  return it == mFirstOfName.end() ? nullptr : it->second;
}

TUIStyle* TUIInfoHolder::FindStyle(const std::string& name) const {
  auto it = mStyles.find(name);
  return it == mStyles.end() ? nullptr : it->second;
}

void LoadInterfaceUIInfo() {
  InterfaceUIInfo.LoadFile("ui/interface.xml");
  // This file is loaded second, so when a name appears in both files, the object or style from
  // "ui/interface.xml" stays the one that is found.
  InterfaceUIInfo.LoadFile("buy.xml");
}

void LogWrongBoxKind(const std::string& name, const char* purpose) {
  // A null purpose prints as an empty string.
  GetLog()->Print("wrong kind of description %s (%s expected)", name.c_str(), purpose ? purpose : "");
}
