#include "app/XmlGuard.h"

#include <cstring>

// The walk below follows TinyXML 2.6's parser rule by rule (UTF-8 mode, as the loader asks
// for). What matters for safety is that it never counts fewer open elements than TinyXML holds
// at the same place: it must end a text, an attribute value or a tag exactly where TinyXML
// does. Where TinyXML would stop with an error the walk stops too, and what follows is never
// parsed. Where the walk is unsure it errs towards counting more.
namespace {

typedef unsigned char uchar;

// Bytes that TinyXML takes as one character in UTF-8 mode, by lead byte.
int Utf8Step(uchar c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 1;
}

bool IsSpace(uchar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Anything from 127 up counts as a letter.
bool IsNameStart(uchar c) { return c >= 127 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool IsNameChar(uchar c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
}

// Whitespace, and the byte-order mark and the two non-characters EF BF BE / EF BF BF.
const uchar* SkipSpace(const uchar* p) {
  for (;;) {
    if (p[0] == 0xEF &&
        ((p[1] == 0xBB && p[2] == 0xBF) || (p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)))) {
      p += 3;
    } else if (*p && IsSpace(*p)) {
      ++p;
    } else {
      return p;
    }
  }
}

bool StartsWith(const uchar* p, const char* literal) {
  size_t n = std::strlen(literal);
  return std::strncmp(reinterpret_cast<const char*>(p), literal, n) == 0;
}

// The literal is lower-case ASCII.
bool StartsWithNoCase(const uchar* p, const char* literal) {
  for (; *literal; ++p, ++literal) {
    uchar c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<uchar>(c - 'A' + 'a');
    if (c != static_cast<uchar>(*literal)) return false;
  }
  return true;
}

// Steps character by character (as TinyXML reads text and quoted values) to the end byte.
// Null when the text ends first, or when a character runs over the end.
const uchar* SkipTextTo(const uchar* p, uchar end) {
  while (*p && *p != end) {
    int step = Utf8Step(*p);
    for (int i = 1; i < step; ++i)
      if (!p[i]) return nullptr;
    p += step;
  }
  return *p ? p : nullptr;
}

// Byte by byte to the literal; the position after it, or null.
const uchar* SkipPast(const uchar* p, const char* literal) {
  const char* found = std::strstr(reinterpret_cast<const char*>(p), literal);
  if (!found) return nullptr;
  return reinterpret_cast<const uchar*>(found) + std::strlen(literal);
}

const uchar* ReadName(const uchar* p) {
  if (!IsNameStart(*p)) return nullptr;
  while (*p && IsNameChar(*p)) ++p;
  return p;
}

// name = value, with the value quoted or not; the position after it, or null where TinyXML
// fails.
const uchar* SkipAttribute(const uchar* p) {
  p = SkipSpace(p);
  if (!*p) return nullptr;
  p = ReadName(p);
  if (!p || !*p) return nullptr;
  p = SkipSpace(p);
  if (*p != '=') return nullptr;
  p = SkipSpace(p + 1);
  if (!*p) return nullptr;
  if (*p == '\'' || *p == '"') {
    p = SkipTextTo(p + 1, *p);
    return p ? p + 1 : nullptr;
  }
  while (*p && !IsSpace(*p) && *p != '/' && *p != '>') {
    if (*p == '\'' || *p == '"') return nullptr;
    ++p;
  }
  return p;
}

class TWalk {
 public:
  TWalk(const char* text, const TXmlGuardLimits& limits)
      : mStart(reinterpret_cast<const uchar*>(text)),
        mLimits(limits),
        mPairBudget(limits.attributePairsPerByte * static_cast<long long>(std::strlen(text))) {}

  TXmlGuardResult Run() {
    const uchar* p = mStart;
    while (p && mResult.ok) {
      p = SkipSpace(p);
      if (!*p) break;
      if (mDepth == 0) {
        if (*p != '<') break;  // text outside the root ends the document
        p = Node(p);
      } else if (*p != '<') {
        p = SkipTextTo(p, '<');
      } else if (p[1] == '/') {
        // An end tag; TinyXML insists on the element's own name, or stops.
        --mDepth;
        p = SkipPast(p, ">");
      } else {
        p = Node(p);
      }
    }
    return mResult;
  }

 private:
  // A node that starts at '<'; returns where the next one starts, null where parsing stops.
  const uchar* Node(const uchar* p) {
    if (StartsWithNoCase(p, "<?xml")) return Declaration(p + 5);
    if (StartsWith(p, "<!--")) return SkipPast(p + 4, "-->");
    if (StartsWith(p, "<![CDATA[")) return SkipPast(p + 9, "]]>");
    if (StartsWith(p, "<!") || !IsNameStart(p[1])) return SkipPast(p + 1, ">");
    return Element(p);
  }

  const uchar* Declaration(const uchar* p) {
    while (*p) {
      if (*p == '>') return p + 1;
      p = SkipSpace(p);
      if (StartsWithNoCase(p, "version") || StartsWithNoCase(p, "encoding") ||
          StartsWithNoCase(p, "standalone")) {
        p = SkipAttribute(p);
        if (!p) return nullptr;
      } else {
        while (*p && *p != '>' && !IsSpace(*p)) ++p;
      }
    }
    return nullptr;
  }

  const uchar* Element(const uchar* tagStart) {
    const uchar* p = ReadName(SkipSpace(tagStart + 1));
    if (!p || !*p) return nullptr;
    int attributes = 0;
    for (;;) {
      p = SkipSpace(p);
      if (!*p) return nullptr;
      if (*p == '/') return p[1] == '>' ? p + 2 : nullptr;
      if (*p == '>') {
        if (++mDepth > mLimits.maxDepth)
          return Refuse(p, "Elements nested too deeply",
                        "more than " + std::to_string(mLimits.maxDepth) + " levels");
        return p + 1;
      }
      const uchar* attribute = p;
      p = SkipAttribute(p);
      if (!p || !*p) return nullptr;
      mPairs += attributes++;
      if (mPairs > mPairBudget)
        return Refuse(attribute, "Too many attributes",
                      "more pairs on their elements than " + std::to_string(mLimits.attributePairsPerByte) +
                          " a byte of the text");
    }
  }

  const uchar* Refuse(const uchar* at, const char* why, const std::string& bound) {
    mResult.ok = false;
    mResult.error = why;
    mResult.bound = bound;
    mResult.row = 1;
    for (const uchar* q = mStart; q < at; ++q)
      if (*q == '\n') ++mResult.row;
    return nullptr;
  }

  const uchar* mStart;
  TXmlGuardLimits mLimits;
  TXmlGuardResult mResult;
  int mDepth = 0;
  long long mPairBudget;
  long long mPairs = 0;
};

}  // namespace

TXmlGuardResult CheckXmlText(const char* text, const TXmlGuardLimits& limits) {
  if (!text) return TXmlGuardResult();
  return TWalk(text, limits).Run();
}

std::string DescribeXmlRefusal(const TXmlGuardResult& result) {
  if (result.ok) return std::string();
  return result.error + " (" + result.bound + ") at line " + std::to_string(result.row) +
         ": refused before parsing";
}
