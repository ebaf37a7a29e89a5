#pragma once

#include "Runtime/Player/PlayerFiles.h"
#include "Runtime/Player/PlayerGfxDevice.h"
#include "Runtime/Player/PlayerInput.h"
#include "Runtime/Player/PlayerPlatform.h"
#include "Runtime/Player/PlayerScreen.h"

// Where the player finds its seams. Each getter answers the installed seam, or the build's
// default when none is installed (the graphics device: null, batch mode). Set* with null
// restores the default; the caller keeps ownership and keeps the seam alive while installed.
//
// Main thread only.
PlayerFiles& GetPlayerFiles();
void SetPlayerFiles(PlayerFiles* files);

PlayerScreen& GetPlayerScreen();
void SetPlayerScreen(PlayerScreen* screen);

PlayerInput& GetPlayerInput();
void SetPlayerInput(PlayerInput* input);

PlayerPlatform& GetPlayerPlatform();
void SetPlayerPlatform(PlayerPlatform* platform);

PlayerGfxDevice* GetPlayerGfxDevice();
void SetPlayerGfxDevice(PlayerGfxDevice* device);
