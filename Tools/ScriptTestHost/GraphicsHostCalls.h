#pragma once

#include <string>

// The script test host's graphics: started on demand by a suite (Engine.StartGraphics), stopped by
// the host after the object model went (textures and meshes release their GL objects while the
// device is still current). Main thread only.
namespace script_test_host
{
// The folder reference PNGs are named relative to (the suite's Goldens folder, --goldens).
void SetGoldenFolder(const std::string& folder);
std::string GoldenPath(const std::string& name);
// Does nothing when no suite started graphics.
void StopGraphics();
// The player's cameras clear a part of the screen by drawing with the clear shader of its
// built-in resources; the host has none and builds the content's instead (also found by name).
// "" on success, else the build tool's message.
std::string UseContentClearShader();
}
