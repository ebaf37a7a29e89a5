#include "Host/GameKit/GameKit.h"

namespace host
{
namespace
{
GameKit* s_GameKit = nullptr;
}

GameKit* LoadGameKit(const char* bundlePath)
{
    (void)bundlePath;   // no Game Center exists on this machine: only an installed one loads
    return s_GameKit;
}

void SetGameKit(GameKit* gameKit) { s_GameKit = gameKit; }
}
