// The descriptions of the player selection window's name slots: objects and styles of the type
// "textselectuser", which only that window's own description holder (TUIInfoHolderSelectUser)
// knows. Besides the label keys they carry the slot colours: over ("overcolor"), back
// ("backcolor"), selected ("selectedcolor"), frame ("framecolor") and normal (the "color").
// A colour whose alpha is 0 counts as not set.
#pragma once

#include "app/TFloatColor.h"
#include "widgets/TUIInfoHolder.h"
#include "widgets/TUIStyle.h"
#include "widgets/TUIWidgetBoxes.h"

// The kind code of a name slot description; a classic window builds no widget for it, the
// player selection window a TSimpleTextSelected.
const int32_t kBoxSelectedText = 7;

inline bool IsColorSet(const TFloatColor& color) { return color.a != 0.0f; }

struct TSelectedTextColors {
  TFloatColor over;
  TFloatColor back;
  TFloatColor selected;
  TFloatColor normal;
  TFloatColor frame;

  // The four colour keys; absent ones stay unset. The normal colour is the owner's "color".
  void Read(const TiXmlElement* element);
  // Each colour that the other set sets replaces this one's.
  void TakeSet(const TSelectedTextColors& other);
};

class TUISelectedTextStyle : public TUIStyle {
 public:
  ~TUISelectedTextStyle() override;
  void Read(const TiXmlElement* element) override;

  TSelectedTextColors mColors;
};

class TUITextSelected : public TUIImageText {
 public:
  ~TUITextSelected() override;
  void Read(const TiXmlElement* element) override;
  // The text rules; then each colour that a name-slot style sets replaces the object's own.
  // Another kind of style gives only the text rules.
  void ApplyStyle(const TUIStyle* style) override;

  TSelectedTextColors mColors;
};

class TUIInfoHolderSelectUser : public TUIInfoHolder {
 public:
  ~TUIInfoHolderSelectUser() override;
  // "textselectuser" makes a name-slot description; every other type as the base makes it.
  TUIBaseBox* CreateBox(const std::string& type) override;
  TUIStyle* CreateStyle(const std::string& type) override;
};
