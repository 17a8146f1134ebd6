#include "widgets/TSimpleTextImage.h"

#include <algorithm>

#include "app/NumberText.h"
#include "app/TTermTable.h"
#include "app/TextUtils.h"
#include "graphics/DrawObject.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/fonts/TFontRegistry.h"
#include "widgets/TUIWidgetBoxes.h"
#include "widgets/WidgetServices.h"
#include "widgets/WindowEvents.h"

namespace {

const wchar_t kBlank = L' ';
const wchar_t kLineFeed = 10;

// Layout sums are 64-bit: the widths and metrics a font gives are int32 each, and a text lays
// them out side by side and line under line.
int64_t LineWidth(TMyFont& font, const std::wstring& text, size_t start, size_t length) {
  int64_t width = 0;
  wchar_t previous = 0;
  for (size_t i = start; i < start + length; ++i) {
    width += font.GetCharWidthAfterW(text[i], previous);
    previous = text[i];
  }
  return width;
}

// The offset of a line of that width inside a rectangle of the given width.
int64_t AlignedOffset(int alignment, int64_t rectWidth, int64_t lineWidth) {
  if (alignment == 0) return (rectWidth - lineWidth) / 2;
  if (alignment == 1) return rectWidth - lineWidth;
  return 0;
}

// A channel's byte: the colour keeps its low bits. A channel read as a number past 255 (the
// largest int over 255, say) gives a product past the int range, which has no int of its own
// and shows as 0, as every product that is no number does.
int ToByte(float unit) { return TruncateToInt32ZeroOutside(unit * 255.0f); }

int64_t LineBaseline(TMyFont& font, size_t index) {
  // The line spacing as the 64-bit sum it stands for (height + line spacing offset).
  const int64_t spacing = int64_t{font.GetHeight()} + font.GetLineSpacingOffset();
  return int64_t{font.GetAscent()} - font.GetAscentPadding() + static_cast<int64_t>(index) * spacing;
}

int64_t TextHeight(TMyFont& font, size_t lineCount) {
  const int64_t descent = int64_t{font.GetHeight()} - font.GetAscent();
  return LineBaseline(font, lineCount > 0 ? lineCount - 1 : 0) + descent;
}

int Saturated(int64_t v) { return TMyFont::Saturated(v); }

bool FitsInt32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

}  // namespace

std::vector<TTextLine> WrapTextLines(TMyFont& font, const std::wstring& text, int width) {
  std::vector<TTextLine> lines;
  auto emit = [&](size_t start, size_t end) {
    TTextLine line;
    line.start = start;
    line.length = end - start;
    line.width = LineWidth(font, text, start, line.length);
    lines.push_back(line);
  };
  const size_t npos = std::wstring::npos;
  size_t start = 0;
  size_t lastBlank = npos;
  int64_t lineWidth = 0;
  wchar_t previous = 0;
  size_t i = 0;
  while (i < text.size()) {
    const wchar_t c = text[i];
    if (c == kLineFeed) {
      emit(start, i);
      start = i + 1;
      i = start;
      lastBlank = npos;
      lineWidth = 0;
      previous = 0;
      continue;
    }
    if (c == kBlank) lastBlank = i;
    lineWidth += font.GetCharWidthAfterW(c, previous);
    previous = c;
    if (lineWidth > width) {
      if (lastBlank != npos) {
        emit(start, lastBlank);
        start = lastBlank + 1;
        while (start < text.size() && text[start] == kBlank) ++start;
      } else {
        // Every line keeps at least one character, so a narrow rectangle still ends.
        size_t end = i > start ? i : start + 1;
        emit(start, end);
        start = end;
      }
      i = start;
      lastBlank = npos;
      lineWidth = 0;
      previous = 0;
      continue;
    }
    ++i;
  }
  emit(start, text.size());
  return lines;
}

int GetWrappedLineBaseline(TMyFont& font, size_t index) { return Saturated(LineBaseline(font, index)); }

int GetWrappedTextHeight(TMyFont& font, size_t lineCount) { return Saturated(TextHeight(font, lineCount)); }

TSimpleTextImage::TSimpleTextImage() {
  mWidth = 300;
  mHeight = 30;
}

TSimpleTextImage::~TSimpleTextImage() = default;

int TSimpleTextImage::GetType() const { return kWindowTextLabel; }

