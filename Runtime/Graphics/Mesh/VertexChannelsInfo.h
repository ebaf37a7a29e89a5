#pragma once

#include <cstdint>
#include <cstring>

// The layout of a mesh's vertex channels across its streams: for each of the eight shader
// channels the stream, the byte offset within a vertex of that stream, the component format and
// the dimension (0: channel absent). The key of vertex formats and device vertex declarations.

enum VertexChannelFormat : uint8_t
{
    kChannelFormatFloat = 0,
    kChannelFormatFloat16 = 1,
    kChannelFormatColor = 2,  // four normalised bytes
    kChannelFormatByte = 3,
    kChannelFormatUInt32 = 4,  // copied as stored, never converted
    kChannelFormatCount
};

enum { kMaxVertexStreams = 4, kVertexChannelCount = 8 };

struct ChannelInfo
{
    uint8_t stream = 0;
    uint8_t offset = 0;
    uint8_t format = 0;
    uint8_t dimension = 0;

    bool IsValid() const { return dimension != 0; }
    bool operator==(const ChannelInfo& o) const
    {
        return stream == o.stream && offset == o.offset && format == o.format && dimension == o.dimension;
    }
};

struct VertexChannelsInfo
{
    ChannelInfo channels[kVertexChannelCount];

    bool operator<(const VertexChannelsInfo& o) const { return std::memcmp(this, &o, sizeof(*this)) < 0; }
    bool operator==(const VertexChannelsInfo& o) const { return std::memcmp(this, &o, sizeof(*this)) == 0; }
};

// Bytes of one component of the format.
inline int GetChannelFormatSize(int format)
{
    static const int kSizes[kChannelFormatCount] = {4, 2, 1, 1, 4};
    return (format >= 0 && format < kChannelFormatCount) ? kSizes[format] : 0;
}
