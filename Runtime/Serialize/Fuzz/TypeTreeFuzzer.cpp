/*
 * Runs the type tree entry on fuzz input through the harness macro.
 */
#include "Runtime/Serialize/Fuzz/SerializeFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

DERUD_FUZZ_HARNESS(serializefuzz::FuzzTypeTree)
