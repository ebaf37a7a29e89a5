#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Math/Vector4.h"

namespace UI
{
// One vertex of the canvas batches, interleaved in one stream. The script value type UIVertex
// has the same fields in the same order, so the stream calls copy elements as they are.
struct CanvasVertex
{
    Vector3f position;
    Vector3f normal;
    ColorRGBA32 color;
    Vector2f uv0;
    Vector2f uv1;
    Vector4f tangent;
};

// Channels 0 (position), 1 (normal), 2 (colour), 3 and 4 (uv0, uv1) and 7 (tangent) of the
// engine's default channel layout.
constexpr uint32_t kCanvasVertexChannelMask = 0x9f;
constexpr uint32_t kCanvasVertexStride = 60;

static_assert(sizeof(CanvasVertex) == kCanvasVertexStride, "the canvas vertex is 60 bytes on both sides");
static_assert(offsetof(CanvasVertex, normal) == 12 && offsetof(CanvasVertex, color) == 24 && offsetof(CanvasVertex, uv0) == 28 &&
                  offsetof(CanvasVertex, uv1) == 36 && offsetof(CanvasVertex, tangent) == 44,
              "field offsets of the canvas vertex");

// A sub-batch indexes its vertices with 16 bits.
constexpr uint32_t kMaxSubBatchVertices = 65536;
// Sub-meshes an instruction draws at most.
constexpr int kMaxUISubMeshes = 8;
}
