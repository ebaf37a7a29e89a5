/*
 * Hands the checks of the GI file readers to the fuzz harness.
 */
#include "Runtime/GI/Enlighten/Fuzz/GIRecordFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

DERUD_FUZZ_HARNESS(girecordfuzz::FuzzGIRecords)
