// libFuzzer program for the INI descriptions: particle systems and sprite animations, one
// after the other on the same bytes; corpus: the .ini files under assets/textures/.
#include "fuzz/FuzzMain.h"
#include "fuzz/GraphicsFuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietFuzzLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzParticleIni(data, size);
  FuzzSpriteIni(data, size);
  return 0;
}
