/*
 * Reads the named styles of a UI description file, plus the rectangle keys shared by buttons and
 * button styles. Each style Read calls the base Read first. The values are not applied here: a
 * description's ApplyStyle copies them while the holder loads. TUIButtonStyle and TUIMyButton both
 * use ReadUIRect and ReadButtonStateRects, so the two read the state keys the same way.
 */
#include "widgets/TUIStyle.h"

#include "app/XmlHelpers.h"

TUIStyle::~TUIStyle() = default;

void TUIStyle::Read(const TiXmlElement* element) {
  // Width and height default to 0, not kStyleNotGiven, so after Read they always count as given. A
  // style without w holds 0, which a description's fill-only-zero rule leaves unchanged.
  mW = XmlGetInt(element, "w", 0);
  mH = XmlGetInt(element, "h", 0);
  mColor = XmlGetColor(element, "color", TFloatColor());
  mDoFinger = XmlGetBool(element, "dofinger", false);
  mFont = XmlGetAttribute(element, "font");
  mFlags = XmlGetInt(element, "flags", 0);
  // Sounds default to empty, so a sound the style does not set leaves the description's own,
  // including its default names.
  mSoundMouseEnter = XmlGetAttribute(element, "soundmouseenter");
  mSoundMouseLeave = XmlGetAttribute(element, "soundmouseleave");
  mSoundMouseDown = XmlGetAttribute(element, "soundmousedown");
  // Only the alignments default to kStyleNotGiven, so an absent alignment leaves the description's
  // alignment alone.
  mVAlign = XmlGetInt(element, "valign", kStyleNotGiven);
  mHAlign = XmlGetInt(element, "halign", kStyleNotGiven);
}

TUITextStyle::~TUITextStyle() = default;

void TUITextStyle::Read(const TiXmlElement* element) {
  TUIStyle::Read(element);
  mWrapped = XmlGetBool(element, "wrapped", false);
  // The over and selected colours default to this style's own colour. When that colour is also all
  // zero, a TUIImageText keeps its own colours.
  mOverColor = XmlGetColor(element, "overcolor", mColor);
  mSelectedColor = XmlGetColor(element, "selectedcolor", mColor);
}

TUIButtonStyle::~TUIButtonStyle() = default;

void TUIButtonStyle::Read(const TiXmlElement* element) {
  TUIStyle::Read(element);
  mImage = XmlGetAttribute(element, "image");
  ReadButtonStateRects(element, mNormalRect, mOverRect, mDownRect, mDisabledRect, mStates);
  mCaptionOffsetX = XmlGetInt(element, "captionoffx", 0);
  mCaptionOffsetY = XmlGetInt(element, "captionoffy", 0);
  ReadUIRect(element, "textrect", mTextRect);
  mMinAlpha = XmlGetFloat(element, "minalpha", 0.0f);
  mMinHitHeight = XmlGetInt(element, "vh", 0);
  mMinHitWidth = XmlGetInt(element, "vw", 0);
  mDownTextOffset = XmlGetInt(element, "downtextoff", 2);
  mCheckBox = XmlGetBool(element, "checkbox", false);
  mWrapped = XmlGetBool(element, "wrapped", false);
  mScale = XmlGetFloat(element, "scale", 1.0f);
}

TUISliderStyle::~TUISliderStyle() = default;

void TUISliderStyle::Read(const TiXmlElement* element) {
  TUIStyle::Read(element);
  mImage = XmlGetAttribute(element, "image");
  // The file key is spelled "tumb", as are "tumbw", "tumbh" and "ytumboffset" below.
  mThumbImage = XmlGetAttribute(element, "tumb");
  mYOffset = XmlGetInt(element, "yoffset", 0);
  mXOffset = XmlGetInt(element, "xoffset", 0);
  mValue = XmlGetFloat(element, "value", 0.0f);
  mThumbYOffset = XmlGetInt(element, "ytumboffset", 0);
  mThumbWidth = XmlGetInt(element, "tumbw", 0);
  mThumbHeight = XmlGetInt(element, "tumbh", 0);
}

bool ReadUIRect(const TiXmlElement* element, const char* name, TUIRect& rect) {
  return XmlGetRect(element, name, rect.x, rect.y, rect.w, rect.h, ".");
}

void ReadButtonStateRects(const TiXmlElement* element, TUIRect& normal, TUIRect& over, TUIRect& down,
                          TUIRect& disabled, int32_t& states) {
  if (ReadUIRect(element, "normalrect", normal)) {
    ReadUIRect(element, "overrect", over);
    ReadUIRect(element, "downrect", down);
    ReadUIRect(element, "disabledrect", disabled);
    states = disabled.w >= 0 ? 4 : 3;
  } else {
    // Without a complete normal rectangle the other three rectangle keys are not read at all.
    states = XmlGetInt(element, "states", 3);
  }
}
