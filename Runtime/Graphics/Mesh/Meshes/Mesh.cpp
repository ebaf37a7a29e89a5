/*
 * Holds and edits a mesh: vertex channels, 16-bit indices cut into submeshes, skin and bind poses,
 * kept in a reference-counted block that other holders may be reading. An edit first makes that
 * block this mesh's own, then changes layout or contents, sets dirty bits for a later upload and
 * tells the mesh's users. Changed positions or indices also drop the collision data and bone boxes
 * made from them. Data read from storage goes through ValidateLoadedData, which recomputes the
 * submesh vertex ranges or empties the mesh, so that the later code can index without checks.
 * MainThreadCleanup gives both shared blocks back, after which the accessors have nothing to read.
 */
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/UserList.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/VertexTransforms.h"
#include "Runtime/Graphics/TriangleStrips.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/ObjectCopy.h"
#include "Runtime/Utilities/UniqueIDGenerator.h"

const char* const kMeshVerticesTooLargeMessage = "Mesh.vertices is too large. A mesh may not have more than 65000 vertices.";
const char* const kMeshVerticesTooSmallMessage =
    "Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by the triangles array.";
const char* const kMeshArrayOutOfBoundsFormat =
    "Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.";
const char* const kMeshIndicesNullMessage = "failed setting triangles. triangles is NULL";
const char* const kMeshSetSubmeshOutOfBoundsMessage = "Failed setting triangles. Submesh index is out of bounds.";
const char* const kMeshTriangleCountMessage =
    "Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.";
const char* const kMeshIndicesOutOfBoundsFormat =
    "Failed setting triangles. Some indices are referencing out of bounds vertices. IndexCount: %d, VertexCount: %d";
const char* const kMeshGetIndicesOutOfBoundsMessage = "Failed getting indices. Submesh index is out of bounds.";
const char* const kMeshGetTrianglesOutOfBoundsMessage = "Failed getting triangles. Submesh index is out of bounds.";
const char* const kMeshTopologyLinesOrPointsMessage = "Failed getting triangles. Submesh topology is lines or points.";
const char* const kMeshInstantiateInEditModeMessage =
    "Instantiating mesh due to calling MeshFilter.mesh during edit mode. This will leak meshes. Please use "
    "MeshFilter.sharedMesh instead.";

namespace
{
// Ids of live meshes: small, reused after a mesh is cleaned up.
UniqueIDGenerator& GetMeshIDGenerator()
{
    // Allocated once and not deleted, so it still exists for meshes cleaned up while statics are
    // being destroyed.
    static UniqueIDGenerator* generator = new UniqueIDGenerator();
    return *generator;
}

const char* const kUvNames[4] = {"uv", "uv2", "uv3", "uv4"};

void ReportOutOfBounds(const char* what)
{
    char text[256];
    std::snprintf(text, sizeof(text), kMeshArrayOutOfBoundsFormat, what);
    ErrorString(text);
}

// Indices of a submesh that lie inside the buffer (none when firstByte is at or past its end).
uint32_t SubMeshIndexCountInBuffer(const SharedMeshData& data, const SubMesh& sm)
{
    const size_t size = data.m_IndexBuffer.size();
    if (sm.firstByte >= size)
        return 0;
    // Counts whole indices only: with firstByte 10, a 20-byte buffer and indexCount 8, the result
    // is min(8, 10 / 2) = 5.
    return static_cast<uint32_t>(std::min<size_t>(sm.indexCount, (size - sm.firstByte) / 2));
}

// Null when the submesh starts at or past the buffer's end (its count in the buffer is 0): an
// offset from an empty buffer's null data is undefined.
const uint16_t* SubMeshIndices(const SharedMeshData& data, const SubMesh& sm)
{
    if (sm.firstByte >= data.m_IndexBuffer.size())
        return nullptr;
    return reinterpret_cast<const uint16_t*>(data.m_IndexBuffer.data() + sm.firstByte);
}

void AppendStripTriangles(std::vector<uint32_t>& out, const uint16_t* s, uint32_t n)
{
    // The strip is counted first so that DestripifyInto can write straight into the grown vector;
    // the room is exactly three indices per counted triangle.
    const size_t before = out.size();
    out.resize(before + 3 * size_t(CountTrianglesInStrip(s, static_cast<int>(n))));
    DestripifyInto(s, static_cast<int>(n), out.data() + before);
}
}  // namespace

Mesh::Mesh(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_BoneNameHashes(label)
{
    m_SharedData = SharedMeshData::Create(label);
    // One empty submesh from the start, so submesh 0 can take indices without a call to
    // SetSubMeshCount.
    m_SharedData->m_SubMeshes.push_back(SubMesh());
    m_SharedRenderingData = SharedMeshRenderingData::Create();
}

Mesh::~Mesh()
{
    // A mesh destroyed without its main-thread clean-up still leaves no renderer pointing at it.
    m_IntermediateUsers.NotifyAndClear(kImNotifyAssetDeleted);
    m_CollisionMesh.Cleanup();
    // Null here when MainThreadCleanup has already released the block.
    if (m_SharedData)
        m_SharedData->Release();
    if (m_SharedRenderingData)
        m_SharedRenderingData->Release();
}

void Mesh::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UploadMeshData(!m_IsReadable);
    // A mesh can be awakened more than once, as GetInstantiatedMesh does with a mesh it takes
    // over. It keeps its first id; a new one each time would leave the old one taken for good.
    if (m_MeshID == 0)
        m_MeshID = GetMeshIDGenerator().CreatePureIndex();
}

void Mesh::AwakeFromLoadThreaded()
{
    Super::AwakeFromLoadThreaded();
    m_CollisionMesh.AwakeFromLoadThreaded(*this, m_MeshUsageFlags);
}

void Mesh::MainThreadCleanup()
{
    // Users hear of the deletion while the shared data and device buffers still exist, so their
    // handlers can still look at the mesh. Only then are they unlinked and the blocks released.
    NotifyObjectUsers(kDidDeleteMesh);
    while (!m_ObjectUsers.empty())
        List<UserNode>::erase(*m_ObjectUsers.begin());
    m_IntermediateUsers.NotifyAndClear(kImNotifyAssetDeleted);
    if (m_SharedRenderingData)
    {
        m_SharedRenderingData->Unload();
        m_SharedRenderingData->Release();
        m_SharedRenderingData = nullptr;
    }
    InvalidateGpuSkinSourceBuffers();
    // The device buffers are gone, so both count as not uploaded.
    m_StateBits |= kVerticesDirtyBit | kIndicesDirtyBit;
    if (m_SharedData)
    {
        m_SharedData->Release();
        m_SharedData = nullptr;
    }
    // 0 means no id. Like the pointers nulled above, it keeps a second clean-up from giving the
    // same thing back twice.
    if (m_MeshID)
        GetMeshIDGenerator().DestroyPureIndex(m_MeshID);
    m_MeshID = 0;
    m_CollisionMesh.Cleanup();
    Super::MainThreadCleanup();
}

// ---- shared data ----

SharedMeshData* Mesh::AcquireSharedMeshData() const
{
    // The caller owes a Release. While it holds the reference the count is above 1, so the next
    // edit goes to a clone and the caller's block stays as it was.
    m_SharedData->AddRef();
    return m_SharedData;
}

SharedMeshRenderingData* Mesh::AcquireSharedMeshRenderingData() const
{
    m_SharedRenderingData->AddRef();
    return m_SharedRenderingData;
}

void Mesh::UnshareMeshData()
{
    // A sole owner edits in place. Otherwise the mesh moves to its own copy, and pointers,
    // references and iterators taken from the old block no longer refer to this mesh's data: take
    // them after this call, not before.
    if (m_SharedData->GetRefCount() == 1)
        return;
    SharedMeshData* copy = m_SharedData->Clone();
    m_SharedData->Release();
    m_SharedData = copy;
}

void Mesh::UnshareMeshRenderingData()
{
    // The same rule for the rendering data: a block someone else holds is replaced by a copy
    // before it is changed.
    if (m_SharedRenderingData->GetRefCount() == 1)
        return;
    SharedMeshRenderingData* copy = m_SharedRenderingData->CloneSharingBuffers();
    m_SharedRenderingData->Release();
    m_SharedRenderingData = copy;
}

