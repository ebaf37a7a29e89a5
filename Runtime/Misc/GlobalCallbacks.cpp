#include "Runtime/Misc/GlobalCallbacks.h"

namespace
{
// constinit: registrars in other files may run before any dynamic initialiser of this file.
constinit GlobalCallbacks s_GlobalCallbacks;
}

GlobalCallbacks& GlobalCallbacks::Get()
{
    return s_GlobalCallbacks;
}
