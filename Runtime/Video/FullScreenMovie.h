#pragma once

#include <string>

#include "Runtime/Math/Color.h"

// Full-screen movies from script code (Handheld.PlayFullScreenMovie): the engine hands the
// request to the shell through the services it installs (the engine is below the shell and
// never includes it). Without a shell nothing plays and nothing is playing.
//
// Control modes: 0 full controls, 1 minimal, 2 none and a touch cancels, 3 none. Scaling modes:
// 0 none, 1 aspect fit, 2 aspect fill, 3 fill. Main thread only.
struct FullScreenMovieServices
{
    // Path or URL (UTF-8), colour as four floats 0 to 1, control mode, scaling mode.
    void (*playFullScreenVideo)(const char* path, const float* rgba, unsigned controlMode, unsigned scalingMode);
    int (*isFullScreenPlaying)();
    void (*hideKeyboard)();
};

// Null restores the services of a process without a shell.
void SetFullScreenMovieServices(const FullScreenMovieServices* services);
const FullScreenMovieServices& GetFullScreenMovieServices();

// PlayMovie, then true.
bool PlayFullScreenMovie(const std::string& path, ColorRGBA32 color, unsigned controlMode, unsigned scalingMode);
// Nothing for an empty path or while a movie plays; otherwise the on-screen keyboard is hidden
// and the shell plays the movie with the colour's components divided by 255.
void PlayMovie(const std::string& path, ColorRGBA32 color, unsigned controlMode, unsigned scalingMode);
