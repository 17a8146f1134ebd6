// Read-only INI files: "[Section]" headers and key=value lines, as particle systems and sprite
// animations describe themselves. Lines end only at CR LF (a lone LF or CR is an ordinary
// character), so these files are always written with CR LF line ends.
#pragma once

#include <cstddef>
#include <map>
#include <string>

// The order of strcmp: unsigned bytes up to the first zero byte.
struct StringLess {
  bool operator()(const std::string& a, const std::string& b) const;
};

class IniSection_t {
 public:
  typedef std::map<std::string, std::string, StringLess> Values;

  Values::iterator Find(const std::string& key) { return mValues.find(key); }
  Values::const_iterator Find(const std::string& key) const { return mValues.find(key); }
  Values::const_iterator End() const { return mValues.end(); }
  bool Has(const std::string& key) const { return mValues.find(key) != mValues.end(); }

  // The key's value, or the default when the key is absent.
  void GetString(const std::string& key, const std::string& defaultValue, std::string& text) const;
  // atoi of the value (saturating), or atof of it narrowed to float ("nan" not-a-number, a value
  // past the float range an infinity), or the default when the key is absent.
  int GetInt(const std::string& key, int defaultValue) const;
  float GetFloat(const std::string& key, float defaultValue) const;
  void SetString(const std::string& key, const std::string& value) { mValues[key] = value; }

  Values mValues;
};

class IniFile_t {
 public:
  typedef std::map<std::string, IniSection_t, StringLess> Sections;

  virtual ~IniFile_t() {}

  // Reads the file through the file layer and parses it; a file that cannot be opened changes
  // nothing.
  void LoadFromFile(const std::string& fileName, bool clearFirst);
  // Nothing for length 0. Sections and keys already present stay and are updated; a key that
  // occurs again takes its last value.
  void Parse(const char* text, size_t length, bool clearFirst);

  // The section, inserted empty when absent.
  IniSection_t& GetSection(const std::string& name) { return mSections[name]; }
  // The section, or null when absent (nothing is inserted).
  const IniSection_t* FindSection(const std::string& name) const;
  int GetSectionCount() const { return static_cast<int>(mSections.size()); }

  Sections mSections;
};
