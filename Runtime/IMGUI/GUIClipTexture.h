#pragma once

class Texture2D;

namespace IMGUI
{
// The texture the GUI shaders multiply their alpha by (through the built-in GUI clip matrix, see
// GUIClipRect.h): 16 x 16 texels of alpha, 255 inside and 0 on the one-texel border, point
// filtered and clamped, named "DerudGUIClip". Made on the first call (and again should the object
// be gone), never saved; every call makes it the global shader texture "_GUIClipTexture" again.
// Main thread (it uploads to the device and writes the shared pass context).
Texture2D* InitializeGUIClipTexture();
}
