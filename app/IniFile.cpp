#include "app/IniFile.h"

#include <cstdlib>
#include <cstring>

#include "app/NumberText.h"
#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/TextUtils.h"

namespace {

void ParseLine(const std::string& line, IniFile_t& file, IniSection_t*& current) {
  if (line.empty()) return;
  // The test for a comment or a header applies at the line's start and again right after the
  // first '=': "a=;x" is a comment and "a=[S]" a header.
  size_t tokenStart = 0;
  size_t equals = std::string::npos;
  if (line[0] != ';' && line[0] != '[') {
    equals = line.find('=');
    if (equals != std::string::npos) tokenStart = equals + 1;
  }
  char first = tokenStart < line.size() ? line[tokenStart] : '\0';
  if (first == ';') return;
  if (first == '[') {
    std::string name = line.substr(tokenStart + 1);
    size_t close = name.find(']');
    if (close != std::string::npos) name.erase(close);
    current = &file.GetSection(name);
    return;
  }
  if (!current) return;  // lines before the first header
  if (equals != std::string::npos) {
    current->SetString(TrimSpaces(line.substr(0, equals)), line.substr(tokenStart));
    return;
  }
  std::string key = TrimSpaces(line);
  if (!key.empty()) current->SetString(key, std::string());
}

}  // namespace

bool StringLess::operator()(const std::string& a, const std::string& b) const {
  return std::strcmp(a.c_str(), b.c_str()) < 0;
}

void IniSection_t::GetString(const std::string& key, const std::string& defaultValue,
                             std::string& text) const {
  Values::const_iterator it = mValues.find(key);
  text = it != mValues.end() ? it->second : defaultValue;
}

int IniSection_t::GetInt(const std::string& key, int defaultValue) const {
  Values::const_iterator it = mValues.find(key);
  return it != mValues.end() ? AtoiSaturated(it->second.c_str()) : defaultValue;
}

float IniSection_t::GetFloat(const std::string& key, float defaultValue) const {
  Values::const_iterator it = mValues.find(key);
  return it != mValues.end() ? static_cast<float>(std::atof(it->second.c_str())) : defaultValue;
}

void IniFile_t::LoadFromFile(const std::string& fileName, bool clearFirst) {
  std::string bytes;
  if (!ReadWholeFile(fileName, bytes)) {
    if (FileExists(fileName)) GetLog()->Print("Failed to read %s", fileName.c_str());
    return;
  }
  Parse(bytes.data(), bytes.size(), clearFirst);
}

void IniFile_t::Parse(const char* text, size_t length, bool clearFirst) {
  if (!text || length == 0) return;
  if (clearFirst) mSections.clear();
  // A zero byte and CR LF after the text, so the last line always ends. Each line is read as
  // a C string: it ends at its first zero byte.
  std::string copy(text, length);
  copy.append("\0\r\n", 3);
  IniSection_t* current = nullptr;
  size_t start = 0;
  for (;;) {
    size_t end = copy.find("\r\n", start);
    if (end == std::string::npos) break;
    const void* zero = std::memchr(copy.data() + start, '\0', end - start);
    size_t lineEnd = zero ? static_cast<size_t>(static_cast<const char*>(zero) - copy.data()) : end;
    ParseLine(copy.substr(start, lineEnd - start), *this, current);
    start = end + 2;
  }
}

const IniSection_t* IniFile_t::FindSection(const std::string& name) const {
  Sections::const_iterator it = mSections.find(name);
  return it != mSections.end() ? &it->second : nullptr;
}
