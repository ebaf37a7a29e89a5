#include "Runtime/Misc/ScriptingRand.h"

#include <ctime>

namespace
{
ScriptingRandState MakeSeededFromTime()
{
    return ScriptingRandState((uint32_t)std::time(nullptr));
}

// Dynamic initialisation of this file; script code runs long after every static initialiser.
ScriptingRandState gScriptingRand = MakeSeededFromTime();
}

ScriptingRandState& GetScriptingRand()
{
    return gScriptingRand;
}
