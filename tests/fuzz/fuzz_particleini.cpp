// libFuzzer program for particle-system descriptions; corpus: assets/textures/fx/particles/.
#include "fuzz/FuzzMain.h"
#include "fuzz/GraphicsFuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietFuzzLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzParticleIni(data, size);
  return 0;
}
