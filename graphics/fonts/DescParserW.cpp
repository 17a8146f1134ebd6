/*
 * Reads a font descriptor as bytes, taking a leading FF FE or FE FF as UTF-16 and otherwise one
 * byte per character, and gathers commands ended by a semicolon (when the option is set), a 0xFFFF
 * unit or the end of input. Each command is split into a tree of tokens and lists and handed to
 * HandleCommand. Defines are kept by upper-cased name and owned by the parser. Resolving a list
 * unquotes quoted tokens, keeps literals and replaces other names with a deep copy of their
 * define. Every value made or copied is charged against a budget set by each ParseBytes call, and
 * each failure returns false, usually with mLastError set.
 */
#include "graphics/fonts/DescParserW.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "app/TFile.h"
#include "app/platform/TLog.h"
#include "app/TextUtils.h"

namespace {

// What a copy of the tree costs, in values: each list and token one, and a token's characters
// as many more as their bytes weigh in values (a long token copied again and again costs what it
// takes). Walked with a list of its own: a tree may be as deep as it was written.
long Measure(const DataElement& value) {
  // For example, a list of two tokens costs 1 plus ValuesForBytes of each token's bytes.
  long count = 0;
  std::vector<const DataElement*> pending{&value};
  while (!pending.empty()) {
    const DataElement* item = pending.back();
    pending.pop_back();
    if (item->IsList()) {
      ++count;
      for (const DataElement* inner : static_cast<const ListDataElement*>(item)->mItems) pending.push_back(inner);
    } else {
      const size_t chars = static_cast<const SingleDataElementW*>(item)->mText.size();
      // An empty token still costs one value, because ValuesForBytes never answers less than 1.
      count += DescParserW::ValuesForBytes(chars * sizeof(wchar_t));
    }
  }
  return count;
}

bool IsSeparator(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L','; }

}  // namespace

DescParserW::~DescParserW() {
  // The parser owns every define value, so they all die with it.
  for (auto& entry : mDefines) delete entry.second;
  mDefines.clear();
}

bool DescParserW::Error(const std::wstring& message) {
  mLastError = message;
  return false;
}

DataElement* DescParserW::GetDefine(const std::wstring& name) {
  // Names are upper-cased both when stored and when looked up, so lookups ignore case.
  auto found = mDefines.find(ToUpperW(name));
  return found == mDefines.end() ? nullptr : found->second;
}

void DescParserW::SetDefine(const std::wstring& name, DataElement* value) {
  // A new name gets a null slot, which the delete ignores; a redefined name deletes its old value,
  // so no pointer to it may be kept.
  DataElement*& slot = mDefines[ToUpperW(name)];
  delete slot;
  slot = value;
}

long DescParserW::ValuesForBytes(size_t bytes) {
  const size_t value = sizeof(SingleDataElementW);
  // This is a ceiling division: bytes worth 2.5 values cost 3. The result is clamped to the range
  // 1 to LONG_MAX.
  const size_t values = bytes / value + (bytes % value != 0 ? 1 : 0);
  return values < 1 ? 1 : (values > static_cast<size_t>(LONG_MAX) ? LONG_MAX : static_cast<long>(values));
}

bool DescParserW::ChargeElements(const DataElement& value) { return ChargeCount(Measure(value)); }

bool DescParserW::ChargeBytes(size_t bytes) { return ChargeCount(ValuesForBytes(bytes)); }

bool DescParserW::ChargeCount(long count) {
  // Subtracting before comparing keeps the sum from overflowing; a count already past the budget
  // leaves a negative room that any count exceeds.
  if (count > mElementBudget - mCreatedElements) return Error(L"Descriptor Too Large");
  mCreatedElements += count;
  return true;
}

bool DescParserW::ParseFile(const std::string& path) {
  mLastError.clear();
  mCommandLine = 0;
  std::string bytes;
  // A failed read is logged and returns false with mLastError left empty.
  mFileRead = ReadWholeFile(path, bytes);
  if (!mFileRead) {
    GetLog()->Print("error load font file %s", path.c_str());
    return false;
  }
  return ParseBytes(bytes);
}

bool DescParserW::EndCommand() {
  bool ok = true;
  // Empty command text runs nothing and costs nothing.
  if (!mCommandText.empty()) ok = ExecuteCommand(mCommandText);
  mCommandText.clear();
  return ok;
}

