// The C library's atoi and atof as the data readers use them, without their undefined
// corners: an integer out of range saturates, and a float is always finite (not-a-number gives
// 0, a value beyond the float range the largest float of that sign).
#pragma once

int AtoiSaturated(const char* text);
int ClampToInt(long long value);
float AtofFinite(const char* text);
float ToFiniteFloat(double value);
