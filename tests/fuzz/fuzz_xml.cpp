// libFuzzer program for the XML layer (any XML data file); corpus: tests/fuzz/corpus/xml.
#include "fuzz/AppFuzzEntries.h"
#include "fuzz/FuzzMain.h"
#include "fuzz/FuzzSandbox.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietFuzzLog();
  MakeFuzzSandbox();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzXmlFile(data, size);
  return 0;
}