// ---- users ----

void Mesh::NotifyObjectUsers(const MessageIdentifier& message)
{
    MessageData data;
    data.SetPointer(this, CLASS_Mesh);
    for (List<UserNode>::iterator it = m_ObjectUsers.begin(); it != m_ObjectUsers.end();)
    {
        // Taken before sending: a user may unlink itself while it handles the message.
        List<UserNode>::iterator next = it;
        ++next;
        // A node without an object is passed over.
        if (Object* user = (*it).GetData())
            Derud::SendMessageDirect(*user, message, data);
        it = next;
    }
}

void Mesh::SetChannelsDirty(uint32_t channels, bool indices)
{
    // channels is a mask with one bit per vertex channel. SetUv passes only its own bit, which
    // marks the vertices dirty but keeps the collision data and bone boxes, as no shape changed.
    if (channels)
        m_StateBits |= kVerticesDirtyBit;
    if (indices)
        m_StateBits |= kIndicesDirtyBit;
    if ((channels & (1u << kVertexChannelPosition)) || indices)
    {
        // Shapes changed: the collision meshes and the per-bone boxes describe the old ones.
        m_CollisionMesh.VertexDataHasChanged();
        m_CachedBonesAABB.clear();
    }
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::NotifyBoundsChanged()
{
    // Scene users get a message, the one-frame renderers a direct call. Neither is told by
    // SetChannelsDirty that the box changed, so code that changes the box calls this too.
    NotifyObjectUsers(kDidModifyBounds);
    m_IntermediateUsers.Notify(kImNotifyBoundsChanged);
}

// ---- layout ----

VertexStreamsLayout Mesh::CalculateStreamsLayout() const
{
    // Skinned or blend-shaped meshes take a fixed split of channels into streams, whatever layout
    // their vertices have now.
    if (!m_SharedData->m_Skin.empty() || !m_Shapes.channels.empty())
        return VertexLayouts::kVertexStreamsSkinnedHotColdSplit;
    VertexStreamsLayout layout = m_SharedData->m_VertexData.GetStreamsLayout();
    // Stream 0 takes each of the eight channels that no other stream claims, so a channel added
    // later has a stream to go to. If stream 1 holds 0x08 and the rest nothing, stream 0 becomes
    // 0xF7.
    layout.channelMasks[0] = 0xFF & ~(layout.channelMasks[1] | layout.channelMasks[2] | layout.channelMasks[3]);
    return layout;
}

void Mesh::ResizeVertices(uint32_t count, uint32_t channels)
{
    ResizeVertices(count, channels, 0, VertexLayouts::kVertexChannelsDefault, CalculateStreamsLayout());
}

void Mesh::ResizeVertices(uint32_t count, uint32_t channels, uint32_t formatChannels, const VertexChannelsLayout& layout,
                          bool overwrite)
{
    ResizeVertices(count, channels, formatChannels, layout, CalculateStreamsLayout(), overwrite);
}

void Mesh::ResizeVertices(uint32_t count, uint32_t channels, uint32_t formatChannels, const VertexChannelsLayout& layout,
                          const VertexStreamsLayout& streams, bool overwrite)
{
    // channels is the full set wanted afterwards; formatChannels names those to be made again in
    // layout's format even when present. With 0b0011 present and 0b1001 wanted, 0b1000 is added
    // and 0b0010 removed.
    const uint32_t present = m_SharedData->m_VertexData.GetChannelMask();
    // Nothing to do only if no format is asked for either: a channel can be present in a different
    // format from the one the caller is about to write.
    if (count == GetVertexCount() && formatChannels == 0 && channels == present)
        return;
    UnshareMeshData();
    const uint32_t colorBit = 1u << kVertexChannelColor;
    // Swizzling is an order of byte colours. It has to be undone while they are still bytes,
    // before the resize below converts them to another format.
    if ((formatChannels & present & colorBit) != 0 && layout.channels[kVertexChannelColor].format != kChannelFormatColor)
        UnswizzleVertexColors(true);
    m_SharedData->m_VertexData.Resize(count, formatChannels | (channels & ~present), present & ~channels, streams, layout,
                                      overwrite);
    // Keeps the skin at one entry per vertex; added vertices get an empty influence.
    if (!m_SharedData->m_Skin.empty())
        m_SharedData->m_Skin.resize_initialized(count, BoneInfluence{});
    m_StateBits |= kVerticesDirtyBit;
}

void Mesh::CreateCustomFormatChannel(int channel, VertexChannelFormat format, int dimension)
{
    // Only this channel's entry is filled, as only its bit is passed to Resize. The caller must
    // have unshared the data already, since the block is changed in place.
    VertexChannelsLayout layout = {};
    layout.channels[channel] = {static_cast<uint8_t>(format), static_cast<uint8_t>(dimension)};
    m_SharedData->m_VertexData.Resize(GetVertexCount(), 1u << channel, 0, CalculateStreamsLayout(), layout);
}

// ---- vertex channels ----

bool Mesh::CheckVertexCountChange(size_t count) const
{
    // Indices are stored in 16 bits, so 65535 vertices is the most accepted.
    if (count >= 65536)
    {
        ErrorStringObject(kMeshVerticesTooLargeMessage, GetInstanceID());
        return false;
    }
    // Growing cannot break an index. Shrinking reads the whole index buffer, and an index equal to
    // the new count is already too large: index 7 refuses a count of 7.
    if (count < GetVertexCount())
    {
        const uint16_t* indices = m_SharedData->GetIndices();
        for (uint32_t i = 0, n = m_SharedData->GetIndexCount(); i < n; ++i)
            if (indices[i] >= count)
            {
                ErrorStringObject(kMeshVerticesTooSmallMessage, GetInstanceID());
                return false;
            }
    }
    return true;
}

void Mesh::SetVertices(const Vector3f* data, size_t count)
{
    if (!CheckVertexCountChange(count))
        return;
    // Comes before vd is taken, so that the reference stays on the block being edited through the
    // resizes below.
    UnshareMeshData();
    const uint32_t oldCount = GetVertexCount();
    const bool countChanged = count != oldCount;
    VertexData& vd = m_SharedData->m_VertexData;
    if (countChanged)
    {
        // The position bit is added so that a mesh that had no vertices gets a channel to write
        // to; the channels already present stay.
        ResizeVertices(static_cast<uint32_t>(count), vd.GetChannelMask() | 1u, 0, VertexLayouts::kVertexChannelsDefault,
                       CalculateStreamsLayout());
        // The added vertices have no values yet in the other channels. Going from 100 to 120
        // clears vertices 100 to 119 there; positions need no clearing, as the copy below writes
        // each one.
        const uint32_t others = vd.GetChannelMask() & ~1u;
        if (oldCount != 0 && count > oldCount && others)
            ClearVertexDataChannels(oldCount, static_cast<uint32_t>(count) - oldCount, others, vd);
    }
    const ChannelInfo& position = vd.GetChannel(kVertexChannelPosition);
    // With the count unchanged nothing was resized, and a loaded mesh may store its positions in
    // another format. They are made three floats here, which the Vector3f writes below rely on.
    if (position.format != kChannelFormatFloat || position.dimension != 3)
        vd.Resize(vd.GetVertexCount(), 1u, 0, CalculateStreamsLayout(), VertexLayouts::kVertexChannelsDefault);
    StrideIterator<Vector3f> it = vd.MakeStrideIterator<Vector3f>(kVertexChannelPosition);
    if (!it.IsNull() && it.stride == sizeof(Vector3f))
        std::memmove(it.pointer, data, count * sizeof(Vector3f));  // positions alone in their stream: one block
    else
        for (size_t i = 0; !it.IsNull() && i < count; ++i)
            it[i] = data[i];
    SetChannelsDirty(1u, false);
    // Moving vertices without changing their number keeps the old box; RecalculateBounds is then a
    // separate call for whoever moved them.
    if (countChanged)
    {
        RecalculateBoundsInternal();
        NotifyBoundsChanged();
    }
}

void Mesh::SetNormals(const Vector3f* data, size_t count)
{
    UnshareMeshData();
    // Null or empty input removes the channel instead of reporting an error.
    if (!data || !count)
    {
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~(1u << kVertexChannelNormal));
    }
    else
    {
        if (count != GetVertexCount())
        {
            ReportOutOfBounds("normals");
            return;
        }
        // The normal bit is passed twice: in the wanted channels, to add normals if missing, and
        // as a format request, so that normals stored in another format are rebuilt before the
        // loop writes floats.
        ResizeVertices(GetVertexCount(), GetAvailableChannels() | (1u << kVertexChannelNormal), 1u << kVertexChannelNormal,
                       VertexLayouts::kVertexChannelsDefault);
        StrideIterator<Vector3f> it = m_SharedData->m_VertexData.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
        for (size_t i = 0; !it.IsNull() && i < count; ++i)
            it[i] = data[i];
    }
    // Set directly rather than through SetChannelsDirty: normals change no shape, so there is
    // nothing to drop from the collision data.
    m_StateBits |= kVerticesDirtyBit;
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::SetTangents(const Vector4f* data, size_t count)
{
    UnshareMeshData();
    if (!data || !count)
    {
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~(1u << kVertexChannelTangent));
    }
    else
    {
        if (count != GetVertexCount())
        {
            ReportOutOfBounds("tangents");
            return;
        }
        // As for normals, the format request makes room for the four floats per vertex that are
        // written below.
        ResizeVertices(GetVertexCount(), GetAvailableChannels() | (1u << kVertexChannelTangent), 1u << kVertexChannelTangent,
                       VertexLayouts::kVertexChannelsDefault);
        StrideIterator<Vector4f> it = m_SharedData->m_VertexData.MakeStrideIterator<Vector4f>(kVertexChannelTangent);
        for (size_t i = 0; !it.IsNull() && i < count; ++i)
            it[i] = data[i];
    }
    m_StateBits |= kVerticesDirtyBit;
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::SetUv(int set, const float* data, int dimension, size_t count)
{
    // A set or dimension out of range is ignored without a message, and the mesh is left alone.
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    const int channel = kVertexChannelTexCoord0 + set;
    const uint32_t bit = 1u << channel;
    UnshareMeshData();
    if (!data || !count)
    {
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~bit);
    }
    else
    {
        if (count != GetVertexCount())
        {
            ReportOutOfBounds(kUvNames[set]);
            return;
        }
        VertexChannelsLayout layout = VertexLayouts::kVertexChannelsDefault;
        // The set takes the caller's number of floats instead of the default, so the copy below
        // fills it exactly.
        layout.channels[channel] = {kChannelFormatFloat, static_cast<uint8_t>(dimension)};
        ResizeVertices(GetVertexCount(), GetAvailableChannels() | bit, bit, layout);
        // Steps a whole vertex at a time in the mesh, while the source is tightly packed: with two
        // floats per entry, vertex 3 reads source floats 6 and 7.
        StrideIterator<float> it = m_SharedData->m_VertexData.MakeStrideIterator<float>(channel);
        for (size_t i = 0; !it.IsNull() && i < count; ++i)
            std::memcpy(&it[i], data + i * dimension, sizeof(float) * dimension);
    }
    SetChannelsDirty(bit, false);
}

