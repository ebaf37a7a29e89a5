/*
 * Turns channel layouts into device vertex declarations and appends constant streams for channels
 * a mesh lacks. The manager hands out one MeshVertexFormat per layout, and each format caches the
 * declarations it has created. CreateVertexDeclaration numbers the constant streams after the
 * mesh's own and the second layout's, while AddDefaultStreamsToMeshBuffers adds the buffers behind
 * those numbers. Both walk the channels in ascending order and group them with ConstantStreamKind;
 * changing one without the other would bind buffers to the wrong stream numbers.
 */
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/VertexData/VertexData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"

const char* const kTooManyVertexStreamsMessage =
    "A draw needs more than four vertex streams; the channels beyond the fourth stream are not bound";

namespace
{
// Constant-stream kinds: 1 holds NORMAL and TANGENT, 0 every other channel.
int ConstantStreamKind(int channel) { return channel == kVertexChannelNormal || channel == kVertexChannelTangent ? 1 : 0; }

// Offsets into the 8-byte constant elements: white at 0 of kind 0; normal 0, tangent 4 of kind 1.
uint8_t ConstantStreamOffset(int channel)
{
    return channel == kVertexChannelNormal || channel == kVertexChannelColor || channel == kVertexChannelTexCoord0 ? 0 : 4;
}

void ReportTooManyStreams() { LogRepeatingStringWithFlags(kTooManyVertexStreamsMessage, kLogModeError); }
}  // namespace

MeshVertexFormat::MeshVertexFormat(uint32_t serialNumber, const VertexChannelsInfo& channels, bool useRealDevice)
    : m_SerialNumber(serialNumber), m_ChannelMask(0), m_Channels(channels), m_UseRealDevice(useRealDevice)
{
    // A dimension of 0 marks an absent channel, here and throughout the declaration code.
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (channels.channels[c].dimension)
            m_ChannelMask |= 1u << c;
}

uint8_t MeshVertexFormat::GetUsedStreamCount() const
{
    // Gaps count as used: streams 0 and 2 give 3. A layout without channels still reports 1.
    int highest = 0;
    for (int c = 0; c < kVertexChannelCount; ++c)
        if (m_Channels.channels[c].dimension)
            highest = std::max<int>(highest, m_Channels.channels[c].stream);
    return static_cast<uint8_t>(highest + 1);
}

VertexDeclaration* MeshVertexFormat::GetVertexDeclaration(uint32_t wanted, const MeshVertexFormat* additional)
{
    // Dropping bits that cannot matter lets equivalent requests share one cache entry. Texture
    // coordinates stay because a missing one can borrow an earlier set.
    wanted &= m_ChannelMask | GetGraphicsCaps().requiredShaderChannels | kVertexChannelTexCoordMask;
    // Wanted channels fill the low 32 bits and the second layout's serial the high 32: channels
    // 0x3 with serial 2 give 0x200000003. The manager's serials start at 1, leaving 0 for no
    // second layout.
    const uint64_t key = uint64_t(wanted) | (uint64_t(additional ? additional->m_SerialNumber : 0) << 32);
    auto it = std::lower_bound(m_Declarations.begin(), m_Declarations.end(), key,
                               [](const std::pair<uint64_t, VertexDeclaration*>& e, uint64_t k) { return e.first < k; });
    if (it != m_Declarations.end() && it->first == key)
        return it->second;
    VertexDeclaration* declaration = CreateVertexDeclaration(wanted, additional);
    // Inserting at the lower_bound position keeps the vector sorted for the next search. The
    // iterator is still valid because the create call does not touch m_Declarations.
    m_Declarations.insert(it, {key, declaration});
    return declaration;
}

