#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/VertexChannelsInfo.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/GfxDevice/threaded/ThreadedCommandTable.inc"

// The command records of the threaded device: the identifiers, the fixed fields of each record
// and what the writer and the worker do around it, all generated from ThreadedCommandTable.inc.
//
// A record is a 32-bit identifier, then the fixed fields as one block (ThreadedCmd<Name>, at the
// block's natural alignment: 8 when it holds a pointer, the zero slot before it left by the
// queue), then the command's tail. The client writes records on its own thread, the worker reads
// them in the same order; both use the same block types, so reads consume exactly what was
// written.

class ShaderPropertySheet;
namespace DuvoraDod
{
class SubProgram;
}
class ThreadedStreamBuffer;
struct ClientDeviceBlendState;
struct ClientDeviceDepthState;
struct ClientDeviceStencilState;
struct ClientDeviceRasterState;
struct ClientDeviceRenderSurface;
class ThreadedBuffer;
class ThreadedSkinPoseBuffer;
class ThreadedVertexDeclaration;
class ThreadedDisplayList;
struct ThreadedComputeProgram;
struct ThreadedComputeConstantBuffer;

typedef std::array<GpuProgram*, kShaderTypeCount> ThreadedProgramArray;
typedef std::array<const GpuProgramParameters*, kShaderTypeCount> ThreadedParamsArray;
typedef std::vector<ComputeShaderCB> ThreadedComputeCBs;
typedef std::vector<ComputeShaderParam> ThreadedComputeParams;

enum ThreadedCommand : uint32_t
{
#define DERUD_CMD_ENUM(value, Name, client, release, tail, fields) kThreadedCmd##Name = value,
#define DERUD_F_NONE(type, name)
    DERUD_THREADED_COMMANDS(DERUD_CMD_ENUM, DERUD_F_NONE)
#undef DERUD_CMD_ENUM
};

enum class ThreadedClient { None, Submit, SubmitIfData, Wait };
enum class ThreadedRelease { Keep, After, AfterSignal };
enum class ThreadedTail
{
    None,
    TextureParams,   // count x GfxTextureParam, read in place
    SheetBytes,      // size bytes of a serialised property sheet, padded to 4
    ShaderBuffers,   // per stage with a program: a 32-bit size and the prepared parameter bytes
    Instructions,    // count x GeometryJobInstruction
    Blob,            // dataSize bytes by pointer, inline or streamed (ThreadedBlob)
    Streamed,        // the record's byte count of data, always streamed
    ConstantBuffers, // count x client compute constant buffer
    ConstantBufferUpdates,  // count x ThreadedComputeCBUpdate; a 64-bit byte count; the data streamed
    ComputeResources,       // the bindings of a kernel (ThreadedComputeTexture and the others below)
    BatchMesh,       // the mesh's indices counted from its first vertex, padded to 4; then its
                     // vertexBytes of vertices from that vertex on (ThreadedBatchSpan); one blob
    ChannelAssigns,  // a ChannelAssigns block when the flags announce one
    DrawArrays,      // streamCount x VertexStreamSource, then rangeCount x DrawBuffersRange
    ChunkStreams,    // the vertex bytes streamed, then the 16-bit indices streamed when indices > 0
    PatchValues,     // the values of the called display list's patches, kind by kind
    Name,            // a name string: 32-bit count n = strlen + 1, then n bytes padded to 4
};

// The groups of the compute tails, each entry i of the caller's arrays side by side.
struct ThreadedComputeCBUpdate
{
    ThreadedComputeConstantBuffer* buffer;
    uint32_t size;
    uint32_t offset;
    int32_t bindPoint;
};
struct ThreadedComputeTexture
{
    TextureID texture;
    TextureDimension dim;
    int32_t bindPoint;
};
struct ThreadedComputeInput
{
    ComputeBufferID buffer;
    int32_t bindPoint;
    ComputeBufferCounter counter;
};
struct ThreadedComputeOutput
{
    ComputeBufferID buffer;
    TextureID texture;
    TextureDimension dim;
    uint32_t bindPoint;
    ComputeBufferCounter counter;
};
static_assert(sizeof(ThreadedComputeTexture) == 12 && sizeof(ThreadedComputeInput) == 16 && sizeof(ThreadedComputeOutput) == 24,
              "the binding groups are the fields of one entry, without padding");
// The resource bindings of a kernel, as the tail of UpdateComputeResources holds them: the
// textures (their count is the record's field); a 32-bit count and the samplers; a count and the
// inputs; a count and the outputs; then one word with a bit per array the caller gave (an array
// it did not give travels as default entries, and the device is given none).
enum ThreadedComputeArrays : uint32_t
{
    kThreadedComputeTextures = 1 << 0,
    kThreadedComputeTextureDims = 1 << 1,
    kThreadedComputeTextureBindPoints = 1 << 2,
    kThreadedComputeSamplers = 1 << 3,
    kThreadedComputeInBuffers = 1 << 4,
    kThreadedComputeInBindPoints = 1 << 5,
    kThreadedComputeInCounters = 1 << 6,
    kThreadedComputeOutBuffers = 1 << 7,
    kThreadedComputeOutTextures = 1 << 8,
    kThreadedComputeOutDims = 1 << 9,
    kThreadedComputeOutBindPoints = 1 << 10,
    kThreadedComputeOutCounters = 1 << 11,
};

