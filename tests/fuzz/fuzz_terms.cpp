// libFuzzer program for "termins.xml"; corpus: tests/fuzz/corpus/terms and assets/termins.xml.
#include "fuzz/AppFuzzEntries.h"
#include "fuzz/FuzzMain.h"
#include "fuzz/FuzzSandbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietFuzzLog();
  MakeFuzzSandbox();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzTermTableFile(data, size);
  return 0;
}
