#pragma once

// Test meshes with channels kept as half floats, as meshes for devices that read halves and the
// static batcher's meshes keep them (header only, so it links nowhere).

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Math/FloatToHalfConverter.h"

namespace meshtest
{
// Remakes a channel of `dimension` floats as half floats holding the same values.
inline void StoreChannelAsHalfFloats(Mesh& mesh, int channel, int dimension)
{
    const uint32_t count = mesh.GetVertexCount();
    const StrideIterator<float> floats = mesh.GetChannelBegin<float>(channel, kChannelFormatFloat, dimension);
    std::vector<float> values;
    for (uint32_t v = 0; v < count && !floats.IsNull(); ++v)
        for (int k = 0; k < dimension; ++k)
            values.push_back((&floats[v])[k]);
    // Dropped first: the channel is made afresh in the new format, not converted.
    mesh.ResizeVertices(count, mesh.GetAvailableChannels() & ~(1u << channel));
    mesh.CreateCustomFormatChannel(channel, kChannelFormatFloat16, dimension);
    const StrideIterator<uint16_t> halves = mesh.GetVertexDataForWrite().MakeStrideIterator<uint16_t>(channel);
    for (size_t i = 0; i < values.size(); ++i)
        (&halves[i / dimension])[i % dimension] = FloatToHalf(values[i]);
    mesh.SetChannelsDirty(1u << channel, false);
}
}  // namespace meshtest
