#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Physics2D/Fuzz/Physics2DFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One object model for the whole run: settings and materials are objects.
const char* ReadPhysics2DSettings(const uint8_t* data, size_t size)
{
    static ScopedObjectModel* const model = new ScopedObjectModel();
    (void)model;
    return physics2dfuzz::FuzzPhysics2DSettings(data, size);
}
}

DERUD_FUZZ_HARNESS(ReadPhysics2DSettings)
