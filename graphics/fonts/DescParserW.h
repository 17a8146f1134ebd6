// DescParserW: the reader of the font descriptor language. It reads a file in UTF-16 (either
// byte order, told by its first two bytes) or in 8-bit characters, drops comments, cuts the
// text into commands, splits every command into a tree of tokens and lists and hands each
// command to HandleCommand, which a subclass supplies. It keeps the file's named values
// (defines) and offers the typed argument readers that command handlers use.
//
// Descriptors may be hostile: lists nest as deep as they are written (splitting, copying and
// deleting keep their place in lists of their own, not on the call stack), and one file may
// create at most kMaxCreatedElements values (split or copied from defines; a long token copied
// counts as many values as its characters weigh, and what a font makes of the commands is
// charged the same way) beyond one for each byte of the file, so no descriptor can exhaust the
// stack, or take memory or time out of proportion to its size. A file past the budget fails like
// a malformed command.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graphics/fonts/DataElement.h"

class DescParserW {
 public:
  // Option bit 0: a semicolon outside quotes ends a command.
  static const uint8_t kSemicolonEndsCommand = 1;
  static const long kMaxCreatedElements = 1000000;

  DescParserW() = default;
  DescParserW(const DescParserW&) = delete;
  DescParserW& operator=(const DescParserW&) = delete;

  virtual bool Error(const std::wstring& message);
  virtual DataElement* GetDefine(const std::wstring& name);
  virtual bool HandleCommand(const ListDataElement& command) = 0;
  virtual ~DescParserW();

  // Reads and executes a whole file; true when it opened and no command failed.
  bool ParseFile(const std::string& path);
  // Whether the last ParseFile read its file (whatever the commands then did).
  bool WasFileRead() const { return mFileRead; }
  // The same on bytes already read.
  bool ParseBytes(const std::string& bytes);
  bool ExecuteCommand(const std::wstring& text);
  bool SplitCommand(const std::wstring& text, ListDataElement& list, bool nested, size_t& position);
  bool ResolveList(const ListDataElement& source, ListDataElement& target);

  static bool IsLiteral(const std::wstring& token);
  static std::wstring Unquote(const std::wstring& token);
  static std::wstring ToString(const DataElement& value);

  bool GetString(const DataElement& element, std::wstring& out);
  bool GetStringList(const DataElement& element, std::vector<std::wstring>& out);
  bool GetList(const DataElement& element, ListDataElement& out);
  bool GetIntList(const DataElement& element, std::vector<int32_t>& out);
  bool GetFloatList(const DataElement& element, std::vector<float>& out);

  // Stores a value under the upper-case form of the name, deleting what was stored there.
  void SetDefine(const std::wstring& name, DataElement* value);
  // Takes the cost of values about to be copied (or of memory about to be taken, in values of
  // its weight) from the budget of this parse; false (with a message) when the budget would be
  // passed.
  bool ChargeElements(const DataElement& value);
  bool ChargeBytes(size_t bytes);
  bool ChargeCount(long count);
  // How many values the bytes weigh (a token's size each, rounded up; at least one).
  static long ValuesForBytes(size_t bytes);

  const std::wstring& GetLastError() const { return mLastError; }
  int GetCommandLine() const { return mCommandLine; }
  const std::map<std::wstring, DataElement*>& GetDefines() const { return mDefines; }

  uint8_t mOptions = 0;
  std::wstring mLastError;
  int32_t mCommandLine = 0;
  std::wstring mCommandText;
  std::map<std::wstring, DataElement*> mDefines;

 private:
  bool EndCommand();

  bool mFileRead = false;
  long mCreatedElements = 0;
  long mElementBudget = kMaxCreatedElements;  // set from the file's size when reading starts
};
