#include "graphics/ImageHeader.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace {

// Every reader below is given the whole file and checks each offset against its size.
bool Has(const std::string& b, size_t at, size_t count) { return at <= b.size() && count <= b.size() - at; }

uint32_t Be16(const std::string& b, size_t at) {
  return (uint32_t(uint8_t(b[at])) << 8) | uint8_t(b[at + 1]);
}
uint32_t Be32(const std::string& b, size_t at) { return (Be16(b, at) << 16) | Be16(b, at + 2); }
uint32_t Le16(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) | (uint32_t(uint8_t(b[at + 1])) << 8);
}
uint32_t Le24(const std::string& b, size_t at) { return Le16(b, at) | (uint32_t(uint8_t(b[at + 2])) << 16); }
uint32_t Le32(const std::string& b, size_t at) { return Le16(b, at) | (Le16(b, at + 2) << 16); }

// A number far above any side the engine loads: what a parsed number saturates at, so that it
// is refused rather than wrapped round to something small.
const long long kHugeSide = 1LL << 40;

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits from `at`, saturating; false when there are none.
bool ReadDigits(const std::string& b, size_t& at, size_t end, long long& value) {
  if (at >= end || !IsDigit(b[at])) return false;
  value = 0;
  while (at < end && IsDigit(b[at])) {
    value = std::min(kHugeSide, value * 10 + (b[at] - '0'));
    ++at;
  }
  return true;
}

bool ReadPng(const std::string& b, long long& w, long long& h) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (!Has(b, 0, 24) || b.compare(0, 8, kSignature, 8) != 0 || b.compare(12, 4, "IHDR") != 0) return false;
  w = Be32(b, 16);
  h = Be32(b, 20);
  return true;
}

// The frame header's size, walking the markers as the JPEG decoder does: bytes between markers
// are skipped, as are fill bytes and stuffed zeros.
bool ReadJpeg(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 2) || uint8_t(b[0]) != 0xFF || uint8_t(b[1]) != 0xD8) return false;
  size_t at = 2;
  for (;;) {
    while (at < b.size() && uint8_t(b[at]) != 0xFF) ++at;
    while (at < b.size() && uint8_t(b[at]) == 0xFF) ++at;
    if (at >= b.size()) return false;
    const uint8_t marker = uint8_t(b[at++]);
    if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length field
    if (marker == 0xD9 || marker == 0xDA) return false;  // the image ends or its scan starts before any frame
    if (!Has(b, at, 2)) return false;
    const uint32_t length = Be16(b, at);
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      if (!Has(b, at, 7)) return false;
      h = Be16(b, at + 3);
      w = Be16(b, at + 5);
      return true;
    }
    if (length < 2) return false;
    at += length;
  }
}

bool ReadBmp(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 26) || b[0] != 'B' || b[1] != 'M') return false;
  uint32_t headerSize = Le32(b, 14);
  if (headerSize == 12) {
    w = Le16(b, 18);
    h = Le16(b, 20);
    return true;
  }
  w = static_cast<int32_t>(Le32(b, 18));
  h = static_cast<int32_t>(Le32(b, 22));
  if (h < 0) h = -h;  // a top-down picture
  return true;
}

// Icons and cursors: a directory of pictures, one of which the library decodes at the size its
// bitmap header gives (the height there covers the picture and its mask, hence the half). Every
// entry counts, whichever one the library picks.
bool ReadIconDirectory(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 6)) return false;
  const uint32_t count = Le16(b, 4);
  bool any = false;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = 6 + size_t(i) * 16;
    if (!Has(b, entry, 16)) break;
    const size_t bitmap = Le32(b, entry + 12);
    if (!Has(b, bitmap, 12) || Le32(b, bitmap) != 40) continue;  // not a bitmap the library reads
    const long long entryW = static_cast<int32_t>(Le32(b, bitmap + 4));
    const long long entryH = static_cast<int32_t>(Le32(b, bitmap + 8)) / 2;
    w = any ? std::max(w, entryW) : entryW;
    h = any ? std::max(h, entryH) : entryH;
    any = true;
  }
  return any;
}

// Skips a GIF's data blocks from `at` up to and including an empty one; false at the end.
bool SkipGifBlocks(const std::string& b, size_t& at) {
  for (;;) {
    if (at >= b.size()) return false;
    const uint8_t length = uint8_t(b[at++]);
    if (length == 0) return true;
    at += length;
  }
}