void Mesh::SetColors(const ColorRGBA32* data, size_t count)
{
    const uint32_t bit = 1u << kVertexChannelColor;
    UnshareMeshData();
    if (!data || !count)
    {
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~bit);
        // No colours are left for the flag to describe.
        SetStateBit(kVertexColorsSwizzledBit, false);
    }
    else
    {
        if (count != GetVertexCount())
        {
            ReportOutOfBounds("colors");
            return;
        }
        // Colours stored as floats are put into the default colour format here, before four bytes
        // per vertex are written.
        ResizeVertices(GetVertexCount(), GetAvailableChannels() | bit, bit, VertexLayouts::kVertexChannelsDefault);
        // Copied in unchanged: the device's order and the stored one agree (see
        // SwizzleVertexColorsIfNeeded), only the flag follows the device's wish.
        SetStateBit(kVertexColorsSwizzledBit, GetGraphicsCaps().needsToSwizzleVertexColors);
        StrideIterator<ColorRGBA32> it = m_SharedData->m_VertexData.MakeStrideIterator<ColorRGBA32>(kVertexChannelColor);
        for (size_t i = 0; !it.IsNull() && i < count; ++i)
            it[i] = data[i];
    }
    m_StateBits |= kVerticesDirtyBit;
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::SetColors(const ColorRGBAf* data, size_t count)
{
    const uint32_t bit = 1u << kVertexChannelColor;
    UnshareMeshData();
    if (!data || !count)
    {
        ResizeVertices(GetVertexCount(), GetAvailableChannels() & ~bit);
    }
    else
    {
        if (count != GetVertexCount())
        {
            ReportOutOfBounds("colors");
            return;
        }
        // Goes round ResizeVertices and its unswizzling: the old colours need no reordering, as
        // the loop below overwrites each of them.
        CreateCustomFormatChannel(kVertexChannelColor, kChannelFormatFloat, 4);
        StrideIterator<ColorRGBAf> it = m_SharedData->m_VertexData.MakeStrideIterator<ColorRGBAf>(kVertexChannelColor);
        for (size_t i = 0; !it.IsNull() && i < count; ++i)
            it[i] = data[i];
    }
    // Float colours are kept in the caller's order, so a flag left by earlier byte colours must
    // go.
    SetStateBit(kVertexColorsSwizzledBit, false);
    m_StateBits |= kVerticesDirtyBit;
    NotifyObjectUsers(kDidModifyMesh);
}

void Mesh::ExtractVertexArray(Vector3f* out) const
{
    VertexDataInfo view;
    // Describes the caller's array as vertex data with a single channel of three floats, so the
    // general channel copy converts from whatever format the mesh stores. The array must have room
    // for GetVertexCount() points.
    view.SetAsSingleChannel(out, GetVertexCount(), kVertexChannelPosition, {kChannelFormatFloat, 3});
    CopyVertexDataChannels(GetVertexCount(), 1u, m_SharedData->m_VertexData, view);
}

void Mesh::ExtractColorArray(ColorRGBA32* out) const
{
    VertexDataInfo view;
    // The view asks for four bytes per colour, so float colours are converted on the way out.
    view.SetAsSingleChannel(out, GetVertexCount(), kVertexChannelColor, {kChannelFormatColor, 4});
    CopyVertexDataChannels(GetVertexCount(), 1u << kVertexChannelColor, m_SharedData->m_VertexData, view);
}

void Mesh::ExtractColorArray(ColorRGBAf* out) const
{
    VertexDataInfo view;
    view.SetAsSingleChannel(out, GetVertexCount(), kVertexChannelColor, {kChannelFormatFloat, 4});
    CopyVertexDataChannels(GetVertexCount(), 1u << kVertexChannelColor, m_SharedData->m_VertexData, view);
}

void Mesh::ExtractUvArray(int set, float* out, int dimension) const
{
    // The caller's array is left as it was when set or dimension is out of range.
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    const int channel = kVertexChannelTexCoord0 + set;
    VertexDataInfo view;
    // dimension is what the caller wants, not what is stored; the array needs GetVertexCount() *
    // dimension floats.
    view.SetAsSingleChannel(out, GetVertexCount(), channel, {kChannelFormatFloat, static_cast<uint8_t>(dimension)});
    CopyVertexDataChannels(GetVertexCount(), 1u << channel, m_SharedData->m_VertexData, view);
}

// ---- indices ----

