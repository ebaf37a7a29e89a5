/*
 * Picks the input seam in use: the installed pointer, or a function-local default built on first
 * need.
 */
#include "Runtime/Input/PlatformInput.h"

namespace
{
PlatformInput* gInstalled = nullptr;

PlatformInput& DefaultPlatformInput()
{
    static PlatformInput input;
    return input;
}
}

PlatformInput& GetPlatformInput()
{
    return gInstalled != nullptr ? *gInstalled : DefaultPlatformInput();
}

void SetPlatformInput(PlatformInput* input)
{
    gInstalled = input;
}
