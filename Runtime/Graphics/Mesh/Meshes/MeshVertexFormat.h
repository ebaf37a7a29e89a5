#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Graphics/Mesh/VertexChannelsInfo.h"

class GfxDevice;

// The buffers of one draw: at most four vertex streams (the limit of every draw).
struct MeshBuffers
{
    GfxBuffer* indexBuffer = nullptr;
    int vertexStreamCount = 0;
    VertexStreamSource vertexStreams[kMaxVertexStreams];
    VertexDeclaration* vertexDecl = nullptr;
};

// One per distinct channel layout, shared by every mesh with that layout; caches the device
// declaration of each (wanted channels, second layout) pair it is asked for.
//
// Threads: used on the thread that prepares draws (the main thread); not locked.
class MeshVertexFormat
{
public:
    MeshVertexFormat(uint32_t serialNumber, const VertexChannelsInfo& channels, bool useRealDevice);

    VertexDeclaration* GetVertexDeclaration(uint32_t wantedChannels, const MeshVertexFormat* additional);
    uint8_t GetUsedStreamCount() const;
    uint32_t GetSerialNumber() const { return m_SerialNumber; }
    uint32_t GetChannelMask() const { return m_ChannelMask; }
    const VertexChannelsInfo& GetChannels() const { return m_Channels; }
    size_t GetCachedDeclarationCount() const { return m_Declarations.size(); }
    void ClearDeclarationCache() { m_Declarations.clear(); }

private:
    VertexDeclaration* CreateVertexDeclaration(uint32_t wantedChannels, const MeshVertexFormat* additional) const;

    uint32_t m_SerialNumber;
    uint32_t m_ChannelMask;
    VertexChannelsInfo m_Channels;
    std::vector<std::pair<uint64_t, VertexDeclaration*>> m_Declarations;  // sorted by key
    bool m_UseRealDevice;
};

// The formats of the process, by layout; formats live until shutdown at stable addresses.
class MeshVertexFormatManager
{
public:
    MeshVertexFormat* GetMeshVertexFormat(const VertexChannelsInfo& channels);
    // A single stream of `channelMask` in the default channel formats.
    MeshVertexFormat* GetDefault(uint32_t channelMask);
    // Declarations belong to the device that made them: whoever replaces the device (tests,
    // device re-creation) forgets them here first.
    void ClearDeclarationCaches();

private:
    std::map<VertexChannelsInfo, MeshVertexFormat> m_Formats;
    uint32_t m_SerialCounter = 0;
};

MeshVertexFormatManager& GetMeshVertexFormatManager();
template<typename T> class RuntimeStatic;
// The run-time static that owns the manager (its clean-up destroys every format).
RuntimeStatic<MeshVertexFormatManager>& GetMeshVertexFormatManagerStatic();

// Appends the device's constant streams (white colour; normal and tangent) for the channels in
// wanted & ~available that the device supplies, in the order the declarations number them. Never
// writes a fifth stream: a channel that would need one stays unbound (reported once).
void AddDefaultStreamsToMeshBuffers(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, uint32_t wantedChannels,
                                    uint32_t availableChannels);
void AddDefaultStreamsToMeshBuffers(GfxDevice& device, MeshBuffers& buffers, const DrawBuffersRange& range,
                                    uint32_t wantedChannels, uint32_t availableChannels);

extern const char* const kTooManyVertexStreamsMessage;