namespace
{
// The smallest and largest of count > 0 16-bit indices, eight at a time (unsigned lanes through
// the signed compares by flipping the top bit).
void IndexRange16(const uint16_t* s, uint32_t count, uint16_t& low, uint16_t& high)
{
    // The first index not yet looked at; the scalar loop at the end goes on from wherever the wide
    // loop stopped.
    uint32_t i = 0;
    low = s[0];
    high = s[0];
#if defined(__SSE2__)
    if (count >= 8)
    {
        // SSE2 compares 16-bit lanes as signed only. Flipped, 5 becomes -32763 and 40000 becomes
        // 7232, which keeps their order; unflipped, 40000 would count as negative and below 5.
        const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
        __m128i lo = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)), flip), hi = lo;
        for (i = 8; i + 8 <= count; i += 8)
        {
            const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), flip);
            lo = _mm_min_epi16(lo, v);
            hi = _mm_max_epi16(hi, v);
        }
        alignas(16) uint16_t a[8], b[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(a), _mm_xor_si128(lo, flip));
        _mm_store_si128(reinterpret_cast<__m128i*>(b), _mm_xor_si128(hi, flip));
        for (int k = 0; k < 8; ++k)
        {
            low = std::min(low, a[k]);
            high = std::max(high, b[k]);
        }
    }
#endif
    // Takes what does not fill a block of eight: of 19 indices the last three, and the whole list
    // when there are fewer than eight.
    for (; i < count; ++i)
    {
        low = std::min(low, s[i]);
        high = std::max(high, s[i]);
    }
}
}  // namespace



bool Mesh::SetIndices(const uint32_t* indices, uint32_t count, uint32_t submesh, GfxPrimitiveType topology)
{
    return SetIndicesComplex(indices, count, submesh, topology, kIndicesCollisionChanged);
}

bool Mesh::SetIndices(const uint16_t* indices, uint32_t count, uint32_t submesh, GfxPrimitiveType topology)
{
    return SetIndicesComplex(indices, count, submesh, topology, kIndicesCollisionChanged | kIndices16Bit);
}

bool Mesh::SetIndicesComplex(const void* indices, uint32_t count, uint32_t submesh, GfxPrimitiveType topology, uint32_t flags)
{
    // The tests that follow come before SetIndexData, so a refused list leaves the indices as they
    // were. With kIndicesNoCopy the list is not read, and may be null: only room for count indices
    // is made.
    UnshareMeshData();
    if (!indices && count && !(flags & kIndicesNoCopy))
    {
        ErrorStringObject(kMeshIndicesNullMessage, GetInstanceID());
        return false;
    }
    if (submesh >= GetSubMeshCount())
    {
        ErrorStringObject(kMeshSetSubmeshOutOfBoundsMessage, GetInstanceID());
        return false;
    }
    // Only plain triangle lists are held to whole triangles; the other topologies take any count
    // here.
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringObject(kMeshTriangleCountMessage, GetInstanceID());
        return false;
    }
    if (!(flags & kIndicesNoCopy) && count > 0)
    {
        // One index at or past the vertex count refuses the whole list: the largest decides.
        const uint32_t vertexCount = GetVertexCount();
        uint32_t highest = 0;
        if (flags & kIndices16Bit)
        {
            uint16_t low, high;
            IndexRange16(static_cast<const uint16_t*>(indices), count, low, high);
            highest = high;
        }
        else
        {
            const uint32_t* in = static_cast<const uint32_t*>(indices);
            for (uint32_t i = 0; i < count; ++i)
                highest = std::max(highest, in[i]);
        }
        // On a mesh without vertices any index is too large, so the vertices have to be set first.
        if (highest >= vertexCount)
        {
            char text[256];
            std::snprintf(text, sizeof(text), kMeshIndicesOutOfBoundsFormat, static_cast<int>(count), static_cast<int>(vertexCount));
            ErrorStringObject(text, GetInstanceID());
            return false;
        }
    }
    SetIndexData(submesh, count, indices, topology, flags);
    SubMesh& sm = m_SharedData->m_SubMeshes[submesh];
    if (flags & kIndicesWholeMeshRange)
    {
        // Takes the whole mesh's range and box without reading the indices, which also works when
        // they have not been written yet.
        sm.firstVertex = 0;
        sm.vertexCount = GetVertexCount();
        sm.localAABB = m_LocalAABB;
    }
    else
    {
        // Reads the indices just stored, so it has to follow SetIndexData.
        UpdateSubMeshVertexRange(submesh);
        if (!(flags & kIndicesKeepBounds))
        {
            RecalculateSubmeshBoundsInternal(submesh);
            NotifyBoundsChanged();
        }
    }
    // Only once the indices are in: a refused list leaves the collision data as it was.
    if (flags & kIndicesCollisionChanged)
        m_CollisionMesh.VertexDataHasChanged();
    SetChannelsDirty(0, true);
    return true;
}

void Mesh::SetIndexData(uint32_t submesh, uint32_t count, const void* indices, GfxPrimitiveType topology, uint32_t flags)
{
    std::vector<uint8_t>& buffer = m_SharedData->m_IndexBuffer;
    std::vector<SubMesh>& subs = m_SharedData->m_SubMeshes;
    SubMesh& sm = subs[submesh];
    // Submeshes lie end to end in one buffer, so changing one moves those after it. The clamp
    // keeps the iterators made from this offset inside the buffer.
    const size_t first = std::min<size_t>(sm.firstByte, buffer.size());
    // Bytes to add or, if negative, to remove; signed and 64 bits wide because the difference can
    // go below zero. From 300 indices to 120 it is -360.
    const int64_t delta = 2 * (int64_t(count) - int64_t(sm.indexCount));
    if (delta <= 0)
    {
        // Cuts from the submesh's start. Which of its bytes go does not matter when a new list is
        // copied over the rest.
        const size_t end = std::min<size_t>(first + size_t(-delta), buffer.size());
        buffer.erase(buffer.begin() + first, buffer.begin() + end);
    }
    else if (sm.indexCount == 0 && (flags & kIndices16Bit) && !(flags & kIndicesNoCopy) && sm.firstByte == first)
    {
        // A sub-mesh that had no indices takes them in one insert, not zeros then a copy.
        const uint8_t* bytes = static_cast<const uint8_t*>(indices);
        buffer.insert(buffer.begin() + first, bytes, bytes + size_t(delta));
        sm.indexCount = count;
        sm.topology = topology;
        for (size_t i = submesh + 1; i < subs.size(); ++i)
            subs[i].firstByte = subs[i - 1].firstByte + 2 * subs[i - 1].indexCount;
        return;
    }
    else
    {
        // The new room opens right after the submesh's old last index, which pushes the later
        // submeshes back whole. From 120 indices to 300, 360 zero bytes go in 240 bytes after its
        // start.
        const size_t at = std::min<size_t>(first + 2 * size_t(sm.indexCount), buffer.size());
        buffer.insert(buffer.begin() + at, size_t(delta), 0);
    }
    sm.indexCount = count;
    sm.topology = topology;
    // Each start is worked out from the submesh before it, so the loop must run upwards: 300
    // indices at byte 0 put the next submesh at byte 600.
    for (size_t i = submesh + 1; i < subs.size(); ++i)
        subs[i].firstByte = subs[i - 1].firstByte + 2 * subs[i - 1].indexCount;
    if (flags & kIndicesNoCopy)
        return;
    // Nothing to copy for no indices: the buffer and the source may both be null then.
    if (count == 0)
        return;
    uint16_t* out = reinterpret_cast<uint16_t*>(buffer.data() + sm.firstByte);
    // When narrowing from 32 bits, the values fit because SetIndicesComplex has refused any index
    // at or past the vertex count.
    if (flags & kIndices16Bit)
        std::memcpy(out, indices, 2 * size_t(count));
    else
        for (uint32_t i = 0; i < count; ++i)
            out[i] = static_cast<uint16_t>(static_cast<const uint32_t*>(indices)[i]);
}

void Mesh::UpdateSubMeshVertexRange(uint32_t submesh)
{
    // Comes before sm is taken, or the reference could point into a block other holders share.
    UnshareMeshData();
    SubMesh& sm = m_SharedData->m_SubMeshes[submesh];
    const uint32_t n = SubMeshIndexCountInBuffer(*m_SharedData, sm);
    // No index inside the buffer gives the empty range 0, 0. IndexRange16 reads its first element
    // without asking, so it must not be called then.
    if (n == 0)
    {
        sm.firstVertex = sm.vertexCount = 0;
        return;
    }
    const uint16_t* s = SubMeshIndices(*m_SharedData, sm);
    uint16_t low, high;
    IndexRange16(s, n, low, high);
    // The range runs from the smallest index to the largest, used or not: indices 12, 15 and 13
    // give firstVertex 12 and vertexCount 4.
    sm.firstVertex = low;
    sm.vertexCount = uint32_t(high) - low + 1;
}

