// TSimpleTextImage: the text label. It draws one text in a bitmap font inside its rectangle,
// aligned left, centred or right, on one line or word-wrapped, in its colour or, while the
// window manager marks it hovered, in its hover colour. The text is set directly or looked up
// in the term table by a key, so a change of language needs only RefreshText.
//
// Classic windows build one for every "imagetext" description; buttons use one for their
// caption; screens keep labels by value (a label has no children, so it may be copied).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/TFloatColor.h"
#include "widgets/TMyWindow.h"

class ImageFont;
class TMyFont;
class TMyWindowContainer;
class TUIImageText;

struct TTextLine;

class TSimpleTextImage : public TMyWindow {
 public:
  TSimpleTextImage();
  TSimpleTextImage(const TSimpleTextImage& other) = default;
  TSimpleTextImage& operator=(const TSimpleTextImage& other) = default;
  ~TSimpleTextImage() override;

  int GetType() const override;
  void DrawContent() override;
  void OnMouseEnter() override;
  void OnMouseLeave() override;
  // The text looked up in the term table by the key (the key itself when the table lacks it).
  void RefreshText() override;

  // Each byte becomes one character; the key stays, so a later RefreshText replaces the text.
  void SetText(const std::string& text);
  void SetTextKey(const std::string& key);
  void ClearTextKey();
  // The font of that id in the font registry; none when it has no such font.
  void SetFont(const std::string& name);
  // From an "imagetext" description: alignment, size, position (anchored by the alignment),
  // font, text alignment ("flags"), colours, text key, wrap switch, id, name, finger cursor.
  // A null description changes nothing.
  void InitFromDescription(const TUIImageText* box);

  ImageFont* mFont = nullptr;  // not owned
  std::string mTextKey;
  std::wstring mText;
  // Only red, green and blue are used; the alpha comes from the window.
  TFloatColor mColor{1.0f, 1.0f, 1.0f, 1.0f};
  TFloatColor mHoverColor{1.0f, 1.0f, 1.0f, 1.0f};
  // -1 left, 0 centred, 1 right.
  int mTextAlignment = 0;
  bool mWrapped = false;

  // The lines the wrapped text is drawn in.
  std::vector<TTextLine> WrappedLines();
  // Where wrapped text of that many lines starts below the label's top: centred in its height
  // (held at the ends of the int32 range, as the layout's own 64-bit WrappedOffsetY is not).
  int WrappedTextOffsetY(size_t lineCount) const;

 private:
  int64_t WrappedOffsetY(size_t lineCount) const;
};

// A new label for the description; with a parent, the label becomes its last child.
TSimpleTextImage* CreateSimpleTextImage(const TUIImageText* box, TMyWindowContainer* parent);

// One line of wrapped text: the characters [start, start + length) and their width.
struct TTextLine {
  size_t start = 0;
  size_t length = 0;
  int64_t width = 0;  // a sum of the characters' int32 widths
};

// Breaks the text into lines no wider than width: at the last blank of a line that overflows
// (the blanks there are dropped), inside a word that has no blank before it (at least one
// character per line), and at every line feed.
std::vector<TTextLine> WrapTextLines(TMyFont& font, const std::wstring& text, int width);
// The baseline of line index within wrapped text, from the top of the text.
// Both are 64-bit sums of the font's metrics, held here at the ends of the int32 range.
int GetWrappedLineBaseline(TMyFont& font, size_t index);
// The height of wrapped text of that many lines (at least one).
int GetWrappedTextHeight(TMyFont& font, size_t lineCount);
