#include "app/XmlHelpers.h"

#include <tinyxml.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "app/NumberText.h"
#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/TextUtils.h"
#include "app/XmlGuard.h"

TiXmlDocument* gStartupXmlDocument = nullptr;

// A double past the float range narrows to an infinity of its sign (ParseFloatExpr relies on it).
static_assert(std::numeric_limits<float>::is_iec559, "floats are IEEE 754");

namespace {

// TinyXML can step up to three bytes past the end of a character cut off by the end of the
// text, and a few more past the end tag it was looking for; zero bytes there keep it inside.
const size_t kParsePadding = 8;

// What TinyXML's own file loading does before parsing: CR LF and a lone CR become LF, and the
// text ends at the first zero byte.
std::string NormaliseLineEnds(const std::string& bytes) {
  std::string text;
  text.reserve(bytes.size() + kParsePadding);
  for (size_t i = 0; i < bytes.size(); ++i) {
    char c = bytes[i];
    if (c == '\0') break;
    if (c == '\r') {
      text.push_back('\n');
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      text.push_back(c);
    }
  }
  return text;
}

std::string ReadWithFallback(const TiXmlElement* element, const char* name, const char* secondName) {
  std::string text = XmlGetAttribute(element, name);
  if (text.empty() && secondName && *secondName) text = XmlGetAttribute(element, secondName);
  return text;
}

// One literal piece of a scanf format: a blank matches any run of blanks (also none), "%%" a
// '%', any other character itself. The position after it, or null.
const char* MatchLiteral(const char* p, const char* literal) {
  for (const char* f = literal; *f; ++f) {
    if (std::isspace(static_cast<unsigned char>(*f))) {
      while (std::isspace(static_cast<unsigned char>(*p))) ++p;
      continue;
    }
    if (*f == '%' && f[1] == '%') ++f;
    if (*p != *f) return nullptr;
    ++p;
  }
  return p;
}

}  // namespace

TiXmlElement* LoadXmlFile(TiXmlDocument*& document, const std::string& fileName) {
  document = new TiXmlDocument(fileName);
  std::string failure;
  std::string refusal;  // the guard's account, when it refused the text
  int row = 0;
  std::string bytes;
  if (!ReadWholeFile(fileName, bytes)) {
    failure = "Failed to open file";  // TinyXML's own words
  } else {
    std::string text = NormaliseLineEnds(bytes);
    TXmlGuardResult guard = CheckXmlText(text.c_str());
    if (!guard.ok) {
      failure = guard.error;
      row = guard.row;
      refusal = DescribeXmlRefusal(guard);
    } else {
      text.append(kParsePadding, '\0');
      // Narrow text is UTF-8 throughout the program, so TinyXML reads every file as UTF-8
      // (the guard follows the same rules).
      document->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
      if (document->Error()) {
        failure = document->ErrorDesc();
        row = document->ErrorRow();
      }
    }
  }
  if (failure.empty()) return document->FirstChildElement();
  if (!refusal.empty())
    GetLog()->Print("File refused %s: %s", fileName.c_str(), refusal.c_str());
  else
    GetLog()->Print("File not found %s error=%s line = %d", fileName.c_str(), failure.c_str(), row);
  delete document;
  document = nullptr;
  GetLog()->Print("File not found %s ", fileName.c_str());
  return nullptr;
}

TiXmlElement* LoadXmlDocument(const std::string& fileName) {
  ReleaseXmlDocument();
  return LoadXmlFile(gStartupXmlDocument, fileName);
}

void ReleaseXmlDocument() {
  delete gStartupXmlDocument;
  gStartupXmlDocument = nullptr;
}

std::string XmlGetAttribute(const TiXmlElement* element, const char* name, const std::string& defaultValue) {
  if (!element || !name) return defaultValue;
  const char* value = element->Attribute(name);
  return value ? std::string(value) : defaultValue;
}

