#pragma once

#include <string>

// Full-screen movies: one at a time, over the whole screen, the engine paused meanwhile. Two
// implementations, one chosen per request: the player view controller (AVKitVideoPlayback) when
// the machine has it, else the movie player controller (MPVideoPlayback).
//
// Main thread only.

// The settings of each control mode (0 full controls, 1 minimal, 2 none with a touch cancelling,
// 3 none) and each scaling mode (0 none, 1 aspect fit, 2 aspect fill, 3 fill). Modes past the
// tables are read as 0.
struct FullScreenControlMode
{
    int mediaPlayerControlStyle;
    bool showsPlaybackControls;
    bool cancelOnTouch;
};
struct FullScreenScalingMode
{
    int mediaPlayerScalingMode;
    const char* videoGravity;
};
const FullScreenControlMode& GetFullScreenControlMode(unsigned mode);
const FullScreenScalingMode& GetFullScreenScalingMode(unsigned scalingMode);

// The URL a request plays: a path containing "://" as it stands; a path beginning with "/" is a
// file under the bundle directory itself; any other name is in the bundle's "Data/Raw" folder.
std::string FullScreenVideoURL(const char* path);

void DerudPlayFullScreenVideo(const char* path, const float* rgba, unsigned controlMode, unsigned scalingMode);
int DerudIsFullScreenPlaying();
// Installs the two functions above and the keyboard's hiding as the engine's movie services.
void InstallFullScreenVideoShell();
