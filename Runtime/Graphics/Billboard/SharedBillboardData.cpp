/*
 * Builds and copies a billboard's shape data and checks that its 16-bit indices stay inside the
 * vertex array.
 */
#include "Runtime/Graphics/Billboard/SharedBillboardData.h"

const char* const kBillboardIndexOutOfRangeMessage = "a billboard index is not below the vertex count";
const char* const kBillboardTooManyVerticesMessage = "a billboard has more than 65535 vertices";

SharedBillboardData::SharedBillboardData(MemLabelIdentifier label)
    : imageTexCoords(label), vertices(label), indices(label)
{
}

// The base is default-constructed, not copied, so the new object does not take over the source's
// sharing state; the arrays are copied element by element under the source's memory labels.
SharedBillboardData::SharedBillboardData(const SharedBillboardData& other)
    : ThreadSharedObject(), width(other.width), height(other.height), bottom(other.bottom),
      imageTexCoords(other.imageTexCoords.get_label()), vertices(other.vertices.get_label()), indices(other.indices.get_label())
{
    imageTexCoords.assign(other.imageTexCoords.begin(), other.imageTexCoords.end());
    vertices.assign(other.vertices.begin(), other.vertices.end());
    indices.assign(other.indices.begin(), other.indices.end());
}

const char* SharedBillboardData::FindShapeError() const
{
    if (vertices.size() > kMaxVertices)
        return kBillboardTooManyVerticesMessage;
    // With 4 vertices, index 3 passes and 4 fails; without indices nothing is tested.
    for (uint16_t index : indices)
        if (index >= vertices.size())
            return kBillboardIndexOutOfRangeMessage;
    return nullptr;
}