std::string XmlGetString(const TiXmlElement* element, const char* name, const std::string& defaultValue) {
  return XmlGetAttribute(element, name, defaultValue);
}

std::string XmlGetText(const TiXmlElement* element) {
  if (!element) return std::string();
  const TiXmlNode* child = element->FirstChild();
  const TiXmlText* text = child ? child->ToText() : nullptr;
  return text ? text->ValueStr() : std::string();
}

bool XmlGetBool(const TiXmlElement* element, const char* name, bool defaultValue, const char* secondName) {
  std::string text = ReadWithFallback(element, name, secondName);
  if (text.empty()) return defaultValue;
  return text == "1" || text == "true";
}

int XmlGetInt(const TiXmlElement* element, const char* name, int defaultValue, const char* secondName) {
  std::string text = ReadWithFallback(element, name, secondName);
  return text.empty() ? defaultValue : ParseIntExpr(text);
}

float XmlGetFloat(const TiXmlElement* element, const char* name, float defaultValue, const char* secondName) {
  std::string text = ReadWithFallback(element, name, secondName);
  return text.empty() ? defaultValue : ParseFloatExpr(text);
}

int XmlGetIntOrFraction(const TiXmlElement* element, const char* name, int total, int defaultValue,
                        const char* secondName) {
  float value = XmlGetFloat(element, name, static_cast<float>(defaultValue), secondName);
  double whole = 0.0;
  double fraction = std::modf(static_cast<double>(value), &whole);
  if (fraction != 0.0) {
    // A float's fraction is 1 - 2^-24 at most either way, so the share of any int total rounds to an
    // int. Not-a-number has a fraction of its own, and no nearest integer to round its share to.
    const double share = static_cast<double>(total) * fraction;
    return std::isnan(share) ? 0 : static_cast<int>(std::llround(share));
  }
  return XmlGetInt(element, name, defaultValue, secondName);
}

bool XmlGetRect(const TiXmlElement* element, const char* name, int& first, int& second, int& third,
                int& fourth, const char* separator) {
  std::string text = XmlGetAttribute(element, name);
  if (text.empty()) return false;
  int* targets[4] = {&first, &second, &third, &fourth};
  const char* p = text.c_str();
  for (int i = 0; i < 4; ++i) {
    if (i > 0) {
      p = MatchLiteral(p, separator ? separator : "");
      if (!p) return false;
    }
    char* end = nullptr;
    long long value = std::strtoll(p, &end, 10);
    if (end == p) return false;
    *targets[i] = ClampToInt(value);
    p = end;
  }
  return true;
}

TFloatColor XmlGetColor(const TiXmlElement* element, const char* name, const TFloatColor& defaultValue) {
  std::string text = XmlGetAttribute(element, name);
  if (text.empty()) return defaultValue;
  int r = 0, g = 0, b = 0, a = 0;
  if (XmlGetRect(element, name, r, g, b, a, ".")) {
    return TFloatColor(static_cast<float>(r / 255.0), static_cast<float>(g / 255.0),
                       static_cast<float>(b / 255.0), static_cast<float>(a / 255.0));
  }
  // One hexadecimal number as "%x" reads it: 0xAARRGGBB.
  char* end = nullptr;
  unsigned long long parsed = std::strtoull(text.c_str(), &end, 16);
  if (end == text.c_str()) return defaultValue;
  uint32_t value = static_cast<uint32_t>(parsed);
  uint32_t alpha = value >> 24;
  return TFloatColor(
      static_cast<float>(((value >> 16) & 0xFF) / 255.0), static_cast<float>(((value >> 8) & 0xFF) / 255.0),
      static_cast<float>((value & 0xFF) / 255.0), alpha == 0 ? 1.0f : static_cast<float>(alpha / 255.0));
}

void XmlGetStringList(const TiXmlElement* element, const char* name, char separator,
                      std::vector<std::string>& list) {
  std::string text = XmlGetAttribute(element, name);
  SplitString(text.c_str(), separator, list);
}

