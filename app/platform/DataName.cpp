/*
 * Rejects absolute names, drive letters and any segment that is exactly "..", splitting at both
 * slash kinds; an empty name passes.
 */
#include "app/platform/DataName.h"

bool IsSafeDataName(const std::string& name) {
  if (name.empty()) return true;
  if (name[0] == '/' || name[0] == '\\') return false;
  if (name.size() > 1 && name[1] == ':') return false;  // a drive letter
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    // "a/.." fails, but "a/..b" passes.
    if (name.compare(start, end - start, "..") == 0 && end - start == 2) return false;
    start = end + 1;
  }
  return true;
}
