#pragma once

#include "External/SoundSystem/SoundSystem.h"

// The 27 environmental reverb presets (0 = off ... 26) both reverb components share. A preset
// number of 27 or more is the user preset: the component's own values.
constexpr int kReverbPresetCount = 27;
constexpr int kReverbUserPreset = 27;

// The record of preset 0..26; any other number (the user preset, and negative numbers, which
// would index before the table) answers null.
const SoundSystem::ReverbProperties* GetReverbPresetProperties(int preset);
