#pragma once

#include <string>

// The player's graphics on this machine: the OpenGL ES device on a headless context (EGL
// surfaceless, Mesa llvmpipe), made after the engine started and driven by the player loop
// through its graphics seam. Presented frames are counted; the last one can be written as PNG.
// Main thread; once per run.

// False (and batch mode goes on without a device) when no headless context can be made.
bool StartHeadlessGraphics(int width, int height);
void StopHeadlessGraphics();
int GetPresentedFrameCount();
// Writes the back buffer as an RGBA PNG; false on failure.
bool WriteBackBufferPNG(const std::string& path);
