#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/TextRendering/Fuzz/FontFuzzEntries.h"
#include "Runtime/Utilities/Fuzz/FuzzHarness.h"

namespace
{
// One object model for the whole run (it starts FreeType through the font class).
const char* ReadFonts(const uint8_t* data, size_t size)
{
    static ScopedObjectModel* const model = new ScopedObjectModel();
    (void)model;
    return fontfuzz::FuzzFontFile(data, size);
}
}

DERUD_FUZZ_HARNESS(ReadFonts)