// The frame the library decodes: the first whose surface it can make. It gives up on a frame
// whose code size is past the decoder's 12 bits, or one with a side of 0, right after its code
// size byte, and looks for the next frame from there.
struct GifFrame {
  long long width = 0, height = 0;
  bool interlaced = false;
  int codeSize = 0;
  size_t data = 0;  // where its data blocks start
};

bool FindGifFrame(const std::string& b, GifFrame& frame) {
  if (!Has(b, 0, 13)) return false;
  const uint8_t flags = uint8_t(b[10]);
  size_t at = 13;
  if (flags & 0x80) at += 3 * (size_t(2) << (flags & 7));  // the global colour table
  while (at < b.size()) {
    const char c = b[at++];
    if (c == ';') return false;  // the end, with no image
    if (c == '!') {
      if (at >= b.size()) return false;
      const uint8_t label = uint8_t(b[at++]);
      // The graphic control extension's first block is read whatever its length.
      if (label == 0xF9) {
        if (at >= b.size()) return false;
        at += 1 + uint8_t(b[at]);
      }
      if (!SkipGifBlocks(b, at)) return false;
      continue;
    }
    if (c != ',') continue;  // the library skips a stray byte
    if (!Has(b, at, 9)) return false;
    frame.width = Le16(b, at + 4);
    frame.height = Le16(b, at + 6);
    const uint8_t frameFlags = uint8_t(b[at + 8]);
    frame.interlaced = (frameFlags & 0x40) != 0;
    at += 9;
    if (frameFlags & 0x80) at += 3 * (size_t(2) << (frameFlags & 7));  // its own colour table
    if (at >= b.size()) return false;
    frame.codeSize = uint8_t(b[at++]);
    frame.data = at;
    if (frame.codeSize > 12 || frame.width == 0 || frame.height == 0) continue;
    return true;
  }
  return false;
}

bool ReadGif(const std::string& b, long long& w, long long& h) {
  GifFrame frame;
  if (!FindGifFrame(b, frame)) return false;
  w = frame.width;
  h = frame.height;
  return true;
}

// The library's LZW decoder, step for step as it runs on the frame it decodes, up to the last
// pixel it writes. It follows each code's chain of prefixes onto a stack of 8192 entries with no
// check on its depth; prefixes that run in a circle (a few dozen bytes of codes can make one)
// push past the stack into the decoder's own state, and it writes through whatever lies there.
// Such a frame is refused; nothing else is, and nothing is decoded here but the codes.
class GifCodes {
 public:
  GifCodes(const std::string& b, size_t at, int codeSize) : mBytes(b), mAt(at), mSetCodeSize(codeSize) {
    mCodeSize = codeSize + 1;
    mClearCode = 1 << codeSize;
    mEndCode = mClearCode + 1;
    mMaxCodeSize = 2 * mClearCode;
    mMaxCode = mClearCode + 2;
    for (int i = 0; i < mClearCode; ++i) mTable[1][i] = i;
  }
  bool Overflowed() const { return mOverflowed; }

  // The next pixel's value, or below 0 where the library's decoder stops.
  int Next() {
    if (mFresh) {
      mFresh = false;
      do {
        mFirstCode = mOldCode = GetCode();
      } while (mFirstCode == mClearCode);
      return mFirstCode;
    }
    if (mSp > 0) return mStack[--mSp];
    int code;
    while ((code = GetCode()) >= 0) {
      if (code == mClearCode) {
        for (int i = 0; i < kTable; ++i) {
          mTable[0][i] = 0;
          mTable[1][i] = i < mClearCode ? i : 0;
        }
        mCodeSize = mSetCodeSize + 1;
        mMaxCodeSize = 2 * mClearCode;
        mMaxCode = mClearCode + 2;
        mSp = 0;
        mFirstCode = mOldCode = GetCode();
        return mFirstCode;
      }
      if (code == mEndCode) return -2;
      const int incode = code;
      if (code >= mMaxCode) {
        if (!Push(mFirstCode)) return -5;
        code = mOldCode;
      }
      while (code >= mClearCode) {
        if (code < 0 || code >= kTable) return -3;
        if (!Push(mTable[1][code])) return -5;
        if (code == mTable[0][code]) return -3;
        code = mTable[0][code];
      }
      if (code < 0 || code >= kTable) return -4;
      mFirstCode = mTable[1][code];
      if (!Push(mFirstCode)) return -5;
      if ((code = mMaxCode) < kTable) {
        mTable[0][code] = mOldCode;
        mTable[1][code] = mFirstCode;
        ++mMaxCode;
        if (mMaxCode >= mMaxCodeSize && mMaxCodeSize < kTable) {
          mMaxCodeSize *= 2;
          ++mCodeSize;
        }
      }
      mOldCode = incode;
      if (mSp > 0) return mStack[--mSp];
    }
    return code;
  }

