#include "Runtime/Misc/GlobalCallbacks.h"

#include "Runtime/Logging/LogAssert.h"

namespace
{
// constinit: registrars in other files may run before any dynamic initialiser of this file.
constinit GlobalCallbacks s_GlobalCallbacks;
}

GlobalCallbacks& GlobalCallbacks::Get()
{
    return s_GlobalCallbacks;
}

void ReportCallbackRegistrationFailed()
{
    // Mode 17: an error that is also reported as an assertion failure (a programming error: one
    // list took more listeners than it was sized for).
    DebugStringToFile("Callback registration failed. Increase kMaxCallback.", 0, __FILE__, __LINE__, 17);
}
