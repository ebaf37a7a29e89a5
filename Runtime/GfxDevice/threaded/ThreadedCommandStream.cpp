/*
 * Moves the variable-length data that follows a command's fixed fields through a
 * ThreadedStreamBuffer, and prints a recorded stream as text. The Write and Read functions work in
 * pairs: a reader has to repeat its writer's sizes, alignments and order, because the stream holds
 * no markers by which a lost reader could find its place again. The trace printer is one more
 * reader built on the same functions. It takes an identifier, picks the record printer generated
 * for it from the command table, and lets that consume the fields and the tail, which leaves the
 * queue at the next identifier.
 */
#include "Runtime/GfxDevice/threaded/ThreadedCommandStream.h"

#include <cinttypes>
#include <cstdarg>
#include <type_traits>
#include <cstdio>
#include <utility>

#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

namespace
{
// Chunk size given to the streaming writes and reads here; one constant keeps the two sides in
// agreement.
constexpr size_t kStreamChunk = 4096;
// Rounds a byte count up to a multiple of 4, so the next 32-bit value stays aligned: 5 becomes 8,
// while 8 and 0 stay as they are.
size_t Padded(size_t n) { return threaded_detail::AlignUp(n, 4); }
}

// Decides how a blob travels. The choice is not stored in the stream: writer and reader each work
// it out here, so both must pass the same size and flags or the reader will misread everything
// after the record.
ThreadedBlobForm ChooseThreadedBlobForm(const ThreadedStreamBuffer& queue, size_t size, bool byPointer, bool displayList)
{
    // Tested first, so a blob passed by pointer stays so at any size, inside a display list too.
    if (byPointer)
        return ThreadedBlobForm::ByPointer;
    // A size equal to the limit still goes inline. In a display list even a larger blob does, as
    // streaming is ruled out there.
    if (!displayList && size > queue.GetMaxNonStreamSize())
        return ThreadedBlobForm::Streamed;
    return ThreadedBlobForm::Inline;
}

// The record's fields must be filled in before this call, because the submits here publish them to
// the reader along with the blob.
void WriteThreadedBlob(ThreadedStreamBuffer& queue, const void* data, size_t size, bool byPointer, bool recording)
{
    switch (ChooseThreadedBlobForm(queue, size, byPointer, recording))
    {
        case ThreadedBlobForm::ByPointer:
            queue.WriteValueType<const void*>(data);
            queue.WriteSubmitData();
            break;
        case ThreadedBlobForm::Streamed:
            queue.WriteStreamingData(data, size, 4, kStreamChunk);
            break;
        case ThreadedBlobForm::Inline:
            // Publishes the record ahead of the blob, so the reader can take it without waiting
            // for the blob's bytes to be copied.
            queue.WriteSubmitData();
            WriteThreadedBytes(queue, data, size);
            queue.WriteSubmitData();
            break;
    }
}

// The result's lifetime depends on the form: by pointer it is the client's own memory, streamed it
// lasts until scratch is next changed, and inline it lies in the queue until the next release. A
// caller that does not know the form should finish with the bytes before touching either the queue
// or scratch.
const uint8_t* ReadThreadedBlob(ThreadedStreamBuffer& queue, size_t size, bool byPointer, bool playingDisplayList,
                                dynamic_array<uint8_t>& scratch)
{
    switch (ChooseThreadedBlobForm(queue, size, byPointer, playingDisplayList))
    {
        case ThreadedBlobForm::ByPointer:
        {
            // The pointer is copied out before the release gives up the queue bytes that held it.
            const void* data = queue.ReadValueType<const void*>();
            queue.ReadReleaseData();
            return static_cast<const uint8_t*>(data);
        }
        case ThreadedBlobForm::Streamed:
            scratch.resize_uninitialized(size);
            queue.ReadStreamingData(scratch.data(), size, 4, kStreamChunk);
            return scratch.data();
        case ThreadedBlobForm::Inline:
        default:
            // Releases what was read before the blob, not the blob itself. Releasing after the
            // read would let the writer reuse the bytes being returned. The record's own bytes go
            // with this release, which is why ReadThreadedRecord hands out a copy.
            queue.ReadReleaseData();
            return ReadThreadedBytes(queue, size);
    }
}