 private:
  static const int kTable = 1 << 12;
  static const int kStack = 2 * kTable;

  bool Push(int value) {
    if (mSp >= kStack) {
      mOverflowed = true;
      return false;
    }
    mStack[mSp++] = value;
    return true;
  }

  // Bits from a buffer of the last two bytes of a data block and the next block, as the
  // library reads them, stale bytes and all.
  int GetCode() {
    if (mCurBit + mCodeSize >= mLastBit) {
      if (mDone) return -1;
      mBuf[0] = mLastByte >= 2 ? mBuf[mLastByte - 2] : 0;
      mBuf[1] = mLastByte >= 1 ? mBuf[mLastByte - 1] : 0;
      int count = 0;
      if (mAt < mBytes.size()) {
        const int length = uint8_t(mBytes[mAt++]);
        const size_t available = std::min<size_t>(length, mBytes.size() - mAt);
        for (size_t i = 0; i < available; ++i) mBuf[2 + i] = uint8_t(mBytes[mAt + i]);
        mAt += available;
        if (available == size_t(length)) count = length;
      }
      if (count == 0) mDone = true;
      mLastByte = 2 + count;
      mCurBit = (mCurBit - mLastBit) + 16;
      mLastBit = (2 + count) * 8;
    }
    int value = 0;
    for (int i = mCurBit, j = 0; j < mCodeSize; ++i, ++j) value |= ((mBuf[i / 8] & (1 << (i % 8))) != 0) << j;
    mCurBit += mCodeSize;
    return value;
  }

  const std::string& mBytes;
  size_t mAt;
  int mSetCodeSize, mCodeSize, mClearCode, mEndCode, mMaxCodeSize, mMaxCode;
  int mFirstCode = 0, mOldCode = 0;
  bool mFresh = true, mDone = false, mOverflowed = false;
  int mCurBit = 0, mLastBit = 0, mLastByte = 0;
  uint8_t mBuf[280] = {};
  int mTable[2][kTable] = {};
  int mStack[kStack] = {};
  int mSp = 0;
};

bool IsGifSafe(const std::string& b) {
  GifFrame frame;
  if (!FindGifFrame(b, frame)) return true;
  auto codes = std::make_unique<GifCodes>(b, frame.data, frame.codeSize);
  long long x = 0, y = 0;
  int pass = 0;
  while (codes->Next() >= 0) {
    if (++x == frame.width) {
      x = 0;
      if (frame.interlaced) {
        y += pass < 2 ? 8 : pass == 2 ? 4 : 2;
        if (y >= frame.height) {
          ++pass;
          if (pass > 3) break;
          y = pass == 1 ? 4 : pass == 2 ? 2 : 1;
        }
      } else {
        ++y;
      }
    }
    if (y >= frame.height) break;
  }
  return !codes->Overflowed();
}

// IFF pictures, walked chunk by chunk as the library walks them: a bitmap header, a colour map
// and a view mode chunk are read from their start, every other chunk skipped by its padded
// length less what was read (so a view mode chunk goes on after its first four bytes), until
// the body. The last bitmap header counts.
struct IffPicture {
  bool packed = false;  // one byte a pixel ("PBM "), not interleaved planes ("ILBM")
  bool haveHeader = false;
  uint32_t width = 0, height = 0, planes = 0;
  uint32_t colours = 0;  // entries of the last colour map
  bool hold = false;     // hold-and-modify mode
};