void Mesh::GetIndices(std::vector<uint32_t>& out, uint32_t submesh) const
{
    // Cleared before the test, so a submesh out of range leaves an empty list as well as the
    // error.
    out.clear();
    if (submesh >= GetSubMeshCount())
    {
        ErrorStringObject(kMeshGetIndicesOutOfBoundsMessage, GetInstanceID());
        return;
    }
    const SubMesh& sm = m_SharedData->m_SubMeshes[submesh];
    // The stored indices as they are, cut off at the buffer's end. Strips and quads are not turned
    // into triangles here; AppendTriangles does that.
    const uint16_t* s = SubMeshIndices(*m_SharedData, sm);
    out.assign(s, s + SubMeshIndexCountInBuffer(*m_SharedData, sm));
}

void Mesh::AppendTriangles(std::vector<uint32_t>& out, uint32_t submesh) const
{
    if (submesh >= GetSubMeshCount())
    {
        ErrorStringObject(kMeshGetTrianglesOutOfBoundsMessage, GetInstanceID());
        return;
    }
    const SubMesh& sm = m_SharedData->m_SubMeshes[submesh];
    const uint32_t n = SubMeshIndexCountInBuffer(*m_SharedData, sm);
    const uint16_t* s = SubMeshIndices(*m_SharedData, sm);
    switch (sm.topology)
    {
        // A loaded index count need not be a multiple of three: whole triangles only, as drawing
        // takes them.
        case kPrimitiveTriangles:
        {
            // Widened eight at a time: this is the bulk of every triangle query.
            const size_t at = out.size(), count = n - n % 3;
            // n less its remainder by 3: ten indices append nine, and the tenth is dropped.
            out.resize(at + count);
            uint32_t* o = out.data() + at;
            size_t i = 0;
#if defined(__SSE2__)
            const __m128i zero = _mm_setzero_si128();
            for (; i + 8 <= count; i += 8)
            {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
                // Interleaving with zeros widens each 16-bit index to 32 bits, the low four here
                // and the high four next.
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i), _mm_unpacklo_epi16(v, zero));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(o + i + 4), _mm_unpackhi_epi16(v, zero));
            }
#endif
            for (; i < count; ++i)
                o[i] = s[i];
            break;
        }
        case kPrimitiveTriangleStrip: AppendStripTriangles(out, s, n); break;
        case kPrimitiveQuads:
            // Quad a b c d becomes a b c and a c d, with the winding kept. Fewer than four indices
            // at the end are dropped: with ten, q takes 0 and 4.
            for (uint32_t q = 0; q + 3 < n; q += 4)
                out.insert(out.end(), {s[q], s[q + 1], s[q + 2], s[q], s[q + 2], s[q + 3]});
            break;
        // Lines and points append nothing, so GetTriangles for the whole mesh still returns the
        // triangles of its other submeshes.
        default: ErrorStringObject(kMeshTopologyLinesOrPointsMessage, GetInstanceID()); break;
    }
}

void Mesh::GetTriangles(std::vector<uint32_t>& out) const
{
    out.clear();
    for (uint32_t i = 0; i < GetSubMeshCount(); ++i)
        AppendTriangles(out, i);
}

void Mesh::GetTriangles(std::vector<uint32_t>& out, uint32_t submesh) const
{
    out.clear();
    AppendTriangles(out, submesh);
}

void Mesh::SetSubMeshCount(uint32_t count, bool recalculateBounds)
{
    UnshareMeshData();
    std::vector<SubMesh>& subs = m_SharedData->m_SubMeshes;
    std::vector<uint8_t>& buffer = m_SharedData->m_IndexBuffer;
    // Leaves no submesh at all, unlike Clear; SetIndices then refuses each submesh until the count
    // is raised again.
    if (count == 0)
    {
        buffer.clear();
        subs.clear();
        return;
    }
    if (count < subs.size())
    {
        // Everything from the first dropped submesh on is cut, which relies on submeshes lying in
        // the buffer in order.
        buffer.resize(std::min<size_t>(subs[count].firstByte, buffer.size()));
        subs.resize(count);
        return;
    }
    while (subs.size() < count)
    {
        SubMesh sm;
        // An added submesh is empty and starts at the buffer's end, where SetIndexData can later
        // insert its indices.
        sm.firstByte = static_cast<uint32_t>(buffer.size());
        subs.push_back(sm);
    }
    if (recalculateBounds)
    {
        RecalculateBoundsInternal();
        NotifyBoundsChanged();
    }
}

uint16_t* Mesh::GetSubMeshBuffer16(uint32_t submesh)
{
    std::vector<uint8_t>& buffer = m_SharedData->m_IndexBuffer;
    // The pointer leads straight into the shared block. Nothing is unshared or marked dirty here,
    // so that is up to a caller who writes through it, and a change of the buffer's size makes the
    // pointer invalid.
    if (buffer.empty() || submesh >= GetSubMeshCount() || m_SharedData->m_SubMeshes[submesh].firstByte >= buffer.size())
        return nullptr;
    return reinterpret_cast<uint16_t*>(buffer.data() + m_SharedData->m_SubMeshes[submesh].firstByte);
}

int Mesh::GetPrimitiveCount() const
{
    int count = 0;
    for (const SubMesh& sm : m_SharedData->m_SubMeshes)
        count += ::GetPrimitiveCount(static_cast<int>(sm.indexCount), sm.topology);
    return count;
}

bool Mesh::ExtractTriangle(uint32_t triangle, uint32_t out[3]) const
{
    // The whole list is built at each call, so a walk over many triangles is cheaper with one
    // GetTriangles. The number counts over the submeshes in order, after strips and quads are
    // split.
    std::vector<uint32_t> all;
    GetTriangles(all);
    // Multiplied in 64 bits: a huge triangle number would wrap round in 32 and pass the test. On
    // false, out is not written.
    if (uint64_t(triangle) * 3 + 2 >= all.size())
        return false;
    std::copy(all.begin() + triangle * 3, all.begin() + triangle * 3 + 3, out);
    return true;
}

// ---- bounds and normals ----

namespace
{
// The plain one-point-at-a-time box, whose results the vector code below has to match.
struct MinMax
{
    // Starts inside out, so the first point replaces both corners. max is made from min and so
    // must be declared after it.
    Vector3f min = Vector3f(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::infinity());
    Vector3f max = -min;
    bool any = false;
    void Add(const Vector3f& p)
    {
        // std::min and std::max return their first argument unless the second is strictly beyond
        // it. A NaN coordinate therefore changes nothing, and of two equal values the earlier
        // stays.
        min = Vector3f(std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z));
        max = Vector3f(std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z));
        any = true;
    }
    // Centre and half size: corners 1 and 5 give 3 and 2. Without a point the infinities would
    // give NaN, hence the zero box.
    AABB Box() const { return any ? AABB((min + max) * 0.5f, (max - min) * 0.5f) : AABB::zero; }
};

// The vertex of position i in the order the points are taken.
template<bool kIndexed>
inline uint32_t VertexAt(const uint16_t* index, uint32_t i)
{
    return kIndexed ? index[i] : i;
}

#if defined(__SSE2__)
// Fewer indices than this are taken in index order, however densely they name their range.
constexpr uint32_t kDenseIndexMinimum = 64;

// Four running boxes, each in lanes x, y, z (lane 3 is not read).
struct FourBoxes
{
    // Four separate boxes let four points be taken at once without each waiting for the result of
    // the one before.
    __m128 lo[4], hi[4];

    FourBoxes()
    {
        const __m128 inf = _mm_set1_ps(std::numeric_limits<float>::infinity());
        const __m128 negInf = _mm_set1_ps(-std::numeric_limits<float>::infinity());
        for (int b = 0; b < 4; ++b)
        {
            lo[b] = inf;
            hi[b] = negInf;
        }
    }
};

// The points and which of them count: the vertices below n when kIndexed.
template<bool kIndexed>
struct BoxPoints
{
    // n is read only for indexed points; without indices the caller's count is the limit.
    const uint8_t* base;
    size_t stride;
    uint32_t n;

