#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Billboard/Fuzz/BillboardFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One object model for the whole run: assets are objects.
const char* ReadBillboards(const uint8_t* data, size_t size)
{
    static ScopedObjectModel* const model = new ScopedObjectModel();
    (void)model;
    return billboardfuzz::FuzzBillboardAsset(data, size);
}
}

DERUD_FUZZ_HARNESS(ReadBillboards)
