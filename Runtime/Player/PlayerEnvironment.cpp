/*
 * Keeps one replaceable pointer per player service beside a default object, and chooses between
 * them on each call. Installing a service therefore takes effect at the next getter call, while a
 * reference obtained earlier still names the previous object. These pointers own nothing.
 */
#include "Runtime/Player/PlayerEnvironment.h"

namespace
{
PlayerFiles gDefaultFiles;
PlayerScreen gDefaultScreen;
PlayerInput gDefaultInput;
PlayerPlatform gDefaultPlatform;

PlayerFiles* gFiles = nullptr;
PlayerScreen* gScreen = nullptr;
PlayerInput* gInput = nullptr;
PlayerPlatform* gPlatform = nullptr;
PlayerGfxDevice* gGfxDevice = nullptr;
}

PlayerFiles& GetPlayerFiles()
{
    return gFiles != nullptr ? *gFiles : gDefaultFiles;
}

void SetPlayerFiles(PlayerFiles* files)
{
    gFiles = files;
}

PlayerScreen& GetPlayerScreen()
{
    return gScreen != nullptr ? *gScreen : gDefaultScreen;
}

void SetPlayerScreen(PlayerScreen* screen)
{
    gScreen = screen;
}

PlayerInput& GetPlayerInput()
{
    return gInput != nullptr ? *gInput : gDefaultInput;
}

void SetPlayerInput(PlayerInput* input)
{
    gInput = input;
}

PlayerPlatform& GetPlayerPlatform()
{
    return gPlatform != nullptr ? *gPlatform : gDefaultPlatform;
}

void SetPlayerPlatform(PlayerPlatform* platform)
{
    gPlatform = platform;
}

// Unlike the other getters this has no fallback object, so callers must handle null.
PlayerGfxDevice* GetPlayerGfxDevice()
{
    return gGfxDevice;
}

void SetPlayerGfxDevice(PlayerGfxDevice* device)
{
    gGfxDevice = device;
}