bool DescParserW::ParseBytes(const std::string& bytes) {
  mCommandLine = 0;
  mCommandText.clear();
  mCreatedElements = 0;
  const size_t size = bytes.size();
  // Splitting makes at most one value per character of the text; the bound is on what copies
  // of defines add beyond that.
  mElementBudget =
      kMaxCreatedElements + static_cast<long>(std::min<size_t>(size, LONG_MAX - kMaxCreatedElements));
  const auto byteAt = [&bytes](size_t i) {
    return static_cast<unsigned>(static_cast<unsigned char>(bytes[i]));
  };

  bool utf16 = false;
  bool bigEndian = false;
  size_t position = 0;
  // The two mark bytes are skipped. Without a mark no UTF-8 decoding takes place, and each byte
  // becomes one character.
  if (size >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
    utf16 = true;
    position = 2;
  } else if (size >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF) {
    utf16 = true;
    bigEndian = true;
    position = 2;
  }

  int lineCounter = 0;
  bool lineStart = true, comment = false, singleQuote = false, doubleQuote = false, escape = false;
  const auto resetState = [&]() {
    lineStart = true;
    comment = false;
    singleQuote = doubleQuote = escape = false;
  };
  const auto append = [&](wchar_t c) {
    // mCommandLine becomes the 1-based line of the command's first kept character.
    if (mCommandText.empty()) mCommandLine = lineCounter + 1;
    mCommandText.push_back(c);
  };

  bool ok = true;
  for (;;) {
    unsigned c = 0;
    if (utf16) {
      // An odd trailing byte is dropped.
      if (size - position < 2) break;
      c = bigEndian ? (byteAt(position) << 8 | byteAt(position + 1))
                    : (byteAt(position + 1) << 8 | byteAt(position));
      position += 2;
      if (c == 0xFFFF) {  // no character: it ends the command being collected
        if (!EndCommand()) {
          ok = false;
          break;
        }
        resetState();
        continue;
      }
    } else {
      if (position >= size) break;
      c = byteAt(position++);
    }
    const wchar_t ch = static_cast<wchar_t>(c);

    // Carriage returns are dropped everywhere, inside quotes too.
    if (ch == L'\r') continue;
    // Newlines are counted before the line-start skip, so blank lines still advance the count.
    if (ch == L'\n') ++lineCounter;
    if (lineStart) {
      // Leading blanks are skipped, and a newline met here appends nothing, so blank lines add
      // nothing to the command; only a first non-blank '#' starts a comment.
      if (ch == L' ' || ch == L'\t' || ch == L'\n') continue;
      lineStart = false;
      if (ch == L'#') comment = true;
    }
    // A newline stays in the command text, where SplitCommand treats it as a separator; the
    // newline ending a comment line is dropped.
    if (ch == L'\n') {
      lineStart = true;
      if (comment) {
        comment = false;
        continue;
      }
      append(ch);
      continue;
    }
    if (comment) continue;

    const bool quoted = singleQuote || doubleQuote;
    // Inside quotes a backslash is held back. Two in a row are written back as two, and a held one
    // is written before the next character, so the escape reaches SplitCommand unchanged.
    if (ch == L'\\' && quoted) {
      if (escape) {
        append(L'\\');
        append(L'\\');
        escape = false;
      } else {
        escape = true;
      }
      continue;
    }
    // An escaped quote is written as a backslash and the quote, with no toggle, so 'it\'s' stays
    // one quoted run.
    if (ch == L'\'' && !doubleQuote) {
      if (escape) {
        append(L'\\');
        escape = false;
      } else {
        singleQuote = !singleQuote;
      }
      append(ch);
      continue;
    }
    if (ch == L'"' && !singleQuote) {
      if (escape) {
        append(L'\\');
        escape = false;
      } else {
        doubleQuote = !doubleQuote;
      }
      append(ch);
      continue;
    }
    // A semicolon inside quotes, or one without the option, stays in the text.
    if (ch == L';' && !quoted && (mOptions & kSemicolonEndsCommand)) {
      if (!EndCommand()) {
        ok = false;
        break;
      }
      resetState();
      continue;
    }
    if (escape) {
      append(L'\\');
      escape = false;
    }
    append(ch);
  }
  // The last command is ended here; a failure earlier leaves it unrun.
  if (ok) ok = EndCommand();
  mCommandText.clear();
  mCommandLine = 0;
  return ok;
}

bool DescParserW::ExecuteCommand(const std::wstring& text) {
  ListDataElement list;
  size_t position = 0;
  // With nested false, a ')' that closes nothing is an error.
  if (!SplitCommand(text, list, false, position)) return false;
  if (list.mItems.empty()) return true;
  // The first item is the command name and must be a token.
  if (list.mItems[0]->IsList()) return Error(L"Missing Command");
  return HandleCommand(list);
}

