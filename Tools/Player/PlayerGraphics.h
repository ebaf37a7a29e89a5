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
// Makes the back buffer the target and reads its block (x, y, width, height) into rgba (bottom-up
// rows); false without a device or for a block the device refuses.
bool ReadBackBufferPixels(int x, int y, int width, int height, unsigned char* rgba);
// Writes the back buffer as an RGBA PNG; false on failure.
bool WriteBackBufferPNG(const std::string& path);