bool WalkIff(const std::string& b, IffPicture& picture) {
  if (!Has(b, 0, 12) || b.compare(0, 4, "FORM") != 0) return false;
  picture.packed = b.compare(8, 4, "PBM ") == 0;
  size_t at = 12;
  for (;;) {
    if (!Has(b, at, 8)) return false;
    const std::string id = b.substr(at, 4);
    uint32_t size = Be32(b, at + 4);
    at += 8;
    if (id == "BODY") return true;
    uint32_t read = 0, loaded = 0;  // what the library reads, and what it counts as read
    if (id == "BMHD") {
      if (!Has(b, at, 20)) return false;
      picture.width = Be16(b, at);
      picture.height = Be16(b, at + 2);
      picture.planes = uint8_t(b[at + 8]);
      picture.haveHeader = true;
      read = loaded = 20;
    } else if (id == "CMAP") {
      if (size > 768 || size == 0 || !Has(b, at, size)) return false;
      picture.colours = size / 3;
      read = loaded = size;
    } else if (id == "CAMG") {
      if (!Has(b, at, 4)) return false;
      if (Be32(b, at) & 0x0800) picture.hold = true;
      read = 4;
      loaded = size;
    }
    at += read;
    if (size & 1) ++size;
    size -= loaded;  // as the library counts, wrapping round
    at = size > b.size() - at ? b.size() : at + size;
  }
}

// The library rounds each row up to 16 pixels and keeps the rounded width.
bool ReadLbm(const std::string& b, long long& w, long long& h) {
  IffPicture picture;
  if (!WalkIff(b, picture) || !picture.haveHeader) return false;
  w = (static_cast<long long>(picture.width) + 15) / 16 * 16;
  h = picture.height;
  return true;
}

// Interleaved planes: the library fills 2^planes palette entries from a colour map, past the
// 256 a picture has where there are more than 8 planes (and into no palette at all where there
// are 24); in hold-and-modify mode it reads colour map entries by the value of planes - 2 bits,
// past the map's 256 entries where there are more than 10.
bool IsLbmSafe(const std::string& b) {
  IffPicture picture;
  if (!WalkIff(b, picture)) return false;
  if (picture.packed) return true;
  if (picture.hold) return picture.planes <= 10;
  return picture.colours == 0 || picture.planes <= 8;
}

bool ReadPcx(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 12)) return false;
  auto s16 = [&](size_t at) { return static_cast<long long>(static_cast<int16_t>(Le16(b, at))); };
  w = s16(8) - s16(4) + 1;
  h = s16(10) - s16(6) + 1;
  return true;
}

// A run-length coded PCX. The library's decoder keeps one run counter for the whole picture,
// across its rows. A run of length 0 (the byte 0xC0) sends that counter below zero, and it reads
// no other byte until the counter has come round to zero again, 2^32 steps on, more than any
// picture of an accepted size holds: that one run fills every byte left in every row. From
// there the picture costs what its header says, whatever the file holds: every row's bytes
// (planes x bytes a plane's row, however few pixels the width needs), then their expansion into
// pixels (8 steps a byte of 1-bit planes, a copy of the row of 8 bits, three bytes a pixel of
// 24). That is exactly what a file of the same header with its runs spelled out costs the
// decoder (a little less: it reads no bytes), so such a run makes nothing dearer than an honest
// file of its header; what it removes is the bytes that pay for it. A file of 130 bytes can so
// declare some 19 billion steps, seconds of decoding: a width of 1 in four 1-bit planes with
// rows of 32767 bytes a plane, 16384 rows.
//
// Of the kinds the decoder takes, 8 and 24 bits spend a step on each row byte and each pixel
// byte and no more: the dearest such header of an accepted size (24 bits, 16384 rows of 16384
// pixels, 32767 bytes a plane's row) costs 16384 x (3 x 32767 + 3 x 16384) steps, some 2.4
// billion, and every file of those kinds decodes, run of length 0 or not. Only 1-bit planes
// cost more (8 steps a byte, up to some 19 billion). A file is refused only where the decoder
// reaches a run of length 0 before its rows are full and the picture then costs more than that
// dearest header plus what the file's bytes pay for (runs spelled out cost at most 284 steps a
// byte: two bytes make 63 row bytes, each expanded in 8 steps), so that a file refused costs
// more than any PCX of as many bytes that decodes. Measured on the installed library a step
// costs 0.3 to 1 ns. Nothing else is refused: a file without such a run pays for its steps.
const long long kPcxLongestPlaneRow = 32767;  // the header's bytes a plane's row, 16 bits signed
const long long kPcxDearestHeader = kMaxImageSide * (3 * kPcxLongestPlaneRow + 3LL * kMaxImageSide);
const long long kPcxStepsPerByte = 284;