bool DescParserW::SplitCommand(const std::wstring& text, ListDataElement& list, bool nested,
                               size_t& position) {
  // The lists opened and not yet closed, innermost last; the splitting state is the same at every
  // level (a list opens and closes only outside quotes and escapes, and no token is current
  // after either), so one set serves them all.
  std::vector<ListDataElement*> open{&list};
  bool escape = false, singleQuote = false, doubleQuote = false;
  SingleDataElementW* token = nullptr;
  // A token is made on its first character and counted at once.
  const auto append = [&](wchar_t c) {
    if (!token) {
      token = new SingleDataElementW();
      open.back()->mItems.push_back(token);
      ++mCreatedElements;
    }
    token->mText.push_back(c);
  };

  while (position < text.size()) {
    // The budget is checked before each character, and each character makes at most one value.
    if (mCreatedElements > mElementBudget) return Error(L"Descriptor Too Large");
    const wchar_t c = text[position++];
    if (escape) {
      append(c);
      escape = false;
    } else if (c == L'\\') {
      escape = true;
    } else if (c == L'\'' && !doubleQuote) {
      singleQuote = !singleQuote;
      append(c);
    } else if (c == L'"' && !singleQuote) {
      doubleQuote = !doubleQuote;
      append(c);
    } else if (singleQuote || doubleQuote) {
      append(c);
    } else if (c == L')') {
      // ')' closes the innermost open list. At the outer level it returns true only when nested,
      // with position just after the ')'.
      if (open.size() > 1) {
        open.pop_back();
        token = nullptr;
        continue;
      }
      if (nested) return true;
      return Error(L"Unexpected List End");
    } else if (c == L'(') {
      // A '(' that follows token characters with no separator, as in a(b), is an error.
      if (token) return Error(L"Unexpected List Start");
      ListDataElement* inner = new ListDataElement();
      open.back()->mItems.push_back(inner);
      ++mCreatedElements;
      open.push_back(inner);
    } else if (IsSeparator(c)) {
      // A separator ends the current token; runs of separators create nothing.
      token = nullptr;
    } else {
      append(c);
    }
  }
  if (singleQuote) return Error(L"Unterminated Single Quotes");
  if (doubleQuote) return Error(L"Unterminated Double Quotes");
  if (nested || open.size() > 1) return Error(L"Unterminated List");
  return true;
}

bool DescParserW::IsLiteral(const std::wstring& token) {
  // A literal starts with a digit, a sign or a quote.
  if (token.empty()) return false;
  const wchar_t c = token[0];
  return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'\'' || c == L'"';
}

std::wstring DescParserW::Unquote(const std::wstring& token) {
  if (token.empty() || (token[0] != L'\'' && token[0] != L'"')) return token;
  const wchar_t quote = token[0];
  std::wstring out;
  out.reserve(token.size());
  for (size_t i = 0; i < token.size(); ++i) {
    // Each quote of the opening kind is dropped unless it follows another, so 'it''s' becomes
    // it's; backslashes stay as they are.
    if (token[i] == quote && !(i > 0 && token[i - 1] == quote)) continue;
    out.push_back(token[i]);
  }
  return out;
}

std::wstring DescParserW::ToString(const DataElement& value) {
  // Each step writes a value, or a list's closing parenthesis (a null entry); a list's items are
  // written before what follows it.
  std::wstring out;
  // For example, a list of a, a list of b, and c is written as (a, (b), c).
  std::vector<std::pair<const DataElement*, bool>> pending{{&value, false}};  // value, comma first
  while (!pending.empty()) {
    const DataElement* item = pending.back().first;
    const bool comma = pending.back().second;
    pending.pop_back();
    if (comma) out += L", ";
    if (!item) {
      out += L")";
      continue;
    }
    if (!item->IsList()) {
      out += static_cast<const SingleDataElementW*>(item)->mText;
      continue;
    }
    out += L"(";
    pending.emplace_back(nullptr, false);
    const auto& items = static_cast<const ListDataElement*>(item)->mItems;
    // The items are pushed in reverse so that they pop in order, and the null pushed before them
    // writes the ')' after them.
    for (size_t i = items.size(); i-- > 0;) pending.emplace_back(items[i], i > 0);
  }
  return out;
}

