// Fuzzes the settings file reader.
#include "fuzz_support.h"
#include "shell/settings.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    enterScratchDirectory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    writeInput(SETTINGS_FILE, data, size);
    loadSettings();
    // The frame period divides by the rate: the reader must never leave it below 1.
    if (gSettings.frameRate < 1) __builtin_trap();
    return 0;
}