void TSimpleTextImage::DrawContent() {
  if (mText.empty() || !mFont || !mShown) return;
  mFont->EnsureActiveFontLayers();

  const int64_t textWidth = mFont->GetStringWidthW(mText);
  const int64_t offsetX = AlignedOffset(mTextAlignment, mWidth, textWidth);
  std::vector<TTextLine> lines;
  int64_t offsetY = 0;
  if (mWrapped) {
    lines = WrappedLines();
    offsetY = WrappedOffsetY(lines.size());
  } else {
    offsetY = (int64_t{mHeight} + mFont->GetAscent()) / 2 - 1;
  }

  const float alpha = GetParentAlpha() * mAlpha * 255.0f;
  const TFloatColor& c = mHovered ? mHoverColor : mColor;
  // The colour keeps the alpha's low 8 bits. Every float past the int32 range is a multiple of 256
  // (low bits 0), and one that is no number or infinite has no bits: all give 0.
  const uint32_t colour =
      TArgbColor(ToByte(c.r), ToByte(c.g), ToByte(c.b), TruncateToInt32ZeroOutside(alpha));
  const int64_t x = int64_t{GetX()} + mDrawOriginX;
  const int64_t y = int64_t{GetY()} + mDrawOriginY;
  // A point past the int32 range (only a font of extreme metrics gives one) goes to the font in
  // 64 bits, whose own metrics may bring its glyphs back on screen.
  auto drawAt = [&](int64_t penX, int64_t baseline, const std::wstring* text) {
    if (FitsInt32(penX) && FitsInt32(baseline))
      mFont->DrawTextW(static_cast<int32_t>(penX), static_cast<int32_t>(baseline), text, &colour, nullptr,
                       true);
    else
      mFont->DrawTextAtW(penX, baseline, text, &colour);
  };

  if (!mWrapped) {
    drawAt(x + offsetX, y + offsetY, &mText);
    return;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const TTextLine& line = lines[i];
    if (line.length == 0) continue;
    std::wstring piece = mText.substr(line.start, line.length);
    drawAt(x + AlignedOffset(mTextAlignment, mWidth, line.width), y + offsetY + LineBaseline(*mFont, i),
           &piece);
  }
}

int64_t TSimpleTextImage::WrappedOffsetY(size_t lineCount) const {
  return mFont ? (int64_t{mHeight} - TextHeight(*mFont, lineCount)) / 2 - 1 : 0;
}

int TSimpleTextImage::WrappedTextOffsetY(size_t lineCount) const {
  return Saturated(WrappedOffsetY(lineCount));
}

std::vector<TTextLine> TSimpleTextImage::WrappedLines() {
  if (!mFont) return std::vector<TTextLine>();
  return WrapTextLines(*mFont, mText, mWidth);
}

void TSimpleTextImage::OnMouseEnter() {
  TMyWindow::OnMouseEnter();
  if (mFingerCursor) SelectWidgetCursor("handspot");
}

void TSimpleTextImage::OnMouseLeave() {
  if (mFingerCursor) SelectWidgetCursor(std::string());
  TMyWindow::OnMouseLeave();
}

void TSimpleTextImage::RefreshText() { mText = GetTermTable()->GetTerm(mTextKey); }

void TSimpleTextImage::SetText(const std::string& text) { mText = StringToWide(text); }

void TSimpleTextImage::SetTextKey(const std::string& key) {
  mTextKey = key;
  RefreshText();
}

void TSimpleTextImage::ClearTextKey() {
  mTextKey.clear();
  RefreshText();
}

void TSimpleTextImage::SetFont(const std::string& name) {
  TFontRegistry* registry = GetFontRegistry();
  mFont = registry ? registry->GetFont(name) : nullptr;
}

void TSimpleTextImage::InitFromDescription(const TUIImageText* box) {
  if (!box) return;
  mVAlign = box->mVAlign;
  mHAlign = box->mHAlign;
  mWidth = box->mW;
  mHeight = box->mH;
  SetPosition(box->mX, box->mY);
  SetFont(box->mFont);
  mTextAlignment = box->mFlags;
  mColor = box->mColor;
  mHoverColor = box->mOverColor;
  mTextKey = box->mText;
  RefreshText();
  mWrapped = box->mWrapped;
  mId = box->mId;
  mName = box->mName;
  mFingerCursor = box->mDoFinger;
}

TSimpleTextImage* CreateSimpleTextImage(const TUIImageText* box, TMyWindowContainer* parent) {
  TSimpleTextImage* label = new TSimpleTextImage();
  if (parent) parent->AddChild(label);
  label->InitFromDescription(box);
  return label;
}