bool IsPcxSafe(const std::string& b) {
  if (!Has(b, 0, 128) || b[2] != 1) return true;  // cut short, or not run-length coded
  auto s16 = [&](size_t at) { return static_cast<long long>(static_cast<int16_t>(Le16(b, at))); };
  const long long width = s16(8) - s16(4) + 1, rows = s16(10) - s16(6) + 1;
  const int bits = uint8_t(b[3]), planes = uint8_t(b[65]);
  const long long planeBytes = s16(66), rowBytes = planes * planeBytes;
  // A side of 0 or below, or a negative row length (which the decoder takes for one too large
  // to allocate), leaves nothing to fill.
  if (width <= 0 || rows <= 0 || planeBytes <= 0) return true;
  long long expansion = 0;  // the steps that make a row's pixels from its bytes
  if (bits == 1 && planes >= 1 && planes <= 4) {
    expansion = rowBytes * 8;
  } else if (bits == 8 && planes == 1) {
    expansion = std::min(width, rowBytes);
  } else if (bits == 8 && planes == 3 && planeBytes >= width) {
    expansion = 3 * width;
  } else {
    return true;  // a kind the decoder refuses before its first run, or at its first row's end
  }
  const long long whole = rows * (rowBytes + expansion);
  const long long bound = kPcxDearestHeader + kPcxStepsPerByte * static_cast<long long>(b.size());
  if (whole <= bound) return true;
  // The runs as the decoder reads them, until the rows are full or the bytes end.
  const long long wanted = rows * rowBytes;
  long long filled = 0;
  for (size_t at = 128; filled < wanted && at < b.size();) {
    const uint8_t c = uint8_t(b[at++]);
    if (c < 0xC0) {
      ++filled;
      continue;
    }
    if (at >= b.size()) break;  // the decoder stops there: the file is cut short
    ++at;
    if (c == 0xC0) return false;
    filled += c - 0xC0;
  }
  return true;
}

// P1 to P6: the sides are the first two numbers after the magic, with white space and comments
// (from '#' to the end of the line) before each, read as the library reads them: a number that
// reaches 214748364 before its last digit, or one with no byte after it, is no number.
bool ReadPnm(const std::string& b, long long& w, long long& h) {
  size_t at = 2;
  long long sides[2] = {0, 0};
  for (long long& side : sides) {
    for (;;) {
      if (at >= b.size()) return false;
      if (b[at] == '#') {
        while (at < b.size() && b[at] != '\n' && b[at] != '\r') ++at;
      } else if (IsSpace(b[at])) {
        ++at;
      } else {
        break;
      }
    }
    if (at >= b.size() || !IsDigit(b[at])) return false;
    side = 0;
    while (at < b.size() && IsDigit(b[at])) {
      if (side >= 2147483647 / 10) return false;
      side = side * 10 + (b[at++] - '0');
    }
    if (at >= b.size()) return false;
    ++at;  // the byte that ended the number
  }
  w = sides[0];
  h = sides[1];
  return true;
}

// A whole number as the C library's reader takes it (white space, a sign, digits); saturating,
// so that a number past any side is refused rather than wrapped.
bool ReadSignedNumber(const std::string& b, size_t& at, size_t end, long long& value) {
  while (at < end && IsSpace(b[at])) ++at;
  bool negative = false;
  if (at < end && (b[at] == '-' || b[at] == '+')) negative = b[at++] == '-';
  if (!ReadDigits(b, at, end, value)) return false;
  if (negative) value = -value;
  return true;
}

// The first quoted string holds "width height colours characters-per-pixel".
bool ReadXpm(const std::string& b, long long& w, long long& h) {
  const size_t open = b.find('"');
  if (open == std::string::npos) return false;
  const size_t close = b.find('"', open + 1);
  if (close == std::string::npos) return false;
  size_t at = open + 1;
  long long values[4] = {0, 0, 0, 0};
  for (long long& value : values)
    if (!ReadSignedNumber(b, at, close, value)) return false;
  w = values[0];
  h = values[1];
  return true;
}

