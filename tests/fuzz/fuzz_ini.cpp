// libFuzzer program for INI files; corpus: tests/fuzz/corpus/ini.
#include "fuzz/AppFuzzEntries.h"
#include "fuzz/FuzzMain.h"
#include "fuzz/FuzzSandbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietFuzzLog();
  MakeFuzzSandbox();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzIniFile(data, size);
  return 0;
}
