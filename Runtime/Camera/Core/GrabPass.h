#pragma once

#include "Runtime/Shaders/FastPropertyName.h"

namespace DuvoraDod
{
// "_GrabTexture": the global texture an unnamed grab pass publishes.
extern FastPropertyName kSLPropGrabTexture;

// Installs (true) or removes (false) the grab passes' copying: the render manager's class
// initialiser and clean-up call it. Removing forgets the frame's textures without releasing
// them and destroys the frame state.
void InstallGrabPasses(bool install);
} // namespace DuvoraDod
