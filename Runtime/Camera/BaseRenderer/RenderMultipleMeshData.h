#pragma once

#include "Runtime/Math/Matrix4x4.h"

class BaseRenderer;

// One batch handed to BaseRenderer::RenderMultiple: renderers of one kind sharing a pass set-up,
// each with its object-to-world matrix, in draw order. The array belongs to the caller for the
// call. Main thread.
struct RenderMultipleEntry
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer = nullptr;
};

struct RenderMultipleMeshData
{
    const RenderMultipleEntry* entries = nullptr;
    int count = 0;
};
