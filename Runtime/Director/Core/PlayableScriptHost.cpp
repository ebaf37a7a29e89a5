/*
 * Keeps the single process-wide host pointer; setting it transfers no ownership.
 */
#include "Runtime/Director/Core/PlayableScriptHost.h"

namespace
{
PlayableScriptHost* s_Host = nullptr;
}

PlayableScriptHost* GetPlayableScriptHost()
{
    return s_Host;
}

void SetPlayableScriptHost(PlayableScriptHost* host)
{
    s_Host = host;
}
