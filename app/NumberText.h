// The C library's atoi as the data readers use it, without its undefined corner (an integer out
// of range saturates), and the float-to-int32 truncations of values read from data, which may be
// not-a-number or past the int32 range.
#pragma once

#include <cstdint>

int AtoiSaturated(const char* text);
int ClampToInt(long long value);
// A float truncated toward zero to an int32. A value past the int32 range (a damaged file can
// lead to one) is held at the range's end, and one that is no number lies nowhere: INT32_MIN,
// off every screen as well.
int32_t TruncateToInt32(float value);
// The same truncation where not-a-number gives 0; values past the range are still held at its ends.
int32_t TruncateToInt32NanZero(float value);
// A float truncated toward zero to an int32, or 0 where it has none to truncate to: not a number,
// or at or past either end of the int32 range.
int32_t TruncateToInt32ZeroOutside(float value);