void WriteThreadedBytes(ThreadedStreamBuffer& queue, const void* data, size_t size, size_t alignment)
{
    // Space is reserved even for size 0, matching the reader, which asks for 0 bytes too. Only
    // size bytes are filled: for 5 bytes 8 are reserved and the last 3 are left unset, so readers
    // must not use the padding.
    void* dst = queue.GetWriteDataPointer(Padded(size), alignment);
    if (dst != nullptr && size != 0)
    {
        // Null data travels as zeros, so the reader still finds the number of bytes it expects.
        if (data != nullptr)
            std::memcpy(dst, data, size);
        else
            std::memset(dst, 0, size);
    }
}

// Size and alignment must equal those of the write, since both decide how far the queue advances.
// The bytes are returned in place and may be null if the queue has none to give.
const uint8_t* ReadThreadedBytes(ThreadedStreamBuffer& queue, size_t size, size_t alignment)
{
    return static_cast<const uint8_t*>(queue.GetReadDataPointer(Padded(size), alignment));
}

void WriteThreadedName(ThreadedStreamBuffer& queue, const char* name)
{
    // Null becomes the empty string, which travels as a count of 1 and its NUL; the reader cannot
    // tell the two apart.
    if (name == nullptr)
        name = "";
    // The count includes the NUL: "abc" gives 4 and takes 4 bytes, "abcd" gives 5 and takes 8.
    const uint32_t n = static_cast<uint32_t>(std::strlen(name) + 1);
    queue.WriteValueType<uint32_t>(n);
    WriteThreadedBytes(queue, name, n, 4);
}

const char* ReadThreadedName(ThreadedStreamBuffer& queue)
{
    const uint32_t n = queue.ReadValueType<uint32_t>();
    // Alignment 4 is passed on both sides in place of the default 16. The string is not copied, so
    // it is valid only until the queue's next release.
    const char* bytes = reinterpret_cast<const char*>(ReadThreadedBytes(queue, n, 4));
    // A count of 0 never comes from the writer; the empty string stands in for it.
    return (bytes != nullptr && n != 0) ? bytes : "";
}

// The byte count is not written as a value of its own here, so the reader must learn it elsewhere,
// as from a field of the record.
void WriteThreadedStreamed(ThreadedStreamBuffer& queue, const void* data, size_t size)
{
    queue.WriteStreamingData(data, size, 4, kStreamChunk);
}

const uint8_t* ReadThreadedStreamed(ThreadedStreamBuffer& queue, size_t size, dynamic_array<uint8_t>& scratch)
{
    scratch.resize_uninitialized(size);
    // Called for size 0 as well, because the writer also makes its call then and the queue must
    // advance past whatever that left.
    queue.ReadStreamingData(size ? scratch.data() : nullptr, size, 4, kStreamChunk);
    return size ? scratch.data() : nullptr;
}

namespace
{
template<class T>
T* ReserveThreadedGroups(ThreadedStreamBuffer& queue, uint32_t count)
{
    // A count of 0 reserves nothing, just as ReadThreadedArray reads nothing for 0. Reserving here
    // regardless could add alignment bytes the reader does not skip.
    return count ? static_cast<T*>(queue.GetWriteDataPointer(sizeof(T) * count, alignof(T))) : nullptr;
}
template<class T>
T Entry(const T* array, uint32_t i, T missing)
{
    // Lets a caller's null array travel as default entries, so a group keeps its fixed size
    // whichever arrays were given.
    return array ? array[i] : missing;
}
}