// The library's XPM lines: from the next '"', a colour line up to the '"' after it (as text, so
// up to a zero byte), a row as the next width x characters-per-pixel bytes, whatever they are,
// and three more. False where the bytes end first.
class XpmLines {
 public:
  explicit XpmLines(const std::string& b) : mBytes(b) {}
  bool NextLine(std::string& line) {
    if (!SkipToQuote()) return false;
    const size_t close = mBytes.find('"', mAt);
    if (close == std::string::npos) return false;
    line = mBytes.substr(mAt, close - mAt);
    line = line.substr(0, line.find('\0'));
    mAt = close + 1;
    return true;
  }
  bool NextRow(size_t length, std::string& row) {
    if (!SkipToQuote() || !Has(mBytes, mAt, length) || mBytes.size() - mAt - length < 3) return false;
    row = mBytes.substr(mAt, length);
    mAt += length + 3;
    return true;
  }

 private:
  bool SkipToQuote() {
    const size_t quote = mBytes.find('"', mAt);
    if (quote == std::string::npos) return false;
    mAt = quote + 1;
    return true;
  }
  const std::string& mBytes;
  size_t mAt = 0;
};

// The library sizes its colour tables by the colour count before reading a line (a count past
// 2^30 never ends its sizing loop), takes each colour line's key from its first characters and
// its colour from after them (reading past a line shorter than that), and, with one character a
// pixel and at most 256 colours, looks each row's characters up with no check at all: a
// character its colours lack is a null pointer. So: as many colour lines as the count says,
// each longer than its key, then every row whole; with one character a pixel and at most 256
// colours, every character of the rows one of the keys.
bool IsXpmSafe(const std::string& b) {
  XpmLines lines(b);
  std::string line;
  if (!lines.NextLine(line)) return false;
  size_t at = 0;
  long long values[4] = {0, 0, 0, 0};
  for (long long& value : values)
    if (!ReadSignedNumber(line, at, line.size(), value) || value <= 0 || value > INT32_MAX) return false;
  const long long width = values[0], height = values[1], colours = values[2], perPixel = values[3];
  bool keys[256] = {};
  for (long long i = 0; i < colours; ++i) {
    if (!lines.NextLine(line) || static_cast<long long>(line.size()) <= perPixel) return false;
    keys[uint8_t(line[0])] = true;
  }
  const bool unchecked = perPixel == 1 && colours <= 256;
  std::string row;
  for (long long y = 0; y < height; ++y) {
    if (width > static_cast<long long>(b.size()) / perPixel ||
        !lines.NextRow(static_cast<size_t>(width * perPixel), row))
      return false;
    if (unchecked)
      for (const char c : row)
        if (!keys[uint8_t(c)]) return false;
  }
  return true;
}

// Lines of at most 1023 characters (carriage returns dropped); the size is the first line after
// "#END_OF_COMMENTS".
bool ReadXv(const std::string& b, long long& w, long long& h) {
  size_t at = 0;
  auto nextLine = [&](std::string& line) {
    line.clear();
    while (at < b.size() && line.size() < 1023) {
      const char c = b[at++];
      if (c == '\r') continue;
      if (c == '\n') return true;
      line += c;
    }
    return false;
  };
  std::string line;
  if (!nextLine(line) || line.compare(0, 6, "P7 332") != 0) return false;
  while (nextLine(line)) {
    if (line.compare(0, 9, "#BUILTIN:") == 0) return false;
    if (line.compare(0, 16, "#END_OF_COMMENTS") == 0) {
      if (!nextLine(line)) return false;
      size_t p = 0;
      return ReadSignedNumber(line, p, line.size(), w) && ReadSignedNumber(line, p, line.size(), h) &&
             w >= 0 && h >= 0;
    }
  }
  return false;
}

// The first directory's width and length tags.
bool ReadTiff(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 8)) return false;
  const bool little = b[0] == 'I';
  auto u16 = [&](size_t at) { return little ? Le16(b, at) : Be16(b, at); };
  auto u32 = [&](size_t at) { return little ? Le32(b, at) : Be32(b, at); };
  const size_t directory = u32(4);
  if (!Has(b, directory, 2)) return false;
  const uint32_t count = u16(directory);
  bool haveW = false, haveH = false;
  for (uint32_t i = 0; i < count; ++i) {
    const size_t entry = directory + 2 + size_t(i) * 12;
    if (!Has(b, entry, 12)) return false;
    const uint32_t tag = u16(entry);
    if (tag != 256 && tag != 257) continue;
    const uint32_t type = u16(entry + 2);
    long long value = 0;
    if (u32(entry + 4) != 1) return false;  // one value, or a size the decoder would not read
    if (type == 1)
      value = uint8_t(b[entry + 8]);
    else if (type == 3)
      value = u16(entry + 8);
    else if (type == 4)
      value = u32(entry + 8);
    else
      return false;  // a type whose reading is not worth guessing at
    long long& side = tag == 256 ? w : h;
    bool& have = tag == 256 ? haveW : haveH;
    side = have ? std::max(side, value) : value;
    have = true;
  }
  return haveW && haveH;
}