VertexDeclaration* MeshVertexFormat::CreateVertexDeclaration(uint32_t wanted, const MeshVertexFormat* additional) const
{
    const uint8_t ownStreams = GetUsedStreamCount();
    ChannelInfo second[kVertexChannelCount] = {};
    int totalStreams = ownStreams;
    if (additional)
    {
        // The second layout's streams move behind the mesh's own: with two own streams, its stream
        // 0 becomes 2.
        for (int c = 0; c < kVertexChannelCount; ++c)
        {
            second[c] = additional->m_Channels.channels[c];
            if (second[c].dimension)
                second[c].stream = static_cast<uint8_t>(second[c].stream + ownStreams);
        }
        totalStreams += additional->GetUsedStreamCount();
    }
    const uint32_t constantChannels = GetGraphicsCaps().requiredShaderChannels;
    VertexChannelsInfo result = {};
    int constantSlot[2] = {-1, -1};
    const ChannelInfo* lastTexCoord = nullptr;
    for (int c = 0; c < kVertexChannelCount && (1u << c) <= wanted; ++c)
    {
        const uint32_t bit = 1u << c;
        // Where both layouts have the channel, the second one wins.
        const ChannelInfo& source = (additional && second[c].dimension) ? second[c] : m_Channels.channels[c];
        const bool isTexCoord = (bit & kVertexChannelTexCoordMask) != 0;
        // Recorded before the wanted test, so an unrequested set can still be the source: a mesh
        // with only the first set, asked for just the second, reads the first.
        if (isTexCoord && source.dimension)
            lastTexCoord = &source;
        if (!(wanted & bit))
            continue;
        if (source.dimension)
            result.channels[c] = source;
        else if (isTexCoord && lastTexCoord)
            result.channels[c] = *lastTexCoord;
        else if (constantChannels & bit)
        {
            // One stream serves all channels of a kind and is numbered on first need. With one own
            // stream, the first kind met gets 1 and the other 2.
            int& slot = constantSlot[ConstantStreamKind(c)];
            if (slot < 0)
                slot = totalStreams++;
            // The slot stays at or above the limit, so later channels of this kind are skipped
            // too, while channels with real data are still bound.
            if (slot >= kMaxVertexStreams)
            {
                ReportTooManyStreams();
                continue;
            }
            result.channels[c] = {static_cast<uint8_t>(slot), ConstantStreamOffset(c), kChannelFormatColor, 4};
        }
    }
    GfxDevice& device = m_UseRealDevice ? GetRealGfxDevice() : GetGfxDevice();
    return device.GetVertexDeclaration(result);
}

MeshVertexFormat* MeshVertexFormatManager::GetMeshVertexFormat(const VertexChannelsInfo& channels)
{
    auto it = m_Formats.find(channels);
    // Map nodes do not move on insertion, so pointers returned earlier stay valid.
    if (it == m_Formats.end())
        it = m_Formats.emplace(channels, MeshVertexFormat(++m_SerialCounter, channels, false)).first;
    return &it->second;
}

MeshVertexFormat* MeshVertexFormatManager::GetDefault(uint32_t channelMask)
{
    VertexChannelsInfo channels = {};
    BuildSingleStreamChannelInfo(channelMask, VertexLayouts::kVertexChannelsDefault, channels.channels);
    return GetMeshVertexFormat(channels);
}

void MeshVertexFormatManager::ClearDeclarationCaches()
{
    // Only the declarations go; the formats and their serial numbers remain.
    for (auto& entry : m_Formats)
        entry.second.ClearDeclarationCache();
}

// Made at run-time initialisation (or by an earlier first use) and destroyed, with every format
// of the map, at run-time clean-up; formats are never removed before that.
static RuntimeStatic<MeshVertexFormatManager> s_MeshVertexFormatManager(kMemDefault, kDefaultMemoryAlignment, "Managers",
                                                                         "MeshVertexFormatManager");

MeshVertexFormatManager& GetMeshVertexFormatManager() { return s_MeshVertexFormatManager.EnsureInitialized(); }

RuntimeStatic<MeshVertexFormatManager>& GetMeshVertexFormatManagerStatic() { return s_MeshVertexFormatManager; }

void AddDefaultStreamsToMeshBuffers(GfxDevice& device, MeshBuffers& buffers, uint32_t vertexCount, uint32_t wanted,
                                    uint32_t available)
{
    const uint32_t missing = wanted & ~available & GetGraphicsCaps().requiredShaderChannels;
    bool added[2] = {false, false};
    // Clearing the lowest set bit each round visits channels in ascending order: 0b1010 yields 1,
    // then 3. The loop condition also keeps zero away from __builtin_ctz, whose result would be
    // undefined.
    for (uint32_t left = missing & ((1u << kVertexChannelCount) - 1); left != 0; left &= left - 1)
    {
        const int c = __builtin_ctz(left);
        const int kind = ConstantStreamKind(c);
        if (added[kind])
            continue;
        if (buffers.vertexStreamCount >= kMaxVertexStreams)
        {
            ReportTooManyStreams();
            return;
        }
        uint32_t stride = 0;
        // Appends after the streams already counted, so the mesh's own streams must be in place
        // before the call.
        VertexStreamSource& stream = buffers.vertexStreams[buffers.vertexStreamCount++];
        stream.buffer = device.GetDefaultVertexBuffer(kind, static_cast<int>(vertexCount), &stride);
        stream.stride = stride;
        added[kind] = true;
    }
}

void AddDefaultStreamsToMeshBuffers(GfxDevice& device, MeshBuffers& buffers, const DrawBuffersRange& range, uint32_t wanted,
                                    uint32_t available)
{
    // The count must reach the end of the range, not just its length: base 100, first 20 and 30
    // vertices give 150.
    AddDefaultStreamsToMeshBuffers(device, buffers, range.baseVertex + range.firstVertex + range.vertexCount, wanted, available);
}