bool DescParserW::ResolveList(const ListDataElement& source, ListDataElement& target) {
  // On failure the target keeps whatever was copied before the error.
  target.Clear();
  // The lists being copied, outermost first, each with the copy it fills and the next item to
  // copy: items are copied in the order they are written, a list's items before what follows it.
  struct Level {
    const ListDataElement* from;
    ListDataElement* into;
    size_t next;
  };
  std::vector<Level> open{{&source, &target, 0}};
  while (!open.empty()) {
    Level& level = open.back();
    if (level.next == level.from->mItems.size()) {
      open.pop_back();
      continue;
    }
    const DataElement* item = level.from->mItems[level.next++];
    // into is read before any push that could move the vector that holds level.
    ListDataElement* into = level.into;
    if (item->IsList()) {
      ListDataElement* inner = new ListDataElement();
      into->mItems.push_back(inner);
      open.push_back(Level{static_cast<const ListDataElement*>(item), inner, 0});
      continue;
    }
    const std::wstring& text = static_cast<const SingleDataElementW*>(item)->mText;
    // A quoted token is copied unquoted and a literal is copied as written; any other token is a
    // define name, and a deep copy of its value is charged and appended.
    if (!text.empty() && (text[0] == L'\'' || text[0] == L'"')) {
      into->mItems.push_back(new SingleDataElementW(Unquote(text)));
    } else if (IsLiteral(text)) {
      into->mItems.push_back(new SingleDataElementW(text));
    } else {
      const DataElement* value = GetDefine(text);
      if (!value) return Error(L"Unable to Dereference \"" + text + L"\"");
      if (!ChargeElements(*value)) return false;
      DataElement* copy = value->Duplicate();
      // Only the base DataElement answers no copy.
      if (!copy) return false;
      into->mItems.push_back(copy);
    }
  }
  return true;
}

bool DescParserW::GetString(const DataElement& element, std::wstring& out) {
  out.clear();
  if (element.IsList()) return false;
  const std::wstring& text = static_cast<const SingleDataElementW&>(element).mText;
  // A token naming a token define gives that define's text unquoted, and a list define fails
  // without a message. An unknown name passes through as its own unquoted text.
  if (const DataElement* value = GetDefine(text)) {
    if (value->IsList()) return false;
    out = Unquote(static_cast<const SingleDataElementW*>(value)->mText);
    return true;
  }
  out = Unquote(text);
  return true;
}

bool DescParserW::GetStringList(const DataElement& element, std::vector<std::wstring>& out) {
  out.clear();
  ListDataElement resolved;
  const ListDataElement* items = nullptr;
  if (!element.IsList()) {
    const std::wstring& text = static_cast<const SingleDataElementW&>(element).mText;
    const DataElement* value = GetDefine(text);
    if (!value) return Error(L"Unable to Dereference \"" + text + L"\"");
    // A define that is a token fails without a message.
    if (!value->IsList()) return false;
    // The texts are copied out of the define: they cost what a copy of it costs.
    if (!ChargeElements(*value)) return false;
    items = static_cast<const ListDataElement*>(value);
  } else {
    if (!ResolveList(static_cast<const ListDataElement&>(element), resolved)) return false;
    items = &resolved;
  }
  out.reserve(items->mItems.size());
  for (const DataElement* item : items->mItems) {
    if (item->IsList()) {
      out.clear();
      return false;
    }
    // Texts from a define are taken raw, neither unquoted nor dereferenced, while ResolveList has
    // already done both for a written list; any nested list empties the result.
    out.push_back(static_cast<const SingleDataElementW*>(item)->mText);
  }
  return true;
}

bool DescParserW::GetList(const DataElement& element, ListDataElement& out) {
  if (element.IsList()) return ResolveList(static_cast<const ListDataElement&>(element), out);
  const DataElement* value = GetDefine(static_cast<const SingleDataElementW&>(element).mText);
  if (!value || !value->IsList()) return false;
  if (!ChargeElements(*value)) return false;
  // A named list define is copied whole, and the names inside it are not dereferenced.
  out.Assign(static_cast<const ListDataElement&>(*value));
  return true;
}

bool DescParserW::GetIntList(const DataElement& element, std::vector<int32_t>& out) {
  out.clear();
  std::vector<std::wstring> texts;
  if (!GetStringList(element, texts)) return false;
  out.reserve(texts.size());
  for (const std::wstring& text : texts) {
    int value = 0;
    // One text that fails to convert empties the whole result.
    if (!WStrToInt(text, value)) {
      out.clear();
      return false;
    }
    out.push_back(value);
  }
  return true;
}

bool DescParserW::GetFloatList(const DataElement& element, std::vector<float>& out) {
  out.clear();
  std::vector<std::wstring> texts;
  if (!GetStringList(element, texts)) return false;
  out.reserve(texts.size());
  for (const std::wstring& text : texts) {
    float value = 0;
    // As with integers, one failing text leaves the output empty.
    if (!WStrToFloat(text, value)) {
      out.clear();
      return false;
    }
    out.push_back(value);
  }
  return true;
}
