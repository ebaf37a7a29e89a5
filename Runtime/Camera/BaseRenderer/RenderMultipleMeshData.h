#pragma once

#include "Runtime/Math/Matrix4x4.h"

class BaseRenderer;

// One batch handed to BaseRenderer::RenderMultiple: renderers of one kind sharing a pass set-up,
// each with its object-to-world matrix, transform type and sub-mesh, in draw order. The array
// belongs to the caller for the call. Main thread.
struct RenderMultipleEntry
{
    Matrix4x4f worldMatrix;
    BaseRenderer* renderer = nullptr;
    // The entry's node in the pass's render node queue; -1 when it came from the renderer itself.
    int nodeIndex = -1;
    int subsetIndex = 0;
    int transformType = 0;
};

struct RenderMultipleMeshData
{
    const RenderMultipleEntry* entries = nullptr;
    int count = 0;
    // Set when the build allows drawing the instances as one combined batch; otherwise a
    // renderer draws them one after the other with their own matrices.
    bool batching = true;
};
