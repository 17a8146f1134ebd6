// libFuzzer program for "trajectories.dat"; corpus: assets/trajectories.dat.
#include "fuzz/FuzzMain.h"
#include "fuzz/GraphicsFuzzEntries.h"

// Silences logging once, then loads each input from memory as a trajectory store, so no working
// folder is needed.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  QuietFuzzLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Inputs that fail to load return early; each loaded trajectory is copied, measured and placed.
  FuzzTrajectoryFile(data, size);
  return 0;
}