bool ReadXcf(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 22)) return false;
  w = Be32(b, 14);
  h = Be32(b, 18);
  return true;
}

// The canvas of an extended file, or the size in a lossless or lossy bitstream's own header.
bool ReadWebp(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 30)) return false;
  if (b.compare(12, 4, "VP8X") == 0) {
    w = static_cast<long long>(Le24(b, 24)) + 1;
    h = static_cast<long long>(Le24(b, 27)) + 1;
    return true;
  }
  if (b.compare(12, 4, "VP8L") == 0) {
    if (uint8_t(b[20]) != 0x2F) return false;
    const uint32_t bits = Le32(b, 21);
    w = static_cast<long long>(bits & 0x3FFF) + 1;
    h = static_cast<long long>((bits >> 14) & 0x3FFF) + 1;
    return true;
  }
  if (b.compare(12, 4, "VP8 ") == 0) {
    if (uint8_t(b[23]) != 0x9D || uint8_t(b[24]) != 0x01 || uint8_t(b[25]) != 0x2A) return false;
    w = Le16(b, 26) & 0x3FFF;
    h = Le16(b, 28) & 0x3FFF;
    return true;
  }
  return false;
}

bool ReadQoi(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 12)) return false;
  w = Be32(b, 4);
  h = Be32(b, 8);
  return true;
}

// A TGA the library's loader takes: colour-mapped (type 1, or 9 run-length coded) of 8 bits a
// pixel with a colour map of at most 256 entries; true colour (2 or 10) of 15, 16, 24 or 32 bits;
// grey (3 or 11) of 8 bits; stored left to right, not interleaved. The loader reads any colour-map
// type but 0 as a map that follows the header, whatever the image type; a colour-mapped picture
// needs one. Any other header, and any file of another kind named ".tga", the loader refuses
// without decoding.
bool ReadTga(const std::string& b, long long& w, long long& h) {
  if (!Has(b, 0, 18)) return false;
  const uint8_t mapType = uint8_t(b[1]), type = uint8_t(b[2]), depth = uint8_t(b[16]), flags = uint8_t(b[17]);
  if ((flags & 0xC0) != 0 || (flags & 0x10) != 0) return false;
  switch (type) {
    case 1:
    case 9:
      if (mapType == 0 || depth != 8 || Le16(b, 5) > 256) return false;
      break;
    case 2:
    case 10:
      if (depth != 15 && depth != 16 && depth != 24 && depth != 32) return false;
      break;
    case 3:
    case 11:
      if (depth != 8) return false;
      break;
    default:
      return false;
  }
  w = Le16(b, 12);
  h = Le16(b, 14);
  return true;
}

// The layered picture format: its loader reads a colour map into a table it may have failed to
// make, looks an indexed picture's colours up in a map that may be missing or short, takes each
// tile as long as the gap to the next one however short, and composes every layer over the
// whole canvas, so that its cost grows with layers x canvas, not with the file. Checking all of
// that would mean decoding the file; it is never decoded.
bool IsXcfSafe(const std::string&) { return false; }

