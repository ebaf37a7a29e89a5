#pragma once

#include <cstdint>

#include "Runtime/Math/Color.h"

// The camera's door to the drawing helpers' clear, which the helpers' module
// (Runtime/Graphics/GraphicsHelper) stands above the camera to define. Main thread, with the
// device current.

struct ShaderPassContext;

namespace GraphicsHelper
{
// The device's clear, unless the device cannot clear a part of the target (hasViewportClear
// false) and the viewport is a part of it: then the quad of ClearByDrawingQuad.
void Clear(uint32_t clearFlags, const ColorRGBAf& color, float depth, uint32_t stencil, ShaderPassContext& context);
}
