// TMyFont: the font interface through which the engine measures and draws text. The metrics
// describe one line: ascent (line top to baseline), height (the whole line), descent (below the
// baseline), line spacing (from one line to the next); ascent padding and line spacing offset
// are the font's adjustments for multi-line layout. ImageFont is the one implementation.
//
// The narrow-named measuring operations (GetStringWidth, GetCharWidth, GetCharWidthAfter) use
// only the low byte of each character; the ...W operations use the whole UTF-16 unit.
#pragma once

#include <cstdint>
#include <string>

class TMyFont {
 public:
  TMyFont() = default;
  TMyFont(const TMyFont&) = default;
  TMyFont& operator=(const TMyFont&) = default;
  virtual ~TMyFont() = default;

  virtual int32_t GetAscent() { return mAscent; }
  virtual int32_t GetAscentPadding() { return mAscentPadding; }
  // Descent and line spacing are sums of two metrics, held at the ends of the int32 range where
  // a font's metrics lie so near them that the sum does not fit.
  virtual int32_t GetDescent() { return Saturated(int64_t{mHeight} - mAscent); }
  virtual int32_t GetHeight() { return mHeight; }
  virtual int32_t GetLineSpacingOffset() { return mLineSpacingOffset; }
  virtual int32_t GetLineSpacing() { return Saturated(int64_t{mHeight} + mLineSpacingOffset); }
  virtual int32_t GetStringWidth(const std::wstring& text) {
    (void)text;
    return 0;
  }
  virtual int32_t GetCharWidth(wchar_t c) { return GetStringWidth(std::wstring(1, c)); }
  virtual int32_t GetCharWidthAfter(wchar_t c, wchar_t previous) {
    (void)previous;
    return GetCharWidth(c);
  }
  virtual int32_t GetStringWidthW(const std::wstring& text) {
    (void)text;
    return 0;
  }
  virtual int32_t GetCharWidthW(wchar_t c) {
    return GetStringWidthW(c == 0 ? std::wstring() : std::wstring(1, c));
  }
  virtual int32_t GetCharWidthAfterW(wchar_t c, wchar_t previous) {
    (void)previous;
    return GetCharWidthW(c);
  }
  // Reserved: nothing calls it and no font gives it a body.
  virtual void ReservedCall(int32_t, int32_t, int32_t, int32_t, int32_t) {}
  // A new copy owned by the caller; the interface itself has nothing to copy.
  virtual TMyFont* Duplicate() { return nullptr; }

  static int32_t Saturated(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
  }

  // Computed by the implementation (ImageFont, when it realises its layers).
  int32_t mAscent = 0;
  int32_t mAscentPadding = 0;
  int32_t mHeight = 0;
  int32_t mLineSpacingOffset = 0;
};