    // x and y, then z: exactly the 12 bytes of the point.
    __m128 Load(uint32_t v) const
    {
        // A 16-byte load would be simpler, but for the last vertex it could read past the end of
        // the data.
        const float* f = reinterpret_cast<const float*>(base + v * stride);
        const __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(f)));
        return _mm_movelh_ps(xy, _mm_load_ss(f + 2));
    }
    // (q < min ? q : min) and (q > max ? q : max): std::min(min, q) and std::max(max, q).
    void Add(FourBoxes& boxes, int b, uint32_t v) const
    {
        // An index past the vertices is skipped, as its point does not exist.
        if (kIndexed && v >= n)
            return;
        const __m128 q = Load(v);
        // The order of the operands matters: these instructions return the second one if either is
        // NaN or the two are equal, so the running box has to come second to survive a NaN point.
        boxes.lo[b] = _mm_min_ps(q, boxes.lo[b]);
        boxes.hi[b] = _mm_max_ps(q, boxes.hi[b]);
    }
};

// Indices that name most vertices of their range many times over (a triangle list): each vertex
// of the range is gathered once, in vertex order. Only the order changes, which the extremes do
// not depend on (zeros are looked up in index order after). False, adding nothing, when the
// indices are too few or too sparse for it.
inline bool AddDenseIndexedPoints(const BoxPoints<true>& points, const uint16_t* index, uint32_t count, FourBoxes& boxes)
{
    uint16_t low = 0, high = 0;
    if (count >= kDenseIndexMinimum)
        IndexRange16(index, count, low, high);
    // The width of the range the indices name. With 240 indices between 100 and 139 it is 40, so
    // 40 points at most are read instead of 240; once it exceeds the count there is nothing to
    // gain.
    const uint32_t span = uint32_t(high) - low + 1;
    if (count < kDenseIndexMinimum || span > count)
        return false;
    // mark[v - low]: vertex v is named.
    std::vector<uint8_t> seen(span, 0);
    uint8_t* const mark = seen.data();
    // One test of the largest index replaces a test per index.
    if (high < points.n)  // every index names a vertex (set indices are checked)
        for (uint32_t k = 0; k < count; ++k)
            mark[index[k] - low] = 1;
    else
        for (uint32_t k = 0; k < count; ++k)
            if (index[k] < points.n)
                mark[index[k] - low] = 1;
    uint32_t v = 0;
    for (; v + 4 <= span; v += 4)
    {
        if (mark[v])
            points.Add(boxes, 0, low + v);
        if (mark[v + 1])
            points.Add(boxes, 1, low + v + 1);
        if (mark[v + 2])
            points.Add(boxes, 2, low + v + 2);
        if (mark[v + 3])
            points.Add(boxes, 3, low + v + 3);
    }
    // Up to three vertices are left over; they go to box 0, which is as good as any, since the
    // boxes are joined afterwards.
    for (; v < span; ++v)
        if (mark[v])
            points.Add(boxes, 0, low + v);
    return true;
}

template<bool kIndexed>
inline void AddPointsInOrder(const BoxPoints<kIndexed>& points, const uint16_t* index, uint32_t count, FourBoxes& boxes)
{
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4)
    {
        points.Add(boxes, 0, VertexAt<kIndexed>(index, i));
        points.Add(boxes, 1, VertexAt<kIndexed>(index, i + 1));
        points.Add(boxes, 2, VertexAt<kIndexed>(index, i + 2));
        points.Add(boxes, 3, VertexAt<kIndexed>(index, i + 3));
    }
    for (; i < count; ++i)
        points.Add(boxes, 0, VertexAt<kIndexed>(index, i));
}

// The four boxes as one; `any` is false when nothing was added or only NaN coordinates were.
inline MinMax JoinBoxes(const FourBoxes& boxes)
{
    // Joining cannot lose a point: a box that took none still holds its infinities, and any real
    // value beats those.
    const __m128 lo = _mm_min_ps(_mm_min_ps(boxes.lo[3], boxes.lo[2]), _mm_min_ps(boxes.lo[1], boxes.lo[0]));
    const __m128 hi = _mm_max_ps(_mm_max_ps(boxes.hi[3], boxes.hi[2]), _mm_max_ps(boxes.hi[1], boxes.hi[0]));
    alignas(16) float a[4], b[4];
    _mm_store_ps(a, lo);
    _mm_store_ps(b, hi);
    MinMax box;
    box.min = Vector3f(a[0], a[1], a[2]);
    box.max = Vector3f(b[0], b[1], b[2]);
    // Nothing added leaves both boxes at their infinities.
    box.any = box.min.x <= box.max.x || box.min.y <= box.max.y || box.min.z <= box.max.z;
    return box;
}

// Each extreme of zero takes the sign of the first zero one at a time meets on that coordinate.
template<bool kIndexed>
void TakeFirstZeros(MinMax& box, StrideIterator<Vector3f> p, const uint16_t* index, uint32_t count, uint32_t n)
{
    constexpr int kExtremes = 6;
    float* extremes[kExtremes] = {&box.min.x, &box.min.y, &box.min.z, &box.max.x, &box.max.y, &box.max.z};
    for (int c = 0; c < kExtremes; ++c)
    {
        // True for +0 and -0 alike, which compare equal; the loop below finds which of the two
        // came first.
        if (*extremes[c] != 0.0f)
            continue;
        for (uint32_t k = 0; k < count; ++k)
        {
            const uint32_t v = VertexAt<kIndexed>(index, k);
            if (kIndexed && v >= n)
                continue;
            // Extremes 0 to 2 are the minimum's x, y and z and 3 to 5 the maximum's, so the
            // remainder picks the coordinate.
            const float value = (&p[v].x)[c % 3];
            if (value == 0.0f)
            {
                *extremes[c] = value;
                break;
            }
        }
    }
}
#endif

// The box of the points p[v] for v in order (v = index[i] for the indices below n, or v = i when
// there are no indices), as MinMax::Add one point at a time finds it, four points at a time.
// Four running boxes find the same extreme values; of two equal extremes only +0 and -0 differ in
// bits. An extreme of zero means no value lies beyond zero on that side, and one at a time keeps
// the first zero it meets: that value's sign is looked up again. (It shows in the box only when
// both extremes of a coordinate are zeros, e.g. zeros among NaN values.)
template<bool kIndexed>
MinMax BoundsOf(StrideIterator<Vector3f> p, const uint16_t* index, uint32_t count, uint32_t n)
{
#if defined(__SSE2__)
    const BoxPoints<kIndexed> points{p.pointer, p.stride, n};
    FourBoxes boxes;
    bool dense = false;
    if constexpr (kIndexed)
        dense = AddDenseIndexedPoints(points, index, count, boxes);
    // AddDenseIndexedPoints adds nothing when it declines, so no point is taken twice.
    if (!dense)
        AddPointsInOrder(points, index, count, boxes);
    MinMax box = JoinBoxes(boxes);
    if (!box.any)
    {
        // Only NaN coordinates (or none) were seen: one at a time decides what was added.
        for (uint32_t k = 0; k < count && !box.any; ++k)
            box.any = !kIndexed || VertexAt<kIndexed>(index, k) < n;
        // Points that were all NaN keep `any` set with the infinities in place, as MinMax::Add
        // leaves them. Only when no point counted does the result become the empty box.
        if (!box.any)
            return MinMax();
    }
    TakeFirstZeros<kIndexed>(box, p, index, count, n);
    return box;
#else
    MinMax box;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t v = VertexAt<kIndexed>(index, i);
        if (!kIndexed || v < n)
            box.Add(p[v]);
    }
    return box;
#endif
}
}  // namespace

