#pragma once

// The player's pause state (the player's pause handling owns the state itself; this is its
// vocabulary, shared with the VR pause rule of IVRDevice.h).
enum PlayerPause : int
{
    kPlayerRunning = 0,
    kPlayerPausing = 1,  // soft pause: the frame finishes, then the player pauses
    kPlayerPaused = 2,
};