// Gathers the caller's parallel arrays into one group per entry, in the order
// ReadThreadedComputeBindings expects. Each reserved block is filled before the next queue write,
// since a growable queue may move and leave the pointer stale.
void WriteThreadedComputeBindings(ThreadedStreamBuffer& queue, const ThreadedComputeBindingArrays& a)
{
    const ComputeBufferCounter noCounter;
    // No count is written before the textures, unlike the other groups: the reader gets it from
    // the record's fixed block.
    if (ThreadedComputeTexture* t = ReserveThreadedGroups<ThreadedComputeTexture>(queue, a.textureCount))
        for (uint32_t i = 0; i < a.textureCount; ++i)
            t[i] = ThreadedComputeTexture{Entry(a.textures, i, TextureID()), Entry(a.dims, i, kTexDimNone),
                                          Entry(a.textureBindPoints, i, 0)};
    queue.WriteValueType<uint32_t>(a.samplerCount);
    if (uint32_t* s = ReserveThreadedGroups<uint32_t>(queue, a.samplerCount))
        for (uint32_t i = 0; i < a.samplerCount; ++i)
            s[i] = Entry<unsigned>(a.samplers, i, 0);
    queue.WriteValueType<uint32_t>(a.inCount);
    if (ThreadedComputeInput* in = ReserveThreadedGroups<ThreadedComputeInput>(queue, a.inCount))
        for (uint32_t i = 0; i < a.inCount; ++i)
            in[i] = ThreadedComputeInput{Entry(a.inBuffers, i, ComputeBufferID()), Entry(a.inBindPoints, i, 0),
                                         Entry(a.inCounters, i, noCounter)};
    queue.WriteValueType<uint32_t>(a.outCount);
    if (ThreadedComputeOutput* out = ReserveThreadedGroups<ThreadedComputeOutput>(queue, a.outCount))
        for (uint32_t i = 0; i < a.outCount; ++i)
            out[i] = ThreadedComputeOutput{Entry(a.outBuffers, i, ComputeBufferID()), Entry(a.outTextures, i, TextureID()),
                                           Entry(a.outDims, i, kTexDimNone), Entry(a.outBindPoints, i, 0u),
                                           Entry(a.outCounters, i, noCounter)};
    // Pairs each array with its bit. A new array needs a row here and a bit in
    // ThreadedComputeArrays, or the reader cannot tell its default entries from real ones.
    const std::pair<const void*, ThreadedComputeArrays> arrays[] = {
        {a.textures, kThreadedComputeTextures},         {a.dims, kThreadedComputeTextureDims},
        {a.textureBindPoints, kThreadedComputeTextureBindPoints}, {a.samplers, kThreadedComputeSamplers},
        {a.inBuffers, kThreadedComputeInBuffers},       {a.inBindPoints, kThreadedComputeInBindPoints},
        {a.inCounters, kThreadedComputeInCounters},     {a.outBuffers, kThreadedComputeOutBuffers},
        {a.outTextures, kThreadedComputeOutTextures},   {a.outDims, kThreadedComputeOutDims},
        {a.outBindPoints, kThreadedComputeOutBindPoints}, {a.outCounters, kThreadedComputeOutCounters},
    };
    // Bits follow the pointers, not the counts. With only inBuffers and inBindPoints given, the
    // word is 0x10 | 0x20 = 0x30, and the inputs carry default counters that the clear
    // kThreadedComputeInCounters bit marks as not given.
    uint32_t given = 0;
    for (const auto& [array, bit] : arrays)
        given |= array != nullptr ? uint32_t(bit) : 0u;
    queue.WriteValueType<uint32_t>(given);
}

