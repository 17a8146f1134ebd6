#include "widgets/TSimpleTextImage.h"

#include <algorithm>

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

int LineWidth(TMyFont& font, const std::wstring& text, size_t start, size_t length) {
  int width = 0;
  wchar_t previous = 0;
  for (size_t i = start; i < start + length; ++i) {
    width += font.GetCharWidthAfterW(text[i], previous);
    previous = text[i];
  }
  return width;
}

// The offset of a line of that width inside a rectangle of the given width.
int AlignedOffset(int alignment, int rectWidth, int lineWidth) {
  if (alignment == 0) return (rectWidth - lineWidth) / 2;
  if (alignment == 1) return rectWidth - lineWidth;
  return 0;
}

int ToByte(float unit) { return static_cast<int>(unit * 255.0f); }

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
  int lineWidth = 0;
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

std::vector<TTextLine> BalanceTextLines(TMyFont& font, const std::wstring& text, int width) {
  std::vector<TTextLine> lines;
  // Each paragraph (up to a line feed) on its own: the narrowest width that needs no more lines
  // than at the full width spreads its words evenly instead of leaving a lone word at the end.
  size_t start = 0;
  while (true) {
    size_t end = text.find(kLineFeed, start);
    const bool last = end == std::wstring::npos;
    if (last) end = text.size();
    const std::wstring paragraph = text.substr(start, end - start);
    const size_t count = WrapTextLines(font, paragraph, width).size();
    int low = 1;
    int high = std::max(1, width);
    while (count > 1 && low < high) {
      const int middle = low + (high - low) / 2;
      if (WrapTextLines(font, paragraph, middle).size() <= count)
        high = middle;
      else
        low = middle + 1;
    }
    for (TTextLine line : WrapTextLines(font, paragraph, count > 1 ? high : width)) {
      line.start += start;
      lines.push_back(line);
    }
    if (last) break;
    start = end + 1;
  }
  return lines;
}

int GetWrappedLineBaseline(TMyFont& font, size_t index) {
  return font.GetAscent() - font.GetAscentPadding() + static_cast<int>(index) * font.GetLineSpacing();
}

int GetWrappedTextHeight(TMyFont& font, size_t lineCount) {
  return GetWrappedLineBaseline(font, lineCount > 0 ? lineCount - 1 : 0) + font.GetDescent();
}

TSimpleTextImage::TSimpleTextImage() {
  mWidth = 300;
  mHeight = 30;
}

TSimpleTextImage::~TSimpleTextImage() = default;

int TSimpleTextImage::GetType() const { return kWindowTextLabel; }

void TSimpleTextImage::DrawContent() {
  if (mText.empty() || !mFont || !mShown) return;
  mFont->EnsureActiveFontLayers();

  const int textWidth = mFont->GetStringWidthW(mText);
  const int offsetX = AlignedOffset(mTextAlignment, mWidth, textWidth);
  std::vector<TTextLine> lines;
  int offsetY = 0;
  if (mWrapped) {
    lines = WrappedLines();
    offsetY = WrappedTextOffsetY(lines.size());
  } else {
    offsetY = (mHeight + mFont->GetAscent()) / 2 - 1;
  }

  const float alpha = GetParentAlpha() * mAlpha * 255.0f;
  const TFloatColor& c = mHovered ? mHoverColor : mColor;
  const uint32_t colour = TArgbColor(ToByte(c.r), ToByte(c.g), ToByte(c.b), static_cast<int>(alpha));
  const int x = GetX() + mDrawOriginX;
  const int y = GetY() + mDrawOriginY;

  if (!mWrapped) {
    mFont->DrawTextW(x + offsetX, y + offsetY, &mText, &colour, nullptr, true);
    return;
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const TTextLine& line = lines[i];
    if (line.length == 0) continue;
    std::wstring piece = mText.substr(line.start, line.length);
    mFont->DrawTextW(x + AlignedOffset(mTextAlignment, mWidth, line.width),
                     y + offsetY + GetWrappedLineBaseline(*mFont, i), &piece, &colour, nullptr, true);
  }
}

int TSimpleTextImage::WrappedTextOffsetY(size_t lineCount) const {
  return mFont ? (mHeight - GetWrappedTextHeight(*mFont, lineCount)) / 2 - 1 : 0;
}

std::vector<TTextLine> TSimpleTextImage::WrappedLines() {
  if (!mFont) return std::vector<TTextLine>();
  return mBalanced ? BalanceTextLines(*mFont, mText, mWidth) : WrapTextLines(*mFont, mText, mWidth);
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
