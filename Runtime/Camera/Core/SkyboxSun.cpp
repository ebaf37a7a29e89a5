/*
 * Defines the sun switch; it starts at 0, sun included.
 */
#include "Runtime/Camera/Core/SkyboxSun.h"

int gSkyboxDisableSun = 0;