void Mesh::RecalculateBoundsInternal()
{
    // Sends no notice: the callers here follow it with NotifyBoundsChanged once their own changes
    // are in.
    UnshareMeshData();
    const VertexData& vd = m_SharedData->m_VertexData;
    StrideIterator<Vector3f> p = vd.MakeStrideIterator<Vector3f>(kVertexChannelPosition);
    // Positions in another format are not read as floats; the box then comes out as zero.
    const bool floatPositions = vd.GetChannel(0).format == kChannelFormatFloat && vd.GetChannel(0).dimension >= 3;
    const uint32_t n = GetVertexCount();
    MinMax box;
    if (floatPositions && !p.IsNull())
        box = BoundsOf<false>(p, nullptr, n, n);
    // Blend-shape points after the vertices, in order (a zero extreme among the vertices found
    // above is already the one the sequential pass keeps).
    for (const BlendShapeVertex& v : m_Shapes.vertices)
        if (floatPositions && !p.IsNull() && v.index < n)
            box.Add(p[v.index] + v.vertex);
    m_LocalAABB = n ? box.Box() : AABB::zero;
    // Blend-shape offsets count only towards the whole mesh's box; a submesh's box covers the
    // undeformed vertices its indices name.
    for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
        RecalculateSubmeshBoundsInternal(s);
}

void Mesh::RecalculateSubmeshBoundsInternal(uint32_t submesh)
{
    // Writes into the shared block without unsharing, so the caller must have done that, as both
    // callers here have.
    SubMesh& sm = m_SharedData->m_SubMeshes[submesh];
    const VertexData& vd = m_SharedData->m_VertexData;
    StrideIterator<Vector3f> p = vd.MakeStrideIterator<Vector3f>(kVertexChannelPosition);
    // Positions read as three floats only when stored so, as for the whole mesh: a loaded mesh
    // may keep them as bytes, which this view would read misaligned and past each vertex.
    const bool floatPositions = vd.GetChannel(0).format == kChannelFormatFloat && vd.GetChannel(0).dimension >= 3;
    const uint32_t n = SubMeshIndexCountInBuffer(*m_SharedData, sm);
    const uint16_t* s = SubMeshIndices(*m_SharedData, sm);
    MinMax box;
    if (floatPositions && !p.IsNull())
        box = BoundsOf<true>(p, s, n, GetVertexCount());
    // A submesh without usable indices or float positions gets the zero box.
    sm.localAABB = box.Box();
}

void Mesh::RecalculateBounds()
{
    RecalculateBoundsInternal();
    NotifyBoundsChanged();
}

void Mesh::SetBounds(const AABB& bounds)
{
    // The box belongs to the mesh, not to the shared block, so nothing needs unsharing. The
    // submesh boxes stay as they are, and a later RecalculateBounds replaces this one.
    m_LocalAABB = bounds;
    NotifyBoundsChanged();
}

void Mesh::RecalculateNormals()
{
    UnshareMeshData();
    const uint32_t n = GetVertexCount();
    if (n)
    {
        // Bits 0 and 1 are positions and normals. Asking for both in the default format lets the
        // code below read and write them as three floats, whatever a loaded mesh stored.
        ResizeVertices(n, GetAvailableChannels() | 3u, 3u, VertexLayouts::kVertexChannelsDefault);
        std::vector<uint32_t> triangles;
        // The triangles of all submeshes go in as one list, so a vertex shared between two
        // submeshes is worked out once.
        GetTriangles(triangles);
        VertexData& vd = m_SharedData->m_VertexData;
        StrideIterator<Vector3f> p = vd.MakeStrideIterator<Vector3f>(kVertexChannelPosition);
        StrideIterator<Vector3f> normal = vd.MakeStrideIterator<Vector3f>(kVertexChannelNormal);
        // The vertex data may interleave its channels, while CalculateNormals takes plain arrays,
        // so positions are copied out and normals copied back.
        std::vector<Vector3f> positions(n), normals(n);
        for (uint32_t i = 0; i < n; ++i)
            positions[i] = p[i];
        CalculateNormals(positions.data(), triangles.data(), static_cast<int>(n), static_cast<int>(triangles.size() / 3),
                         normals.data());
        for (uint32_t i = 0; i < n; ++i)
            normal[i] = normals[i];
    }
    // Not through SetChannelsDirty, for only normals changed: collision data and bone boxes still
    // fit.
    m_StateBits |= kVerticesDirtyBit;
    NotifyObjectUsers(kDidModifyMesh);
}

// ---- whole mesh ----

void Mesh::Clear(bool keepVertexLayout)
{
    UnshareMeshData();
    // Read before the vertices go, as SetChannelsDirty at the end needs to know which channels the
    // mesh had.
    const uint32_t channels = GetAvailableChannels();
    m_SharedData->m_SubMeshes.assign(1, SubMesh());
    m_Shapes.Clear();
    m_SharedData->m_IndexBuffer.clear();
    if (GetVertexCount())
    {
        VertexData& vd = m_SharedData->m_VertexData;
        // Keeps streams and formats at a vertex count of 0, so the mesh can be refilled in the
        // same layout. Bind poses and the box are left alone in either case; MakeEmpty resets
        // those too.
        if (keepVertexLayout)
            vd.Resize(0, 0, 0, vd.GetStreamsLayout(), vd.GetChannelsLayout());
        else
        {
            VertexData empty;
            // The old vertex data is freed when the local goes out of scope.
            swap(vd, empty);
            m_StateBits |= kVerticesDirtyBit;
        }
    }
    m_SharedData->m_Skin.clear();
    ClearSkinCache();
    SetStateBit(kVertexColorsSwizzledBit, false);
    SetChannelsDirty(channels, true);
}

void Mesh::CopyTransformed(const Mesh& source, const Matrix4x4f& matrix)
{
    UnshareMeshData();
    ClearSkinCache();
    const VertexData& src = source.m_SharedData->m_VertexData;
    VertexData& dst = m_SharedData->m_VertexData;
    // The source may be this very mesh, in which case its vertices are transformed where they are.
    if (&src != &dst)
    {
        // Copied in full before the swap, so the destination is replaced in one step and the
        // source is only read.
        VertexData copy(src);
        swap(dst, copy);
    }
    const uint32_t n = dst.GetVertexCount();
    StrideIterator<Vector3f> p = dst.MakeStrideIterator<Vector3f>(kVertexChannelPosition);
    if (dst.GetChannel(0).format == kChannelFormatFloat && dst.GetChannel(0).dimension >= 3)
        for (uint32_t i = 0; !p.IsNull() && i < n; ++i)
            p[i] = matrix.MultiplyPoint3(p[i]);
    // Normals go through the inverse transpose, which keeps them at right angles to a surface
    // scaled unevenly. With x scaled by 2, (1, 1, 0) becomes (0.5, 1, 0), about (0.447, 0.894, 0)
    // at unit length.
    Matrix4x4f inverse = matrix;
    inverse.Invert_General3D();
    auto transformNormal = [&](const Vector3f& v) {
        // Rows of the inverse applied to v are the inverse transpose's columns.
        Vector3f r(inverse.Get(0, 0) * v.x + inverse.Get(1, 0) * v.y + inverse.Get(2, 0) * v.z,
                   inverse.Get(0, 1) * v.x + inverse.Get(1, 1) * v.y + inverse.Get(2, 1) * v.z,
                   inverse.Get(0, 2) * v.x + inverse.Get(1, 2) * v.y + inverse.Get(2, 2) * v.z);
        const float length = Magnitude(r);
        // A direction that shrinks to nearly nothing becomes zero, as dividing by its length would
        // blow it up.
        return length > Vector3f::epsilon ? r / length : Vector3f::zero;
    };
    // Directions are turned in whatever format they are stored in (a statically batched mesh may
    // keep half-float normals): read as floats, transformed, stored back in their own format.
    auto transformDirections = [&](int channel) {
        const ChannelInfo& info = dst.GetChannel(channel);
        // Also passes over a channel the mesh does not have.
        if (info.dimension < 3)
            return;
        if (info.format == kChannelFormatFloat)
        {
            StrideIterator<Vector3f> it = dst.MakeStrideIterator<Vector3f>(channel);
            for (uint32_t i = 0; !it.IsNull() && i < n; ++i)
                it[i] = transformNormal(it[i]);
            return;
        }
        StrideIterator<uint8_t> it = dst.MakeStrideIterator<uint8_t>(channel);
        // Bytes per component: half floats take 2, so y is at p + 2 and z at p + 4. Only these
        // three are rewritten, so a fourth, such as a tangent's w, stays.
        const int size = GetChannelFormatSize(info.format);
        for (uint32_t i = 0; !it.IsNull() && i < n; ++i)
        {
            uint8_t* p = &it[i];
            const Vector3f v = transformNormal(Vector3f(ReadVertexComponent(p, info.format), ReadVertexComponent(p + size, info.format),
                                                        ReadVertexComponent(p + 2 * size, info.format)));
            WriteVertexComponent(v.x, p, info.format);
            WriteVertexComponent(v.y, p + size, info.format);
            WriteVertexComponent(v.z, p + 2 * size, info.format);
        }
    };
    transformDirections(kVertexChannelNormal);
    transformDirections(kVertexChannelTangent);
    // When the source is this mesh, the lists are already the right ones.
    if (source.m_SharedData != m_SharedData)
    {
        m_SharedData->m_IndexBuffer = source.m_SharedData->m_IndexBuffer;
        m_SharedData->m_SubMeshes = source.m_SharedData->m_SubMeshes;
        m_SharedData->m_Skin = source.m_SharedData->m_Skin;
    }
    SetStateBit(kVertexColorsSwizzledBit, (source.m_StateBits & kVertexColorsSwizzledBit) != 0);
    m_LocalAABB = source.m_LocalAABB;
    SetChannelsDirty(source.GetAvailableChannels(), true);
}

