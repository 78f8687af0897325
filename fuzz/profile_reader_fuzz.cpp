// Fuzzes the profile file reader: the input is a ".sav" file, with a campaign file ready for the
// name ABC.
#include "save_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    enterSaveScratchWith("save/ABCMain_Campaign.cap",
                         "4 1 3 2 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    loadWithInput("save/fuzz.sav", "fuzz.sav", data, size);
    return 0;
}
