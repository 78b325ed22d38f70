// Opens arbitrary bytes as a PlayStation DAT field file, reads every part of it, saves it, and checks
// that the saved file reads the same and saves to the same bytes (see FieldCheck.h for the input's form).
#include "FieldCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    FieldCheck::run(bytes, size, true);
    return 0;
}