// Reads the groups in the order they were written; textureCount must be the value from the record.
// The arrays point into the queue, so they have to be used before anything is released.
ThreadedComputeBindings ReadThreadedComputeBindings(ThreadedStreamBuffer& queue, uint32_t textureCount)
{
    ThreadedComputeBindings b;
    b.textureCount = textureCount;
    b.textures = ReadThreadedArray<ThreadedComputeTexture>(queue, textureCount);
    b.samplerCount = queue.ReadValueType<uint32_t>();
    b.samplers = ReadThreadedArray<uint32_t>(queue, b.samplerCount);
    b.inCount = queue.ReadValueType<uint32_t>();
    b.inputs = ReadThreadedArray<ThreadedComputeInput>(queue, b.inCount);
    b.outCount = queue.ReadValueType<uint32_t>();
    b.outputs = ReadThreadedArray<ThreadedComputeOutput>(queue, b.outCount);
    b.given = queue.ReadValueType<uint32_t>();
    // A read-only stream that ran out gives no arrays: the counts must not promise any.
    if (textureCount && !b.textures)
        b.textureCount = 0;
    if (b.samplerCount && !b.samplers)
        b.samplerCount = 0;
    if (b.inCount && !b.inputs)
        b.inCount = 0;
    if (b.outCount && !b.outputs)
        b.outCount = 0;
    return b;
}

// Expands the command table into one case per entry, so two entries with the same value fail to
// compile. The names are string literals and need no freeing.
const char* GetThreadedCommandName(uint32_t id)
{
    switch (id)
    {
#define DERUD_NAME_CASE(value, Name, client, release, tail, fields) case value: return #Name;
// Discards the field list, for expansions that need only an entry's value and name. It stays
// defined for the later switches.
#define DERUD_F_NONE2(type, name)
        DERUD_THREADED_COMMANDS(DERUD_NAME_CASE, DERUD_F_NONE2)
        default: return nullptr;
    }
}

// Built from the same table as GetThreadedCommandName, so it is true for exactly the identifiers
// that have a name.
bool IsThreadedCommandHandled(uint32_t id)
{
    switch (id)
    {
#define DERUD_HANDLED_CASE(value, Name, client, release, tail, fields) case value: return true;
        DERUD_THREADED_COMMANDS(DERUD_HANDLED_CASE, DERUD_F_NONE2)
        default: return false;
    }
}

// ---- trace printer ----

namespace
{
// The attribute makes the compiler check the arguments against the format string, which is
// parameter 2, with the values starting at 3.
void Append(std::string& out, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void Append(std::string& out, const char* fmt, ...)
{
    // One call adds at most 255 characters; vsnprintf cuts longer text and still terminates it.
    char buf[256];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buf, sizeof(buf), fmt, args);
    va_end(args);
    out += buf;
}

// Field printers: numbers as they are, pointers only as set or null (addresses differ run to
// run), groups by their telling parts.
template<class T>
void PrintField(std::string& out, const char* name, const T& value)
{
    // A type with neither a branch here nor an overload below prints as {..}. Overloads must be
    // declared before the generated PrintRecord functions, which see only what precedes them.
    if constexpr (std::is_pointer_v<T> || std::is_same_v<T, GeometryJobFunc>)
        Append(out, " %s=%s", name, value ? "set" : "null");
    else if constexpr (std::is_floating_point_v<T>)
        Append(out, " %s=%g", name, static_cast<double>(value));
    else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>)
        Append(out, " %s=%lld", name, static_cast<long long>(value));
    else
        Append(out, " %s={..}", name);
}
void PrintField(std::string& out, const char* name, const TextureID& v) { Append(out, " %s=%d", name, v.m_ID); }
void PrintField(std::string& out, const char* name, const ComputeBufferID& v) { Append(out, " %s=%d", name, v.m_ID); }
void PrintField(std::string& out, const char* name, const ComputeShaderParam& p)
{
    Append(out, " %s=(name %d type %d offset %d)", name, p.name, p.type, p.offset);
}
void PrintField(std::string& out, const char* name, const RectInt& r)
{
    Append(out, " %s=(%d %d %d %d)", name, r.x, r.y, r.width, r.height);
}
void PrintField(std::string& out, const char* name, const ColorRGBAf& c)
{
    Append(out, " %s=(%g %g %g %g)", name, c.r, c.g, c.b, c.a);
}
void PrintField(std::string& out, const char* name, const Matrix4x4f& m)
{
    // Elements 0, 5, 10 and 15 are the diagonal in row or column order alike, so an identity
    // matrix prints as (1 1 1 1 ..).
    Append(out, " %s=(%g %g %g %g ..)", name, m.m_Data[0], m.m_Data[5], m.m_Data[10], m.m_Data[15]);
}
void PrintField(std::string& out, const char* name, const ChannelAssigns& c)
{
    Append(out, " %s=%08X", name, c.GetTargetMap());
}
void PrintField(std::string& out, const char* name, const DynamicVBOChunkHandle& h)
{
    Append(out, " %s=%u", name, h.id);
}
void PrintField(std::string& out, const char* name, const AsyncFence& f)
{
    Append(out, " %s=(%s %d)", name, f.instruction ? "set" : "null", f.useCount);
}
void PrintField(std::string& out, const char* name, const GfxRenderTargetSetup& s)
{
    Append(out, " %s=(colors %d mip %d face %d)", name, s.colorCount, s.mipLevel, s.cubemapFace);
}
template<class T, size_t N>
void PrintField(std::string& out, const char* name, const std::array<T, N>& a)
{
    // Counts the non-null entries, so the element type must compare with nullptr, as the per-stage
    // program and parameter pointers do.
    int set = 0;
    for (const T& v : a)
        set += v != nullptr;
    Append(out, " %s=%d set", name, set);
}