// The image library's formats in the order its loader tries them; the loader takes the first
// whose type test passes. A format the installed library was built without fails its test.
// Where it states no size that can be read (the image library may be built with formats read
// here by no reader), the file is not decoded; where the library is known not to survive some
// files of the format, `safe` tells them.
struct Format {
  int (*isType)(SDL_RWops*);
  bool (*read)(const std::string&, long long&, long long&);
  bool (*safe)(const std::string&);
};
bool AnyIsSafe(const std::string&) { return true; }
const Format kTga = {nullptr, ReadTga, AnyIsSafe};
const Format kSvg = {IMG_isSVG, nullptr, AnyIsSafe};
const Format kFormats[] = {
    {IMG_isAVIF, nullptr, AnyIsSafe},          {IMG_isCUR, ReadIconDirectory, AnyIsSafe},
    {IMG_isICO, ReadIconDirectory, AnyIsSafe}, {IMG_isBMP, ReadBmp, AnyIsSafe},
    {IMG_isGIF, ReadGif, IsGifSafe},           {IMG_isJPG, ReadJpeg, AnyIsSafe},
    {IMG_isJXL, nullptr, AnyIsSafe},           {IMG_isLBM, ReadLbm, IsLbmSafe},
    {IMG_isPCX, ReadPcx, IsPcxSafe},           {IMG_isPNG, ReadPng, AnyIsSafe},
    {IMG_isPNM, ReadPnm, AnyIsSafe},           kSvg,
    {IMG_isTIF, ReadTiff, AnyIsSafe},          {IMG_isXCF, ReadXcf, IsXcfSafe},
    {IMG_isXPM, ReadXpm, IsXpmSafe},           {IMG_isXV, ReadXv, AnyIsSafe},
    {IMG_isWEBP, ReadWebp, AnyIsSafe},         {IMG_isQOI, ReadQoi, AnyIsSafe},
};

bool EqualsIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (SDL_tolower(static_cast<unsigned char>(a[i])) != SDL_tolower(static_cast<unsigned char>(b[i])))
      return false;
  return i == a.size() && !b[i];
}

// The format the loader decodes the bytes as, or null for none. A format without a signature
// comes first, and only where the name's extension (all after the last '.') names it: the
// loader then decodes the bytes as that format or not at all.
const Format* LoaderFormat(const std::string& bytes, const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && EqualsIgnoringCase(name.substr(dot + 1), "tga")) return &kTga;
  SDL_RWops* rw =
      SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX)));
  if (!rw) return nullptr;
  const Format* found = nullptr;
  for (const Format& format : kFormats) {
    if (format.isType(rw)) {
      found = &format;
      break;
    }
  }
  SDL_RWclose(rw);
  return found;
}

}  // namespace

bool IsImageDrawing(const std::string& bytes, const std::string& name) {
  const Format* format = LoaderFormat(bytes, name);
  return format && format->isType == kSvg.isType;
}

bool ReadImageHeaderSize(const std::string& bytes, long long& width, long long& height,
                         const std::string& name) {
  const Format* format = LoaderFormat(bytes, name);
  long long w = 0, h = 0;
  if (!format || !format->read || !format->read(bytes, w, h)) return false;
  width = w;
  height = h;
  return true;
}

bool IsImageSafeToDecode(const std::string& bytes, const std::string& name) {
  const Format* format = LoaderFormat(bytes, name);
  return format && format->safe(bytes);
}

bool IsImageSizeAcceptable(long long width, long long height) {
  return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

bool ReadPngPalette(const std::string& bytes, std::vector<PngPaletteEntry>& entries) {
  entries.clear();
  long long w = 0, h = 0;
  // The colour type sits after the size and the bit depth in the header chunk.
  if (!ReadPng(bytes, w, h) || bytes.size() < 33 || uint8_t(bytes[25]) != 3) return false;
  size_t at = 8;
  bool havePalette = false;
  while (at + 12 <= bytes.size()) {
    const uint32_t length = Be32(bytes, at);
    if (length > bytes.size() - at - 12) return false;
    const std::string type = bytes.substr(at + 4, 4);
    const size_t data = at + 8;
    if (type == "PLTE") {
      if (havePalette || length == 0 || length % 3 != 0 || length > 3 * 256) return false;
      for (size_t i = 0; i < length; i += 3) {
        PngPaletteEntry entry;
        entry.r = uint8_t(bytes[data + i]);
        entry.g = uint8_t(bytes[data + i + 1]);
        entry.b = uint8_t(bytes[data + i + 2]);
        entries.push_back(entry);
      }
      havePalette = true;
    } else if (type == "tRNS") {
      if (!havePalette || length > entries.size()) return false;
      for (size_t i = 0; i < length; ++i) entries[i].a = uint8_t(bytes[data + i]);
    } else if (type == "IDAT" || type == "IEND") {
      break;
    }
    at = data + length + 4;
  }
  if (!havePalette) entries.clear();
  return havePalette;
}
