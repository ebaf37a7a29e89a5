/*
 * Hands out the installed ad service or a do-nothing default.
 */
#include "Runtime/Player/PlayerAds.h"

namespace
{
PlayerAds gNoAds;
PlayerAds* gAds = nullptr;
}

PlayerAds& GetPlayerAds()
{
    return gAds != nullptr ? *gAds : gNoAds;
}

void SetPlayerAds(PlayerAds* ads)
{
    gAds = ads;
}
