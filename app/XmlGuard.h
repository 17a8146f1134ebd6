// A cheap pass over XML text before TinyXML sees it. TinyXML parses nested elements by
// recursion, so a hostile file could overflow the stack (deep nesting) or take quadratic time
// (thousands of attributes on one element: each new one is compared with all before it). Its
// nodes in memory grow with the file and are not bounded. The pass walks the text with
// TinyXML's own tokenising rules in UTF-8 mode, so it sees the same elements, and refuses the
// text before parsing when a limit is passed.
#pragma once

#include <cstddef>
#include <string>

struct TXmlGuardLimits {
  int maxDepth = 256;  // data files nest fewer than 20 levels
  // TinyXML compares each attribute with the ones before it on its element: the pairs so
  // compared over the whole text may number this many for each of its bytes. Parsing time then
  // grows with the text (an element of 2,000 attributes passes; one of 10,000, whose pairs cost
  // about 0.3 s for 100 KB, does not), and the widest element of the data (about 30) is far below.
  long long attributePairsPerByte = 256;
};

struct TXmlGuardResult {
  bool ok = true;
  std::string error;  // empty when ok
  std::string bound;  // the limit passed, in words ("more than 256 levels"); empty when ok
  int row = 0;        // 1-based line of the refused place, 0 when ok
};

// What was refused and why, for logs: "Elements nested too deeply (more than 256 levels) at
// line 2: refused before parsing"; empty when ok.
std::string DescribeXmlRefusal(const TXmlGuardResult& result);

// The text must be what TinyXML will parse: line ends already normalised to LF, no zero byte
// inside. Only the limits are checked; syntax errors are left for TinyXML to report.
TXmlGuardResult CheckXmlText(const char* text, const TXmlGuardLimits& limits = TXmlGuardLimits());
