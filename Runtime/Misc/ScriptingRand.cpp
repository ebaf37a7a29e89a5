#include "Runtime/Misc/ScriptingRand.h"

#include <ctime>

namespace
{
ScriptingRandState MakeSeededFromTime()
{
    ScriptingRandState state;
    state.SetSeed((uint32_t)std::time(nullptr));
    return state;
}

// Dynamic initialisation of this file; script code runs long after every static initialiser.
ScriptingRandState gScriptingRand = MakeSeededFromTime();
}

void ScriptingRandState::SetSeed(uint32_t seed)
{
    x = seed;
    y = x * 1812433253u + 1u;
    z = y * 1812433253u + 1u;
    w = z * 1812433253u + 1u;
}

ScriptingRandState& GetScriptingRand()
{
    return gScriptingRand;
}