void XmlGetChildren(TiXmlElement* element, const char* childName, std::vector<TiXmlElement*>& children) {
  if (!element || !childName) return;
  for (TiXmlElement* child = element->FirstChildElement(childName); child;
       child = child->NextSiblingElement(childName))
    children.push_back(child);
}

void XmlGetChildren(const TiXmlElement* element, const char* childName,
                    std::vector<const TiXmlElement*>& children) {
  if (!element || !childName) return;
  for (const TiXmlElement* child = element->FirstChildElement(childName); child;
       child = child->NextSiblingElement(childName))
    children.push_back(child);
}

void XmlGetPointList(const TiXmlElement* element, const char* name,
                     std::vector<std::pair<int, int>>& points) {
  std::vector<std::string> pieces, items;
  SplitString(XmlGetAttribute(element, name).c_str(), ';', pieces);
  for (const std::string& piece : pieces) {
    if (SplitString(piece.c_str(), ',', items) < 2) continue;
    points.emplace_back(ParseIntExpr(items[0]), ParseIntExpr(items[1]));
  }
}

void XmlGetFloatPairList(const TiXmlElement* element, const char* name,
                         std::vector<std::pair<float, float>>& pairs) {
  std::vector<std::string> pieces, items;
  SplitString(XmlGetAttribute(element, name).c_str(), ';', pieces);
  for (const std::string& piece : pieces) {
    if (SplitString(piece.c_str(), ',', items) < 2) continue;
    pairs.emplace_back(ParseFloatExpr(items[0]), ParseFloatExpr(items[1]));
  }
}

void XmlGetFloatList(const TiXmlElement* element, const char* name, std::vector<float>& values) {
  std::vector<std::string> pieces;
  SplitString(XmlGetAttribute(element, name).c_str(), ';', pieces);
  for (const std::string& piece : pieces) values.push_back(static_cast<float>(std::atof(piece.c_str())));
}

void XmlGetFloatPieces(const TiXmlElement* element, const char* name, std::vector<float>& values) {
  const std::string text = XmlGetAttribute(element, name);
  if (text.empty()) return;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(';', start);
    const std::string piece =
        TrimSpaces(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    values.push_back(piece.empty() ? 0.0f : static_cast<float>(std::atof(piece.c_str())));
    if (end == std::string::npos) break;
    start = end + 1;
  }
}

int ParseIntExpr(const std::string& text) {
  size_t plus = text.rfind('+');
  if (plus != std::string::npos) {
    return ClampToInt(static_cast<long long>(AtoiSaturated(text.substr(0, plus).c_str())) +
                      AtoiSaturated(text.c_str() + plus + 1));
  }
  size_t minus = text.rfind('-');
  if (minus != std::string::npos && minus != 0) {
    return ClampToInt(static_cast<long long>(AtoiSaturated(text.substr(0, minus).c_str())) -
                      AtoiSaturated(text.c_str() + minus + 1));
  }
  return AtoiSaturated(text.c_str());
}

float ParseFloatExpr(const std::string& text) {
  // Each side as atof reads it ("nan", "inf", a number past the float range), the sum or
  // difference in double, and that narrowed to float: a value past the float range becomes an
  // infinity, and not-a-number stays one.
  size_t plus = text.rfind('+');
  if (plus != std::string::npos) {
    return static_cast<float>(std::strtod(text.substr(0, plus).c_str(), nullptr) +
                              std::strtod(text.c_str() + plus + 1, nullptr));
  }
  size_t minus = text.rfind('-');
  if (minus != std::string::npos && minus != 0) {
    return static_cast<float>(std::strtod(text.substr(0, minus).c_str(), nullptr) -
                              std::strtod(text.c_str() + minus + 1, nullptr));
  }
  return static_cast<float>(std::strtod(text.c_str(), nullptr));
}
