/*
 * Reads the colours of "textselectuser" objects and styles from XML, and lets
 * TUIInfoHolderSelectUser create both for that type name. An object reads its own colours first.
 * ApplyStyle then lets a style of the same type overwrite only the colours that the style sets.
 */
#include "game/screens/TUITextSelected.h"

#include "app/XmlHelpers.h"

namespace {
const char* const kSelectedTextType = "textselectuser";
}  // namespace

// Absent keys leave TFloatColor(). The normal colour has no key of its own; callers copy it from
// the base's colour after calling Read.
void TSelectedTextColors::Read(const TiXmlElement* element) {
  over = XmlGetColor(element, "overcolor", TFloatColor());
  back = XmlGetColor(element, "backcolor", TFloatColor());
  selected = XmlGetColor(element, "selectedcolor", TFloatColor());
  frame = XmlGetColor(element, "framecolor", TFloatColor());
}

// Colours left unset in other keep this set's values, so a style overrides only what it names.
void TSelectedTextColors::TakeSet(const TSelectedTextColors& other) {
  if (IsColorSet(other.over)) over = other.over;
  if (IsColorSet(other.back)) back = other.back;
  if (IsColorSet(other.frame)) frame = other.frame;
  if (IsColorSet(other.selected)) selected = other.selected;
  if (IsColorSet(other.normal)) normal = other.normal;
}

TUISelectedTextStyle::~TUISelectedTextStyle() = default;

void TUISelectedTextStyle::Read(const TiXmlElement* element) {
  TUIStyle::Read(element);
  mColors.Read(element);
  // Copied only after the base Read has filled mColor.
  mColors.normal = mColor;
}

TUITextSelected::~TUITextSelected() = default;

void TUITextSelected::Read(const TiXmlElement* element) {
  TUIImageText::Read(element);
  mColors.Read(element);
  mColors.normal = mColor;
  // This kind is what makes TSelectUserWindow::CreateControl build a slot.
  mKind = kBoxSelectedText;
}

void TUITextSelected::ApplyStyle(const TUIStyle* style) {
  TUIText::ApplyStyle(style);
  if (const TUISelectedTextStyle* slot = dynamic_cast<const TUISelectedTextStyle*>(style))
    mColors.TakeSet(slot->mColors);
}

TUIInfoHolderSelectUser::~TUIInfoHolderSelectUser() = default;

TUIBaseBox* TUIInfoHolderSelectUser::CreateBox(const std::string& type) {
  if (type == kSelectedTextType) return new TUITextSelected();
  return TUIInfoHolder::CreateBox(type);
}

TUIStyle* TUIInfoHolderSelectUser::CreateStyle(const std::string& type) {
  if (type == kSelectedTextType) return new TUISelectedTextStyle();
  return TUIInfoHolder::CreateStyle(type);
}