// Tells whether a ChannelAssigns block follows the record. The test differs by command: here only
// bit 0x100 counts, so 0x101 announces a block and 0x0FF does not, while for
// ThreadedCmdImmediateBegin any nonzero flags do. It must agree with the writer's condition.
bool AssignsFollow(const ThreadedCmdPresentFrame& c) { return (c.flags & 0x100u) != 0; }
bool AssignsFollow(const ThreadedCmdImmediateBegin& c) { return c.flags != 0; }

// Reads a command's tail as the worker does (playing a display list), saying what it held.
template<class Cmd>
void PrintTail(ThreadedStreamBuffer& q, const Cmd& c, std::string& out, dynamic_array<uint8_t>& scratch)
{
    // Only the branch for this command's tail is compiled, so each may name fields that other
    // commands lack. A branch must consume its whole tail even when it prints little, or the next
    // identifier is read from the wrong place. A kind without a branch reads nothing, which suits
    // None.
    constexpr ThreadedTail tail = Cmd::kTail;
    if constexpr (tail == ThreadedTail::TextureParams)
    {
        const GfxTextureParam* t = ReadThreadedArray<GfxTextureParam>(q, c.count);
        for (int i = 0; t && i < c.count; ++i)
            Append(out, " [%d:%d]", t[i].textureUnit, t[i].texture.m_ID);
    }
    else if constexpr (tail == ThreadedTail::SheetBytes)
        ReadThreadedBytes(q, c.size);
    else if constexpr (tail == ThreadedTail::ShaderBuffers)
    {
        // Only stages with a program have a buffer in the stream. The recorded program pointers
        // are compared with null and never followed.
        for (int s = 0; s < kShaderTypeCount; ++s)
            if (c.programs[s] != nullptr)
            {
                const uint32_t n = q.ReadValueType<uint32_t>();
                ReadThreadedBytes(q, n);
                Append(out, " stage%d:%u", s, n);
            }
    }
    else if constexpr (tail == ThreadedTail::Instructions)
        ReadThreadedArray<GeometryJobInstruction>(q, c.count);
    else if constexpr (tail == ThreadedTail::Blob)
    {
        // Whether a blob follows, and in which form, depends on fields particular to a few
        // commands; the rest carry one that is not by pointer, even when its size is 0.
        bool byPointer = false;
        bool present = true;
        if constexpr (std::is_same_v<Cmd, ThreadedCmdUploadTexture2D> || std::is_same_v<Cmd, ThreadedCmdUploadTextureCube> ||
                      std::is_same_v<Cmd, ThreadedCmdUploadTexture3D>)
            byPointer = (c.uploadFlags & 1u) != 0;
        if constexpr (std::is_same_v<Cmd, ThreadedCmdUpdateBuffer>)
        {
            byPointer = (c.flags & 1u) != 0;
            present = c.hasData != 0;
        }
        if constexpr (std::is_same_v<Cmd, ThreadedCmdUploadSparseTextureTile>)
            present = c.dataSize != 0;
        if (present)
        {
            const uint64_t size = ThreadedBlobSize(c);
            // Passing true for the display list rules out the streamed form, so scratch stays
            // unused. The call is made to step past the blob; its result is not needed.
            ReadThreadedBlob(q, static_cast<size_t>(size), byPointer, true, scratch);
            Append(out, " blob=%" PRIu64 "%s", size, byPointer ? " by pointer" : "");
        }
    }
    else if constexpr (tail == ThreadedTail::Streamed)
    {
        uint64_t size = 0;
        // Commands call their byte count either dataSize or size; the first is taken where it
        // exists.
        if constexpr (requires { c.dataSize; })
            size = c.dataSize;
        else
            size = c.size;
        q.ReadStreamingData(nullptr, static_cast<size_t>(size), 4, kStreamChunk);
        Append(out, " streamed=%" PRIu64, size);
    }
    else if constexpr (tail == ThreadedTail::ConstantBuffers)
    {
        ThreadedComputeConstantBuffer* const* b = ReadThreadedArray<ThreadedComputeConstantBuffer*>(q, c.count);
        for (uint32_t i = 0; b && i < c.count; ++i)
            Append(out, " [%s]", b[i] ? "set" : "null");
    }
    else if constexpr (tail == ThreadedTail::ConstantBufferUpdates)
    {
        const ThreadedComputeCBUpdate* u = ReadThreadedArray<ThreadedComputeCBUpdate>(q, c.count);
        for (uint32_t i = 0; u && i < c.count; ++i)
            Append(out, " [%s %u %u %d]", u[i].buffer ? "set" : "null", u[i].size, u[i].offset, u[i].bindPoint);
        // The 64-bit count and the streamed data follow even when there are no updates, so both
        // are read outside the loop.
        const uint64_t size = q.ReadValueType<uint64_t>();
        q.ReadStreamingData(nullptr, static_cast<size_t>(size), 4, kStreamChunk);
        Append(out, " streamed=%" PRIu64, size);
    }
    else if constexpr (tail == ThreadedTail::ComputeResources)
    {
        const ThreadedComputeBindings b = ReadThreadedComputeBindings(q, c.textureCount);
        // Uses the count from the bindings, not the record's: it is set to 0 when the textures
        // could not be read, which keeps the loop off a null array.
        for (uint32_t i = 0; i < b.textureCount; ++i)
            Append(out, " [t%d/%d@%d]", b.textures[i].texture.m_ID, b.textures[i].dim, b.textures[i].bindPoint);
        Append(out, " samplerCount=%u inCount=%u outCount=%u given=%03X", b.samplerCount, b.inCount, b.outCount, b.given);
    }
    else if constexpr (tail == ThreadedTail::BatchMesh)
    {
        // Must match the writer's sum, with the 16-bit indices padded before the vertices are
        // added: 5 indices take 10 bytes, padded to 12, and 100 vertex bytes make a blob of 112.
        const size_t indexBytes = threaded_detail::AlignUp(size_t(c.indexCount) * 2, 4);
        ReadThreadedBlob(q, indexBytes + c.vertexBytes, false, true, scratch);
        Append(out, " blob=%zu", indexBytes + size_t(c.vertexBytes));
    }
    else if constexpr (tail == ThreadedTail::ChannelAssigns)
    {
        if (AssignsFollow(c))
        {
            const ChannelAssigns a = q.ReadValueType<ChannelAssigns>();
            PrintField(out, "assigns", a);
        }
    }
    else if constexpr (tail == ThreadedTail::DrawArrays)
    {
        // The stream sources are not printed but have to be read, as the ranges lie behind them.
        ReadThreadedArray<VertexStreamSource>(q, c.streamCount);
        const DrawBuffersRange* r = ReadThreadedArray<DrawBuffersRange>(q, c.rangeCount);
        for (int i = 0; r && i < c.rangeCount; ++i)
            Append(out, " [%d %u %u]", r[i].topology, r[i].indexCount, r[i].vertexCount);
    }
    else if constexpr (tail == ThreadedTail::ChunkStreams)
    {
        // The cast comes before the multiplication, so the product is computed as size_t: 4
        // vertices of stride 32 make 128 bytes. This read happens for any vertex count, whereas
        // the index read depends on indices being above 0.
        q.ReadStreamingData(nullptr, size_t(c.vertices) * c.stride, 4, kStreamChunk);
        if (c.indices > 0)
            q.ReadStreamingData(nullptr, size_t(c.indices) * 2, 4, kStreamChunk);
    }
    else if constexpr (tail == ThreadedTail::PatchValues)
    {
        // The tail does not hold its own length. It comes from the display list the record points
        // to, so that list must still exist when the trace is printed.
        const size_t n = GetThreadedDisplayListPatchBytes(c.list);
        if (n != 0)
            q.GetReadDataPointer(n, 4);
        Append(out, " patches=%zu", n);
    }
    else if constexpr (tail == ThreadedTail::Name)
        Append(out, " \"%s\"", ReadThreadedName(q));
}