Mesh* Mesh::GetInstantiatedMesh(Mesh* mesh, Object& owner)
{
    // The mesh is already this owner's own, so asking again returns the same one instead of making
    // another copy.
    if (mesh && mesh->m_Owner == owner.GetInstanceID())
        return mesh;
    if (!IsWorldPlaying())
        ErrorStringObject(kMeshInstantiateInEditModeMessage, owner.GetInstanceID());
    // A copy needs the vertices in memory: a mesh that freed them on upload (not readable) keeps
    // its vertex count but has nothing to copy, and is claimed below like a mesh without any.
    if (mesh && mesh->GetVertexData().GetDataPtr() != nullptr)
    {
        Mesh* copy = CreateObjectFromCode<Mesh>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
        CopySerialized(*mesh, *copy);
        const std::string name = std::string(mesh->GetName()) + " Instance";
        copy->SetName(name.c_str());
        // Marks the copy, so that the test at the top recognises it next time.
        copy->m_Owner = owner.GetInstanceID();
        return copy;
    }
    if (!mesh)
        mesh = CreateObjectFromCode<Mesh>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    // The mesh itself, new or passed in, is emptied and becomes the owner's; no copy is made on
    // this path.
    mesh->Reset();
    mesh->SetName(owner.GetName());
    mesh->m_Owner = owner.GetInstanceID();
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}

// ---- skin ----

bool Mesh::SetBoneWeights(const BoneInfluence* weights, size_t count)
{
    UnshareMeshData();
    // Done before the count is checked, so a refused array keeps the old skin but drops what was
    // cached from it.
    ClearSkinCache();
    dynamic_array<BoneInfluence>& skin = m_SharedData->m_Skin;
    if (!weights || !count)
        skin.clear();
    else
    {
        // Skin and vertices are matched by position in their arrays, so the vertices must be set
        // before the weights.
        if (count != GetVertexCount())
        {
            char text[256];
            std::snprintf(text, sizeof(text), kMeshArrayOutOfBoundsFormat, "boneWeights");
            ErrorStringObject(text, GetInstanceID());
            return false;
        }
        skin.assign(weights, weights + count);
    }
    NotifyObjectUsers(kDidModifyMesh);
    // A skin moves the vertices into the skinned stream layout (and its removal back).
    UpdateVertexFormat();
    return true;
}

// The per-bone boxes stay: they are made again when the number of poses changes.
void Mesh::SetBindposes(const Matrix4x4f* poses, size_t count)
{
    UnshareMeshData();
    // Null poses give an empty range whatever count says, which clears the list.
    m_SharedData->m_BindPose.assign(poses, poses + (poses ? count : 0));
}

void Mesh::MakeEmpty()
{
    UnshareMeshData();
    VertexData empty;
    // Ends with one empty submesh, as the constructor leaves it. Unlike Clear it tells no user; it
    // serves loading, where the mesh is not in use yet.
    swap(m_SharedData->m_VertexData, empty);
    m_SharedData->m_IndexBuffer.clear();
    m_SharedData->m_SubMeshes.assign(1, SubMesh());
    m_SharedData->m_Skin.clear();
    m_SharedData->m_BindPose.clear();
    m_Shapes.Clear();
    m_LocalAABB = AABB::zero;
    m_StateBits |= kVerticesDirtyBit | kIndicesDirtyBit;
}

// ---- stored data checks ----

namespace
{
// The first thing wrong with a stored mesh, or null. Readers do not check ranges themselves, and
// renderers, skinning and the device index with these values unchecked.
const char* FindStoredMeshError(const SharedMeshData& data, const BlendShapeData& shapes)
{
    // First, because the tests below rely on the vertex count this data gives.
    if (const char* error = data.m_VertexData.GetLoadError())
        return error;
    const uint32_t vertexCount = data.GetVertexCount();
    if (vertexCount >= 65536)
        return "more than 65535 vertices";
    const size_t indexBytes = data.m_IndexBuffer.size();
    if (indexBytes % 2)
        return "the index buffer holds an odd number of bytes";
    const uint16_t* indices = data.GetIndices();
    for (const SubMesh& sm : data.m_SubMeshes)
    {
        // Summed in 64 bits: a start of 4294967294 with 3 indices would wrap round to 4 in 32 bits
        // and pass. An odd start is refused because the indices are read below as whole 16-bit
        // elements.
        if (sm.firstByte % 2 || uint64_t(sm.firstByte) + 2 * uint64_t(sm.indexCount) > indexBytes)
            return "a submesh lies outside the index buffer";
        // Reads the buffer only after the range test above has shown that the submesh lies inside
        // it.
        for (uint32_t i = 0; i < sm.indexCount; ++i)
            if (indices[sm.firstByte / 2 + i] >= vertexCount)
                return "an index is not below the vertex count";
    }
    // No skin at all is fine; a skin of any other length would pair influences with the wrong
    // vertices or run out.
    if (!data.m_Skin.empty() && data.m_Skin.size() != vertexCount)
        return "the skin does not have one entry per vertex";
    for (const BlendShapeVertex& v : shapes.vertices)
        if (v.index >= vertexCount)
            return "a blend-shape vertex index is not below the vertex count";
    for (const BlendShape& shape : shapes.shapes)
        if (uint64_t(shape.firstVertex) + shape.vertexCount > shapes.vertices.size())
            return "a blend-shape frame lies outside the blend-shape vertices";
    // A channel's frames index two arrays, the frames and their full weights, so both must be long
    // enough: frameIndex 2 with 3 frames needs five entries in each. Negative values are refused
    // first, as they could make the sum look small enough.
    for (const BlendShapeChannel& channel : shapes.channels)
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            int64_t(channel.frameIndex) + channel.frameCount > int64_t(shapes.shapes.size()) ||
            int64_t(channel.frameIndex) + channel.frameCount > int64_t(shapes.fullWeights.size()))
            return "a blend-shape channel lies outside the blend-shape frames";
    return nullptr;
}
}  // namespace

void Mesh::ValidateLoadedData()
{
    // Set at each check, to null for sound data. It stays set after the mesh is emptied, which
    // tells a refused mesh from one that was stored empty.
    m_LoadError = FindStoredMeshError(*m_SharedData, m_Shapes);
    if (!m_LoadError)
    {
        // The stored vertex ranges are not trusted: the device takes them as draw ranges and sizes
        // the stand-in streams of missing channels by them.
        for (uint32_t s = 0; s < GetSubMeshCount(); ++s)
            UpdateSubMeshVertexRange(s);
        return;
    }
    char text[512];
    // Written before MakeEmpty; a very long name is cut to fit the buffer.
    std::snprintf(text, sizeof(text), "Mesh '%s' is corrupt (%s); it is left empty.", GetName(), m_LoadError);
    ErrorStringObject(text, GetInstanceID());
    MakeEmpty();
}
