#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Serialize/Fuzz/SerializeFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One object model for the whole run: every class of the build registered, as in the player.
const char* ReadInTheObjectModel(const uint8_t* data, size_t size)
{
    static ScopedObjectModel* const model = new ScopedObjectModel();
    (void)model;
    return serializefuzz::FuzzSerializedFile(data, size);
}
}

DERUD_FUZZ_HARNESS(ReadInTheObjectModel)
