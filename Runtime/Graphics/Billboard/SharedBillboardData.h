#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Misc/ThreadSharedObject.h"

// A billboard's shape and atlas, shared by reference between its asset and the geometry jobs
// that expand it (any thread may drop a reference; only the holder of the one reference writes:
// the asset copies it first, BillboardAsset::UnshareData). Made with DERUD_NEW under the label
// passed to Release (kMemRenderer).
struct SharedBillboardData : public ThreadSharedObject
{
    // Indices are 16-bit, so a billboard addresses at most this many vertices.
    static constexpr uint32_t kMaxVertices = 65535;

    explicit SharedBillboardData(MemLabelIdentifier label);
    // A deep copy of `other` under other's label.
    SharedBillboardData(const SharedBillboardData& other);

    float width = 0.0f;
    float height = 0.0f;
    float bottom = 0.0f;    // lower edge above the object's origin
    dynamic_array<Vector4f> imageTexCoords;  // x, y corner, z, w extent; negative z and w: rotated
    dynamic_array<Vector2f> vertices;        // the shape in the unit square
    dynamic_array<uint16_t> indices;         // triangle list over the vertices

    // Null when every index addresses a vertex and the vertices fit 16-bit indices; else what
    // is wrong (the readers report it and empty the shape, so nothing is drawn).
    const char* FindShapeError() const;

    void ReleaseRef() const { Release(kMemRenderer); }
};

extern const char* const kBillboardIndexOutOfRangeMessage;
extern const char* const kBillboardTooManyVerticesMessage;