// Declared without a body: the table generates a specialisation for each command, so there is no
// generic fallback.
template<class Cmd>
void PrintRecord(ThreadedStreamBuffer& q, std::string& out, dynamic_array<uint8_t>& scratch);

// Ends in its own semicolon, so a command's field list expands to a run of statements in table
// order.
#define DERUD_F_PRINT(type, name) PrintField(out, #name, c.name);
// Reads the fixed block first and prints from the copy, then lets PrintTail continue from where
// the block ended.
#define DERUD_CMD_PRINTER(value, Name, client, release, tail, fields)                                   \
    template<>                                                                                           \
    void PrintRecord<ThreadedCmd##Name>(ThreadedStreamBuffer & q, std::string & out, dynamic_array<uint8_t> & scratch) \
    {                                                                                                    \
        const ThreadedCmd##Name c = ReadThreadedRecord<ThreadedCmd##Name>(q);                            \
        (void)c;                                                                                         \
        out += #Name;                                                                                    \
        fields PrintTail(q, c, out, scratch);                                                            \
    }
DERUD_THREADED_COMMANDS(DERUD_CMD_PRINTER, DERUD_F_PRINT)
}

// Each pass handles one whole record: the identifier is read here, PrintRecord takes the rest, and
// the newline closes the line.
std::string PrintThreadedCommandTrace(const void* data, size_t size)
{
    ThreadedStreamBuffer q;
    q.CreateReadOnly(data, size);
    dynamic_array<uint8_t> scratch(kMemTempAlloc);
    std::string out;
    while (q.HasDataToRead())
    {
        const uint32_t id = q.ReadValueType<uint32_t>();
        switch (id)
        {
#define DERUD_CMD_PRINT_CASE(value, Name, client, release, tail, fields) \
    case value: PrintRecord<ThreadedCmd##Name>(q, out, scratch); break;
            DERUD_THREADED_COMMANDS(DERUD_CMD_PRINT_CASE, DERUD_F_NONE2)
            default:
                // A record's length is known only through its type, so nothing after an unknown
                // identifier can be located. The lines printed so far are returned with the number
                // at the end.
                Append(out, "unknown command %u\n", id);
                return out;
        }
        out += '\n';
    }
    return out;
}
