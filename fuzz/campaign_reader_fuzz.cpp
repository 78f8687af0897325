// Fuzzes the campaign file reader: the input is the ".cap" file of a sound profile file.
#include "save_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    enterSaveScratchWith("save/ABC.sav", "ABC\n7\n1\n2\n3\n4\n5\n1\n100\n20\n3\n1\n600\n1\n");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    loadWithInput("save/ABCMain_Campaign.cap", "ABC.sav", data, size);
    return 0;
}