// The fixed fields of each record. kSize is the block as it lies in the stream: up to the end of
// the last field, rounded to 4 (no tail padding, so the DrawBuffers head is 60 bytes).
namespace threaded_detail
{
constexpr size_t AlignUp(size_t v, size_t a) { return (v + a - 1) / a * a; }
}

#define DERUD_F_DECL(type, name) type name;
#define DERUD_F_SIZE(type, name) s = threaded_detail::AlignUp(s, alignof(type)) + sizeof(type);
// The block size: the fields laid out as the compiler lays out the struct, without tail padding.
#define DERUD_CMD_SIZE_FIELDS(value, Name, client, release, tail, fields) \
    namespace threaded_detail { struct Size##Name { static constexpr size_t Get() { size_t s = 0; fields return s; } }; }
DERUD_THREADED_COMMANDS(DERUD_CMD_SIZE_FIELDS, DERUD_F_SIZE)
#undef DERUD_CMD_SIZE_FIELDS

#define DERUD_CMD_STRUCT(value, Name, client, release, tail, fields)                                 \
    struct ThreadedCmd##Name                                                                          \
    {                                                                                                 \
        fields                                                                                        \
        static constexpr ThreadedCommand kId = kThreadedCmd##Name;                                    \
        static constexpr const char* kName = #Name;                                                   \
        static constexpr ThreadedClient kClient = ThreadedClient::client;                             \
        static constexpr ThreadedRelease kRelease = ThreadedRelease::release;                         \
        static constexpr ThreadedTail kTail = ThreadedTail::tail;                                     \
        static constexpr size_t kSize = threaded_detail::AlignUp(threaded_detail::Size##Name::Get(), 4); \
    };
DERUD_THREADED_COMMANDS(DERUD_CMD_STRUCT, DERUD_F_DECL)
#undef DERUD_CMD_STRUCT
#undef DERUD_F_DECL
#undef DERUD_F_SIZE

// Fixed groups keep the sizes of the records they are copied from.
static_assert(ThreadedCmdDrawBuffers::kSize == 60, "index buffer, two counts, declaration, channel assigns");
static_assert(ThreadedCmdClear::kSize == 28, "flags, colour, depth, stencil");
static_assert(ThreadedCmdSetTextureParams::kSize == 36, "nine slots");
static_assert(ThreadedCmdDynamicVBOChunk::kSize == 40, "four words and the 24-byte handle");
static_assert(sizeof(ChannelAssigns) == 36, "channel assigns travel as one 36-byte block");
static_assert(sizeof(VertexStreamSource) == 16, "pointer and stride");

// The bytes DynamicBatchMesh reads of a vertex source for `count` vertices from its first one:
// from the lowest field of the first vertex (`begin`: 0, or the copied block's offset when that
// lies before the position) to the end of the highest field of the last. The caller's memory is
// copied over this span, so the worker never reads the mesh.
struct ThreadedBatchSpan
{
    int32_t begin;
    size_t size;
};
inline ThreadedBatchSpan GetThreadedBatchSpan(uint32_t stride, int32_t normalOffset, int32_t tangentOffset, int32_t copyOffset,
                                              uint32_t copyBytes, uint32_t count)
{
    int64_t begin = 0, end = 12;  // the position: three floats
    if (normalOffset >= 0)
        end = std::max<int64_t>(end, int64_t(normalOffset) + 12);
    if (tangentOffset >= 0)
        end = std::max<int64_t>(end, int64_t(tangentOffset) + 16);
    if (copyBytes > 0)
    {
        begin = std::min<int64_t>(begin, copyOffset);
        end = std::max<int64_t>(end, int64_t(copyOffset) + copyBytes);
    }
    const size_t size = count ? size_t(count - 1) * stride + size_t(end - begin) : 0;
    return ThreadedBatchSpan{int32_t(begin), size};
}

// The byte count of a record's blob: its field, or for the bone matrices of a pose buffer what
// the bone count makes (a negative count carries none).
template<class Cmd>
uint64_t ThreadedBlobSize(const Cmd& c)
{
    if constexpr (std::is_same_v<Cmd, ThreadedCmdUpdateSkinPoseBuffer>)
        return c.boneCount > 0 ? uint64_t(c.boneCount) * sizeof(Matrix4x4f) : 0;
    else
        return uint64_t(c.dataSize);
}

// The command's name ("DrawBuffers"), or null for an identifier outside the table.
const char* GetThreadedCommandName(uint32_t id);
// True for identifiers the worker executes.
bool IsThreadedCommandHandled(uint32_t id);

// Prints each record of a read-only or growable stream, one line each: the name, the fixed
// fields, and what the tail held. Blobs are read as a display list holds them (inline); stops at
// the first identifier outside the table. The stream must not be in use by a worker.
std::string PrintThreadedCommandTrace(const void* data, size_t size);

// Patch values follow a display-list call; the printer and the worker need their byte count.
size_t GetThreadedDisplayListPatchBytes(const ThreadedDisplayList* list);
