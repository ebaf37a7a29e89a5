#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Texture/Fuzz/TextureFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One null device and one object model for the whole run: textures upload to the current
// device when awakened and give their device textures back to it when destroyed.
const char* ReadTextures(const uint8_t* data, size_t size)
{
    ProcessNullGfxDevice();
    static ScopedObjectModel* const model = new ScopedObjectModel();
    (void)model;
    return texturefuzz::FuzzTexture(data, size);
}
}

DERUD_FUZZ_HARNESS(ReadTextures)
