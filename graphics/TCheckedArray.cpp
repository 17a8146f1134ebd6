#include "graphics/TCheckedArray.h"

void LogCheckedArrayError(const char* what) {
  // Constant texts only: they are printed as they are, never as a format.
  GetLog()->Print("%s",
                  "------------------------------------------ ARRAY ERROR "
                  "-------------------------------------------------- ");
  GetLog()->Print("%s", what);
}
