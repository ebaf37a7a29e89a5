#pragma once

#include <cstdint>

// A playable's play state. Only "playing" means anything natively: the prepare pass enters playing
// inputs even at zero weight. Any other value is paused.
typedef int32_t PlayState;

constexpr PlayState kPlayStatePaused = 0;
constexpr PlayState kPlayStatePlaying = 1;
