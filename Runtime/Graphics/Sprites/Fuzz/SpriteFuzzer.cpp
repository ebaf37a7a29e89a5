/*
 * Feeds each fuzz input to the sprite record check.
 */
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/Graphics/Sprites/Fuzz/SpriteFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One object model for the whole run.
const char* ReadSprites(const uint8_t* data, size_t size)
{
    // Made on the first input and never deleted.
    static ScopedObjectModel* const model = new ScopedObjectModel();
    (void)model;
    return spritefuzz::FuzzSpriteRecord(data, size);
}
}

DERUD_FUZZ_HARNESS(ReadSprites)
