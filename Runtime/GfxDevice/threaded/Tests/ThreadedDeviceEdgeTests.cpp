#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <unistd.h>

#include "Runtime/File/AsyncReadManager.h"
#include "Runtime/GfxDevice/Tests/SubProgramDeleterSpy.h"
#include "Runtime/GfxDevice/threaded/Tests/ThreadedTestDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/Mesh.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/Meshes/SharedMeshData.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/VirtualFileSystem/Tests/FileSystemTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/ThreadedCommandStream.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertyLookups.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
bool HasLine(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& l : lines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

// A threaded client over the logging device, installed as the engine's device.
struct ThreadedFixture : ::testing::Test
{
    void SetUp() override
    {
        client.reset(static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererOpenGLES3x, kGfxDeviceThreaded)));
        ASSERT_NE(nullptr, client);
        SetGfxDevice(client.get());
        client->FinishRendering();
        real().ClearCalls();
    }
    void TearDown() override
    {
        SetGfxDevice(nullptr);
        client.reset();
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    }
    LoggingDevice& real() { return static_cast<LoggingDevice&>(*client->GetRealDevice()); }
    size_t Count(const char* name)
    {
        client->FinishRendering();
        return real().CountCalls(name);
    }

    LoggingDeviceFactory factory;
    std::unique_ptr<GfxDeviceClient> client;
};

// The buffers a client made whose records no worker will ever read: a worker deletes a buffer
// once it reads the deletion record, so without one they are deleted here.
void DeleteUnsentBuffers(GfxDeviceClient& c)
{
    for (GfxBufferTarget target : {kGfxBufferTargetVertex, kGfxBufferTargetIndex})
        while (GfxBuffer* buffer = c.GetFirstBuffer(target))
        {
            c.OnDeleteBuffer(buffer);
            delete static_cast<ThreadedBuffer*>(buffer);
        }
}

// What a call adds to a recording: the client without real device records into the growable
// buffer of a display list, whose size is exact.
size_t RecordedBytes(const std::function<void(GfxDeviceClient&)>& call, std::string* trace = nullptr)
{
    GfxDeviceClient c(false, kGfxDeviceClientOnly);
    c.BeginRecording();
    call(c);
    const size_t size = c.GetCommandQueue().GetCurrentSize();
    if (trace)
        *trace = PrintThreadedCommandTrace(c.GetCommandQueue().GetBuffer(), size);
    ShaderPropertySheet sheet(kMemTempAlloc);
    ScopedLogCapture quiet;
    c.EndRecording(nullptr, sheet);
    // The recording is dropped, so no worker ever deletes the buffers it created.
    DeleteUnsentBuffers(c);
    return size;
}
}

TEST(ThreadedCommandTable, NamesSizesAndHandling)
{
    EXPECT_STREQ("DrawBuffers", GetThreadedCommandName(10101));
    EXPECT_STREQ("InvalidateState", GetThreadedCommandName(10001));
    EXPECT_STREQ("SkinOnGPU", GetThreadedCommandName(10050));
    EXPECT_EQ(nullptr, GetThreadedCommandName(10002));
    EXPECT_TRUE(IsThreadedCommandHandled(10163));
    EXPECT_TRUE(IsThreadedCommandHandled(10050));
    EXPECT_TRUE(IsThreadedCommandHandled(10143));
    EXPECT_STREQ("SetComputeProgram", GetThreadedCommandName(10143));
    EXPECT_TRUE(IsThreadedCommandHandled(kThreadedCmdDynamicBatchMesh));
    EXPECT_STREQ("BeginDynamicBatching", GetThreadedCommandName(kThreadedCmdBeginDynamicBatching));
    EXPECT_STREQ("EndDynamicBatching", GetThreadedCommandName(kThreadedCmdEndDynamicBatching));
    EXPECT_FALSE(IsThreadedCommandHandled(10118));
    EXPECT_EQ(60u, ThreadedCmdDrawBuffers::kSize);
    EXPECT_EQ(96u, ThreadedCmdDynamicVBODraw::kSize);  // 84 with 4-byte pointers
    EXPECT_EQ(8u, ThreadedCmdPresentFrame::kSize);
    EXPECT_EQ(4u, ThreadedCmdSetBackfaceMode::kSize);  // a flag byte takes a whole slot
    EXPECT_EQ(sizeof(GfxRenderTargetSetup), ThreadedCmdSetRenderTargets::kSize);  // copied whole
}

// Payload edge cases, measured in the bytes each call adds (identifier included).
TEST(ThreadedCommandStream, RecordSizes)
{
    ChannelAssigns assigns;
    struct Case
    {
        const char* what;
        std::function<void(GfxDeviceClient&)> call;
        size_t bytes;
    } cases[] = {
        {"empty name: count 1, one padded slot", [](GfxDeviceClient& c) { c.SetTextureName(TextureID(5), ""); }, 16},
        {"name of 4 characters: 5 bytes padded to 8", [](GfxDeviceClient& c) { c.SetTextureName(TextureID(5), "abcd"); }, 20},
        {"draw without streams or ranges: the head only (after the pointer's pad slot)",
         [](GfxDeviceClient& c) { c.DrawBuffers(nullptr, nullptr, 0, nullptr, 0, nullptr, ChannelAssigns()); }, 4 + 4 + 60},
        {"present without assigns", [](GfxDeviceClient& c) { c.PresentFrame(); }, 12},
        {"present with assigns", [&](GfxDeviceClient& c) { c.PresentFrame(&assigns); }, 12 + 36},
        {"immediate begin without assigns", [](GfxDeviceClient& c) { c.ImmediateBegin(kPrimitiveLines, nullptr); }, 12},
        {"immediate begin with assigns", [&](GfxDeviceClient& c) { c.ImmediateBegin(kPrimitiveLines, &assigns); }, 48},
        {"sparse tile without data: no blob",
         [](GfxDeviceClient& c) { c.UploadSparseTextureTile(TextureID(3), 0, 0, 0, nullptr, 0, 0); }, 4 + 24},
        {"sparse tile with 5 bytes: inline from a 16-aligned position, padded to 4",
         [](GfxDeviceClient& c) {
             static const uint8_t data[5] = {};
             c.UploadSparseTextureTile(TextureID(3), 0, 0, 0, data, 5, 0);
         },
         4 + 24 + 4 + 8},
        {"end of frame outside a frame: nothing", [](GfxDeviceClient& c) { c.EndFrame(); }, 0},
        {"unchanged projection inversion: nothing", [](GfxDeviceClient& c) { c.SetInvertProjectionMatrix(false); }, 0},
        {"buffer write of 0 bytes: nothing",
         [](GfxDeviceClient& c) {
             GfxBuffer* b = c.CreateVertexBuffer();
             const size_t before = c.GetCommandQueue().GetCurrentSize();
             c.BeginBufferWrite(b, 0, 16);
             c.EndBufferWrite(b, 0);
             EXPECT_EQ(before, c.GetCommandQueue().GetCurrentSize());
         },
         16},
    };
    for (const Case& test : cases)
        EXPECT_EQ(test.bytes, RecordedBytes(test.call)) << test.what;
}

namespace
{
// The bytes one call puts at the start of the main queue of a threaded client without worker
// (nothing reads them, so they stay where they were written).
std::vector<uint8_t> MainQueueBytes(const std::function<void(GfxDeviceClient&)>& call, size_t count)
{
    GfxDeviceClient c(true, kGfxDeviceClientOnly);
    call(c);
    const uint8_t* start = reinterpret_cast<const uint8_t*>(c.GetCommandQueue().GetBuffer());
    std::vector<uint8_t> bytes(start, start + count);
    DeleteUnsentBuffers(c);
    return bytes;
}
template<class T> T At(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}
}

// The shared-data releases and the upload passes as the worker reads them: the identifier, then
// the fields in table order, a pointer in its own 8-byte slot after the identifier's pad slot.
TEST(ThreadedCommandStream, SharedDataAndUploadRecordsCarryTheirFieldsInTableOrder)
{
    const auto* mesh = reinterpret_cast<const SharedMeshData*>(uintptr_t(0x1230));
    const auto* pixels = reinterpret_cast<const SharedTextureData*>(uintptr_t(0x4560));
    auto* arg = reinterpret_cast<GfxDeviceAsyncCommand::Arg*>(uintptr_t(0x7890));
    struct PointerCase
    {
        uint32_t id;
        std::function<void(GfxDeviceClient&)> call;
        uintptr_t pointer;
    } pointers[] = {
        {10044, [&](GfxDeviceClient& c) { c.ReleaseSharedMeshData(mesh); }, 0x1230},
        {10045, [&](GfxDeviceClient& c) { c.ReleaseSharedTextureData(pixels); }, 0x4560},
        {10046, [&](GfxDeviceClient& c) { c.ReleaseAsyncCommandHeader(arg); }, 0x7890},
    };
    for (const PointerCase& test : pointers)
    {
        const std::vector<uint8_t> bytes = MainQueueBytes(test.call, 16);
        EXPECT_EQ(test.id, At<uint32_t>(bytes, 0));
        EXPECT_EQ(test.pointer, At<uintptr_t>(bytes, 8)) << test.id;
        EXPECT_EQ(std::string(GetThreadedCommandName(test.id)) + " object=set\n",
                  PrintThreadedCommandTrace(bytes.data(), bytes.size()));
    }
    EXPECT_EQ(8u, ThreadedCmdReleaseSharedMeshData::kSize);

    const std::vector<uint8_t> pass = MainQueueBytes([](GfxDeviceClient& c) { c.AsyncResourceUpload(3, 16); }, 12);
    EXPECT_EQ(10161u, At<uint32_t>(pass, 0));
    EXPECT_EQ(3, At<int32_t>(pass, 4));   // time slice in milliseconds
    EXPECT_EQ(16, At<int32_t>(pass, 8));  // buffer size in megabytes
    EXPECT_EQ(8u, ThreadedCmdAsyncResourceUpload::kSize);

    // The fence is copied whole: its instruction pointer and use count.
    AsyncFence fence;
    fence.instruction = reinterpret_cast<void*>(uintptr_t(0xABC0));
    fence.useCount = 7;
    const std::vector<uint8_t> sync =
        MainQueueBytes([&](GfxDeviceClient& c) { c.SyncAsyncResourceUpload(TextureID(42), fence, 8); }, 36);
    EXPECT_EQ(10162u, At<uint32_t>(sync, 0));
    EXPECT_EQ(42, At<int32_t>(sync, 8));
    EXPECT_EQ(uintptr_t(0xABC0), At<uintptr_t>(sync, 16));
    EXPECT_EQ(7, At<int32_t>(sync, 24));
    EXPECT_EQ(8, At<int32_t>(sync, 32));
    EXPECT_EQ("SyncAsyncResourceUpload texture=42 fence=(set 7) bufferSizeMB=8\n",
              PrintThreadedCommandTrace(sync.data(), sync.size()));
    EXPECT_EQ("AsyncResourceUpload timeSliceMs=3 bufferSizeMB=16\n", PrintThreadedCommandTrace(pass.data(), pass.size()));
    EXPECT_EQ(28u, ThreadedCmdSyncAsyncResourceUpload::kSize);  // 16 with 4-byte pointers
}

// The program source travels as its pointer, then its byte count; a buffer update carries its
// size before the flags and the has-data flag.
TEST(ThreadedCommandStream, ProgramSourceAndBufferUpdateFieldsInTableOrder)
{
    const std::string source = "void main() {}";
    CreateGpuProgramOutput output;
    const std::vector<uint8_t> program = MainQueueBytes(
        [&](GfxDeviceClient& c) { c.CreateGpuProgram(kShaderGpuProgramGLES3, source, output); }, 48);
    EXPECT_EQ(10030u, At<uint32_t>(program, 0));
    EXPECT_EQ(int32_t(kShaderGpuProgramGLES3), At<int32_t>(program, 8));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(source.data()), At<uintptr_t>(program, 16));
    EXPECT_EQ(source.size(), At<uint32_t>(program, 24));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&output), At<uintptr_t>(program, 32));

    const std::vector<uint8_t> update = MainQueueBytes(
        [](GfxDeviceClient& c) {
            GfxBuffer* b = c.CreateVertexBuffer();
            c.UpdateBuffer(b, kGfxBufferModeDynamic, kGfxBufferLabelInternal, 48, nullptr, 2);
        },
        72);
    EXPECT_EQ(10098u, At<uint32_t>(update, 16));  // after the 16-byte creation record
    EXPECT_EQ(At<uintptr_t>(update, 8), At<uintptr_t>(update, 24));
    EXPECT_EQ(int32_t(kGfxBufferModeDynamic), At<int32_t>(update, 32));
    EXPECT_EQ(int32_t(kGfxBufferLabelInternal), At<int32_t>(update, 36));
    EXPECT_EQ(48u, At<uint64_t>(update, 40));
    EXPECT_EQ(2u, At<uint32_t>(update, 48));
    EXPECT_EQ(0u, At<uint32_t>(update, 52));  // no data follows
}

TEST(ThreadedCommandStream, BlobOfHalfTheRingIsInlineAndOneByteMoreStreamed)
{
    ThreadedStreamBuffer ring(ThreadedStreamBuffer::kModeThreaded, 16 * 1024);
    EXPECT_EQ(ThreadedBlobForm::Inline, ChooseThreadedBlobForm(ring, 8192, false, false));
    EXPECT_EQ(ThreadedBlobForm::Streamed, ChooseThreadedBlobForm(ring, 8193, false, false));
    EXPECT_EQ(ThreadedBlobForm::Inline, ChooseThreadedBlobForm(ring, 8193, false, true));  // never inside a display list
    EXPECT_EQ(ThreadedBlobForm::ByPointer, ChooseThreadedBlobForm(ring, 8193, true, false));
}

TEST(ThreadedCommandStream, TracePrintsEachRecord)
{
    std::string trace;
    RecordedBytes(
        [](GfxDeviceClient& c) {
            c.SetViewport(RectInt(1, 2, 3, 4));
            c.Clear(kGfxClearColor, ColorRGBAf(1, 0.5f, 0, 1), 1, 0);
            c.SetTextureName(TextureID(9), "sky");
            GfxBuffer* b = c.CreateVertexBuffer();
            c.UpdateBuffer(b, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 8, nullptr, 0);
        },
        &trace);
    EXPECT_NE(std::string::npos, trace.find("SetViewport rect=(1 2 3 4)\n")) << trace;
    EXPECT_NE(std::string::npos, trace.find("Clear flags=1 color=(1 0.5 0 1) depth=1 stencil=0\n")) << trace;
    EXPECT_NE(std::string::npos, trace.find("SetTextureName texture=9 \"sky\"\n")) << trace;
    EXPECT_NE(std::string::npos, trace.find("CreateVertexBuffer buffer=set\n")) << trace;
    EXPECT_NE(std::string::npos, trace.find("UpdateBuffer buffer=set mode=1 label=0 dataSize=8 flags=0 hasData=0\n")) << trace;
}

TEST(ThreadedCommandStream, ComputeRecordsAndMarkersArePrinted)
{
    std::string trace;
    RecordedBytes(
        [](GfxDeviceClient& c) {
            ComputeProgramHandle program;
            program.object = reinterpret_cast<void*>(0x10);
            const ComputeBufferID buffer(5);
            const uint32_t binding = 2;
            c.UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, &buffer, nullptr,
                                     nullptr, &binding, nullptr);
            ComputeShaderParam param;
            param.name = 3;
            param.type = ComputeShaderParam::kUInt;
            const uint32_t value = 9;
            c.SetComputeProgram(program);
            c.SetComputeUniform(program, param, 4, &value);
            c.DispatchComputeProgram(program, 8, 1, 1);
            c.DrawNullGeometryIndirect(kPrimitiveTriangles, buffer, 16);
            c.InsertCustomMarker(7);
            // Objects no worker will fill: the printer only names them, so they go at once.
            ComputeProgramHandle made = c.CreateComputeProgram(reinterpret_cast<const uint8_t*>("main"), 5);
            DERUD_DELETE(ClientProgram(made), kMemGfxThread);
            ComputeConstantBufferHandle constants[1];
            const uint32_t size = 4, offset = 0;
            const int bindPoint = 2;
            c.CreateComputeConstantBuffers(1, &size, constants);
            c.UpdateComputeConstantBuffers(1, constants, 1u, sizeof(value), reinterpret_cast<const uint8_t*>(&value), &size,
                                           &offset, &bindPoint);
            DERUD_DELETE(ClientConstantBuffer(constants[0]), kMemGfxThread);
        },
        &trace);
    EXPECT_NE(std::string::npos, trace.find("UpdateComputeResources textureCount=0 samplerCount=0 inCount=0 outCount=1 given=480\n"))
        << trace;
    EXPECT_NE(std::string::npos, trace.find("CreateComputeProgram program=set size=5 streamed=5\n")) << trace;
    EXPECT_NE(std::string::npos, trace.find("CreateComputeConstantBuffers count=1 [set]\n")) << trace;
    EXPECT_NE(std::string::npos, trace.find("UpdateComputeConstantBuffers count=1 dirtyMask=1 [set 4 0 2] streamed=4\n")) << trace;
    EXPECT_NE(std::string::npos, trace.find("UpdateComputeResources textureCount=0 samplerCount=0 inCount=0 outCount=1")) << trace;
    EXPECT_NE(std::string::npos, trace.find("SetComputeUniform program=set param=(name 3 type 2 offset 0) dataSize=4 blob=4\n"))
        << trace;
    EXPECT_NE(std::string::npos, trace.find("SetComputeProgram program=set\n")) << trace;
    EXPECT_NE(std::string::npos, trace.find("DispatchComputeProgram program=set x=8 y=1 z=1\n")) << trace;
    EXPECT_NE(std::string::npos, trace.find("DrawNullGeometryIndirect topology=0 buffer=5 byteOffset=16\n")) << trace;
    EXPECT_NE(std::string::npos, trace.find("InsertCustomMarker eventId=7\n")) << trace;
}

// Compute programs and constant buffers are answered at once with the client's own handles,
// which the records name; code and constant data travel streamed after their byte counts, the
// per-buffer and per-binding entries side by side in argument order.
TEST(ThreadedCommandStream, ComputeRecordsCarryTheClientsHandlesAndTheirFieldsInTableOrder)
{
    ComputeProgramHandle program;
    const std::vector<uint8_t> create = MainQueueBytes(
        [&](GfxDeviceClient& c) { program = c.CreateComputeProgram(reinterpret_cast<const uint8_t*>("abcdef"), 6); }, 40);
    ASSERT_TRUE(program.IsValid());
    EXPECT_EQ(kThreadedCmdCreateComputeProgram, At<uint32_t>(create, 0));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(program.object), At<uintptr_t>(create, 8));
    EXPECT_EQ(6u, At<uint64_t>(create, 16));
    EXPECT_EQ(6u, At<uint32_t>(create, 24));  // the streamed form: its size, then the chunk
    EXPECT_EQ(0, std::memcmp("abcdef", create.data() + 28, 6));
    EXPECT_EQ(ThreadedStreamBuffer::kStreamChunkMarker, At<uint32_t>(create, 36));
    EXPECT_EQ(nullptr, ClientProgram(program)->realProgram.object);  // the worker fills it
    DERUD_DELETE(ClientProgram(program), kMemGfxThread);

    ComputeConstantBufferHandle buffers[2];
    const uint32_t sizes[2] = {16, 48};
    const std::vector<uint8_t> made =
        MainQueueBytes([&](GfxDeviceClient& c) { c.CreateComputeConstantBuffers(2, sizes, buffers); }, 24);
    EXPECT_EQ(kThreadedCmdCreateComputeConstantBuffers, At<uint32_t>(made, 0));
    EXPECT_EQ(2u, At<uint32_t>(made, 4));
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(nullptr, ClientConstantBuffer(buffers[i]));
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffers[i].object), At<uintptr_t>(made, 8 + 8 * i));
        EXPECT_EQ(sizes[i], ClientConstantBuffer(buffers[i])->size);
    }

    const uint8_t constants[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const uint32_t offsets[2] = {0, 4}, updateSizes[2] = {4, 4};
    const int bindPoints[2] = {-1, 3};
    const std::vector<uint8_t> update = MainQueueBytes(
        [&](GfxDeviceClient& c) {
            c.UpdateComputeConstantBuffers(2, buffers, 2u, sizeof(constants), constants, updateSizes, offsets, bindPoints);
        },
        96);
    EXPECT_EQ(kThreadedCmdUpdateComputeConstantBuffers, At<uint32_t>(update, 0));
    EXPECT_EQ(2u, At<uint32_t>(update, 4));
    EXPECT_EQ(2u, At<uint32_t>(update, 8));  // the dirty mask
    for (int i = 0; i < 2; ++i)
    {
        const size_t at = 16 + 24 * i;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffers[i].object), At<uintptr_t>(update, at));
        EXPECT_EQ(updateSizes[i], At<uint32_t>(update, at + 8));
        EXPECT_EQ(offsets[i], At<uint32_t>(update, at + 12));
        EXPECT_EQ(bindPoints[i], At<int32_t>(update, at + 16));
    }
    EXPECT_EQ(8u, At<uint64_t>(update, 64));
    EXPECT_EQ(8u, At<uint32_t>(update, 72));
    EXPECT_EQ(0, std::memcmp(constants, update.data() + 76, 8));
    EXPECT_EQ(ThreadedStreamBuffer::kStreamChunkMarker, At<uint32_t>(update, 84));

    const TextureID textures[1] = {TextureID(21)};
    const TextureDimension dims[1] = {kTexDim3D};
    const int textureBindPoints[1] = {5};
    const unsigned samplers[1] = {0x00020001u};
    const ComputeBufferID inBuffers[1] = {ComputeBufferID(71)};
    const int inBindPoints[1] = {4};
    const ComputeBufferCounter counters[1] = {ComputeBufferCounter{6, 12}};
    const ComputeBufferID outBuffers[1] = {ComputeBufferID(72)};
    const uint32_t outBindPoints[1] = {2};
    const std::vector<uint8_t> bind = MainQueueBytes(
        [&](GfxDeviceClient& c) {
            c.UpdateComputeResources(1, textures, dims, textureBindPoints, 1, samplers, 1, inBuffers, inBindPoints, counters, 1,
                                     outBuffers, nullptr, nullptr, outBindPoints, counters);
        },
        84);
    const int32_t expected[] = {kThreadedCmdUpdateComputeResources, 1, 21, kTexDim3D, 5, 1, 0x00020001, 1, 71, 4, 6, 12,
                                1, 72, 0, kTexDimNone, 2, 6, 12};
    for (size_t i = 0; i < sizeof(expected) / 4; ++i)
        EXPECT_EQ(expected[i], At<int32_t>(bind, 4 * i)) << "word " << i;
    // Every array was given but the output textures and their dimensions.
    EXPECT_EQ(0xFFFu & ~uint32_t(kThreadedComputeOutTextures | kThreadedComputeOutDims), At<uint32_t>(bind, 76));
    for (ComputeConstantBufferHandle& b : buffers)
        DERUD_DELETE(ClientConstantBuffer(b), kMemGfxThread);
}

// Compute buffer data travels streamed after its byte count; a read-back names the buffer, the
// byte count and then where the bytes go; bone matrices follow the bone count with no size of
// their own (the count makes it).
TEST(ThreadedCommandStream, ComputeDataAndBoneMatricesInTableOrder)
{
    const uint8_t data[6] = {9, 8, 7, 6, 5, 4};
    const std::vector<uint8_t> set =
        MainQueueBytes([&](GfxDeviceClient& c) { c.SetComputeBufferData(ComputeBufferID(7), data, sizeof(data)); }, 40);
    EXPECT_EQ(kThreadedCmdSetComputeBufferData, At<uint32_t>(set, 0));
    EXPECT_EQ(7, At<int32_t>(set, 8));  // the block holds a 64-bit field: it starts 8-aligned
    EXPECT_EQ(6u, At<uint64_t>(set, 16));
    EXPECT_EQ(6u, At<uint32_t>(set, 24));  // the streamed form
    EXPECT_EQ(0, std::memcmp(data, set.data() + 28, 6));
    EXPECT_EQ(ThreadedStreamBuffer::kStreamChunkMarker, At<uint32_t>(set, 36));

    uint8_t dest[12];
    const std::vector<uint8_t> get =
        MainQueueBytes([&](GfxDeviceClient& c) { c.GetComputeBufferData(ComputeBufferID(8), dest, sizeof(dest)); }, 32);
    EXPECT_EQ(kThreadedCmdGetComputeBufferData, At<uint32_t>(get, 0));
    EXPECT_EQ(8, At<int32_t>(get, 8));
    EXPECT_EQ(12u, At<uint64_t>(get, 16));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(dest), At<uintptr_t>(get, 24));

    Matrix4x4f bones[2];
    bones[0].SetIdentity();
    bones[1].SetIdentity();
    bones[1].m_Data[12] = 5;
    GPUSkinPoseBuffer* pose = nullptr;
    const std::vector<uint8_t> update = MainQueueBytes(
        [&](GfxDeviceClient& c) {
            pose = c.CreateGPUSkinPoseBuffer();
            c.UpdateSkinPoseBuffer(pose, bones, 2);
        },
        16 + 32 + sizeof(bones));
    EXPECT_EQ(12u, ThreadedCmdUpdateSkinPoseBuffer::kSize);  // pose buffer and bone count
    EXPECT_EQ(kThreadedCmdUpdateSkinPoseBuffer, At<uint32_t>(update, 16));  // after the 16-byte creation record
    EXPECT_EQ(reinterpret_cast<uintptr_t>(pose), At<uintptr_t>(update, 24));
    EXPECT_EQ(2, At<int32_t>(update, 32));
    EXPECT_EQ(0, std::memcmp(bones, update.data() + 48, sizeof(bones)));  // inline from a 16-aligned position
    EXPECT_EQ("UpdateSkinPoseBuffer pose=set boneCount=2 blob=128\n",
              PrintThreadedCommandTrace(update.data() + 16, update.size() - 16));
    delete static_cast<ThreadedSkinPoseBuffer*>(pose);
}

// The compute calls follow the serialize flag: while the calling thread holds the device they
// reach it directly, on that thread; otherwise the worker runs them.
TEST_F(ThreadedFixture, ComputeObjectsAreMadeDirectlyWhileTheCallerHoldsTheDevice)
{
    static const uint8_t code[4] = {1, 2, 3, 4};
    const uint32_t sizes[1] = {16};
    for (bool held : {false, true})
    {
        SCOPED_TRACE(held);
        if (held)
            client->AcquireThreadOwnership();
        ComputeProgramHandle program = client->CreateComputeProgram(code, sizeof(code));
        ComputeShaderKernel kernel;
        std::vector<ComputeShaderCB> cbs;
        std::vector<ComputeShaderParam> loose;
        client->ResolveComputeProgramResources(program, kernel, cbs, loose, false);
        EXPECT_EQ(1u, loose.size());  // waited for or answered directly, the reflection is there
        ComputeConstantBufferHandle buffer;
        client->CreateComputeConstantBuffers(1, sizes, &buffer);
        if (held)
            client->ReleaseThreadOwnership();
        client->FinishRendering();
        for (const char* call : {"CreateComputeProgram", "ResolveComputeProgramResources", "CreateComputeConstantBuffers"})
        {
            const std::vector<ThreadID> threads = real().ThreadsOf(call);
            ASSERT_EQ(held ? 2u : 1u, threads.size()) << call;
            EXPECT_EQ(held, Thread::EqualsCurrentThreadID(threads.back())) << call;
        }
        client->DestroyComputeConstantBuffers(1, &buffer);
        client->DestroyComputeProgram(program);
    }
}

// What a recording may hold: a call that a replay could not repeat safely, or whose answer is
// taken before the recorded calls have run, makes it fail; the other calls, also those that
// wait for the worker, leave it whole.
TEST_F(ThreadedFixture, RecordingFailsOnlyForCallsAReplayCannotRepeat)
{
    static const uint8_t code[4] = {1, 2, 3, 4};
    const uint32_t sizes[1] = {16};
    ComputeProgramHandle kept = client->CreateComputeProgram(code, sizeof(code));
    ComputeConstantBufferHandle keptBuffers[1];
    client->CreateComputeConstantBuffers(1, sizes, keptBuffers);
    GfxBuffer* keptBuffer = client->CreateVertexBuffer();
    std::vector<ComputeProgramHandle> made;
    std::vector<ComputeConstantBufferHandle> madeBuffers;
    uint8_t bytes[16] = {};
    struct Case
    {
        const char* what;
        std::function<void()> call;
        bool keepsTheList;
    } cases[] = {
        {"compute program", [&] { made.push_back(client->CreateComputeProgram(code, sizeof(code))); }, false},
        {"compute constant buffers",
         [&] {
             madeBuffers.emplace_back();
             client->CreateComputeConstantBuffers(1, sizes, &madeBuffers.back());
         },
         false},
        {"destroying a compute program", [&] { client->DestroyComputeProgram(kept); }, false},
        {"destroying compute constant buffers", [&] { client->DestroyComputeConstantBuffers(1, keptBuffers); }, false},
        {"deleting a buffer", [&] { client->DeleteBuffer(keptBuffer); }, false},
        {"screenshot", [&] { client->CaptureScreenshot(0, 0, 2, 2, bytes); }, false},
        {"compute read-back", [&] { client->GetComputeBufferData(ComputeBufferID(3), bytes, sizeof(bytes)); }, false},
        {"compute buffer", [&] { client->CreateComputeBuffer(ComputeBufferID(3), 4, 4, 0); }, true},
        {"compute buffer gone", [&] { client->DestroyComputeBuffer(ComputeBufferID(3)); }, true},
        {"upload pass", [&] { client->AsyncResourceUpload(2, 4); }, true},
        {"waited-for upload", [&] { client->SyncAsyncResourceUpload(TextureID(3), AsyncFence(), 4); }, true},
        {"finish", [&] { client->FinishRendering(); }, true},
        {"context", [&] { client->SetActiveContext(nullptr); }, true},
    };
    ShaderPropertySheet sheet(kMemTempAlloc);
    for (const Case& test : cases)
    {
        client->BeginRecording();
        client->SetViewport(RectInt(0, 0, 5, 5));
        test.call();
        GfxDisplayList* list = nullptr;
        EXPECT_EQ(test.keepsTheList, client->EndRecording(&list, sheet)) << test.what;
        EXPECT_EQ(test.keepsTheList, list != nullptr) << test.what;
        if (list)
            list->Release();
    }
    client->FinishRendering();
    // Each recorded call took effect once.
    EXPECT_EQ(2u, real().CountCalls("CreateComputeProgram"));
    EXPECT_EQ(2u, real().CountCalls("CreateComputeConstantBuffers"));
    EXPECT_EQ(1u, real().CountCalls("DestroyComputeProgram"));
    EXPECT_EQ(1u, real().CountCalls("DestroyComputeConstantBuffers"));
    EXPECT_FALSE(kept.IsValid());
    for (ComputeProgramHandle& p : made)
        client->DestroyComputeProgram(p);
    for (ComputeConstantBufferHandle& b : madeBuffers)
        client->DestroyComputeConstantBuffers(1, &b);
}

// Inline data reaches the device 16-aligned wherever the record before it ended, from the ring
// and from a display list.
TEST_F(ThreadedFixture, DataUsedInPlaceStartsSixteenAligned)
{
    alignas(16) static const uint8_t data[32] = {1, 2, 3};
    auto script = [&] {
        for (int i = 0; i < 4; ++i)
        {
            client->SetLODFade(0.5f);  // 8 bytes: moves the write position by half a step
            client->UploadSparseTextureTile(TextureID(3), 0, 0, 0, data, 5 + i, 0);
        }
    };
    script();
    ShaderPropertySheet sheet(kMemTempAlloc);
    client->BeginRecording();
    client->SetViewport(RectInt(0, 0, 1, 1));
    script();
    GfxDisplayList* list = nullptr;
    {
        ScopedLogCapture quiet;
        client->EndRecording(&list, sheet);  // uploads fail the recording: it takes effect once
    }
    if (list)
        list->Release();
    client->FinishRendering();
    EXPECT_EQ(8, real().tilesSeen);
    EXPECT_EQ(0, real().misalignedTiles);
}

// A sheet shared inside a recording is held by the list, whatever the number of plays; shared on
// the main queue, it is held until the worker has read it.
TEST_F(ThreadedFixture, SharedSheetsAreHeldByTheListThatNamesThem)
{
    // Released by its last holder through the engine allocator, so made by it.
    ShaderPropertySheet* sheet = DERUD_NEW(ShaderPropertySheet, kMemShader)(kMemShader);
    ShaderPropertySheet callSheet(kMemTempAlloc);
    client->SetShaderPropertiesShared(sheet);
    client->FinishRendering();
    EXPECT_EQ(1, sheet->GetRefCount());
    client->BeginRecording();
    client->SetShaderPropertiesShared(sheet);
    GfxDisplayList* list = nullptr;
    ASSERT_TRUE(client->EndRecording(&list, callSheet));
    ASSERT_NE(nullptr, list);
    for (int i = 0; i < 3; ++i)
        list->Call(callSheet);
    client->FinishRendering();
    EXPECT_EQ(2, sheet->GetRefCount());  // ours and the list's, after four plays
    EXPECT_EQ(5u, real().CountCalls("ShaderProperties"));
    list->Release();
    client->FinishRendering();
    EXPECT_EQ(1, sheet->GetRefCount());
    sheet->Release(kMemShader);
}

TEST_F(ThreadedFixture, CommonRenderStatesNeverReachTheWorker)
{
    GfxBlendState blend;
    EXPECT_EQ(client->CreateBlendState(blend), client->CreateBlendState(blend));
    blend.srcBlend = kBlendSrcAlpha;
    DeviceBlendState* custom = client->CreateBlendState(blend);
    EXPECT_EQ(custom, client->CreateBlendState(blend));
    EXPECT_EQ(1u, Count("CreateBlendState"));
    for (int write = 0; write < 2; ++write)
        for (int func = 0; func < 9; ++func)
        {
            GfxDepthState d;
            d.depthWrite = uint8_t(write);
            d.depthFunc = uint8_t(func);
            client->CreateDepthState(d);
        }
    EXPECT_EQ(0u, Count("CreateDepthState"));
    GfxRasterState fast;
    fast.cullMode = kCullFront;
    GfxRasterState biased = fast;
    biased.slopeScaledDepthBias = 2.0f;
    EXPECT_EQ(client->CreateRasterState(fast), client->CreateRasterState(fast));
    EXPECT_NE(client->CreateRasterState(fast), client->CreateRasterState(biased));
    EXPECT_EQ(1u, Count("CreateRasterState"));
}

TEST_F(ThreadedFixture, ScissorAndGettersAnswerWithoutTheWorker)
{
    EXPECT_FALSE(client->IsScissorEnabled());
    client->SetScissorRect(RectInt(1, 1, 2, 2));
    EXPECT_TRUE(client->IsScissorEnabled());
    client->DisableScissor();
    EXPECT_FALSE(client->IsScissorEnabled());
    client->SetViewport(RectInt(0, 0, 9, 8));
    EXPECT_EQ(9, client->GetViewport().width);
    EXPECT_EQ(kPresentAfterDraw, client->GetPresentMode());
}

TEST_F(ThreadedFixture, FencesWaitForTheWorkerAndRefuseFencesNotInserted)
{
    {
        ScopedLogCapture capture;
        client->WaitOnCPUFence(client->GetNextCPUFence());
        EXPECT_TRUE(HasLine(capture.GetLines(), kInvalidCPUFenceMessage));
    }
    const uint32_t first = client->InsertCPUFence();
    const uint32_t second = client->InsertCPUFence();
    EXPECT_EQ(1u, first);
    EXPECT_EQ(2u, second);
    EXPECT_EQ(3u, client->GetNextCPUFence());
    client->WaitOnCPUFence(second);
    client->WaitOnCPUFence(first);  // already passed: returns at once
}

namespace
{
// Notes on which thread, and after how many buffer uploads of the real device, it was freed.
class WatchedArg : public GfxDeviceAsyncCommand::Arg
{
public:
    WatchedArg(LoggingDevice& d, std::thread::id& t, size_t& u) : Arg(kMemGfxDevice), device(d), thread(t), uploads(u) {}
    ~WatchedArg() override
    {
        thread = std::this_thread::get_id();
        uploads = device.CountCalls("BufferData");
    }
    LoggingDevice& device;
    std::thread::id& thread;
    size_t& uploads;
};
}

// A reference handed to the client goes on the worker, after the records written before it:
// the upload that read the memory by pointer has run by then.
TEST_F(ThreadedFixture, HandedOverReferencesAreDroppedByTheWorkerAfterTheRecordsBefore)
{
    std::thread::id freedOn;
    size_t uploadsBefore = 99;
    WatchedArg* arg = DERUD_NEW(WatchedArg, kMemGfxDevice)(real(), freedOn, uploadsBefore);
    GfxBuffer* buffer = client->CreateVertexBuffer();
    const uint8_t bytes[16] = {1, 2, 3, 4};
    client->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, sizeof(bytes), bytes, 1);
    client->ReleaseAsyncCommandHeader(arg);
    client->FinishRendering();
    EXPECT_NE(std::thread::id(), freedOn);
    EXPECT_NE(std::this_thread::get_id(), freedOn);
    EXPECT_EQ(1u, uploadsBefore);

    // Mesh data: the worker's release is the last one, so the data lives until it ran.
    SharedMeshData* data = SharedMeshData::Create(kMemVertexData);
    data->AddRef();
    client->ReleaseSharedMeshData(data);
    client->FinishRendering();
    EXPECT_EQ(1, data->GetRefCount());
    data->Release();
    client->DeleteBuffer(buffer);
}

// A sub-program the engine lets go is freed once, by the real device on the worker, after the
// records before it (which may still draw with its program).
TEST_F(ThreadedFixture, ASubProgramIsFreedByTheRealDeviceAfterTheRecordsBefore)
{
    SubProgramDeleterSpy spy;
    int marker = 0;
    DuvoraDod::SubProgram* subProgram = reinterpret_cast<DuvoraDod::SubProgram*>(&marker);
    GfxBuffer* buffer = client->CreateVertexBuffer();
    const uint8_t bytes[16] = {1, 2, 3, 4};
    client->UpdateBuffer(buffer, kGfxBufferModeDynamic, kGfxBufferLabelDefault, sizeof(bytes), bytes, 1);
    client->DestroySubProgram(subProgram);
    client->FinishRendering();
    const std::vector<SubProgramDeleterSpy::Freed> freed = spy.GetFreed();
    ASSERT_EQ(1u, freed.size());
    EXPECT_EQ(subProgram, freed[0].subProgram);
    EXPECT_NE(std::this_thread::get_id(), freed[0].thread);
    const std::vector<std::string> calls = real().GetCallNames();
    const auto upload = std::find(calls.begin(), calls.end(), "BufferData");
    const auto destroy = std::find(calls.begin(), calls.end(), "DestroySubProgram");
    ASSERT_NE(calls.end(), destroy);
    EXPECT_LT(upload - calls.begin(), destroy - calls.begin());
    client->DeleteBuffer(buffer);
}

// Inside a recording the uploads were copied into the list, which is read again at every call:
// the reference is dropped at once and never by a record.
TEST_F(ThreadedFixture, HandedOverReferencesInsideARecordingAreDroppedAtOnce)
{
    SharedMeshData* data = SharedMeshData::Create(kMemVertexData);
    data->AddRef();
    client->BeginRecording();
    client->ReleaseSharedMeshData(data);
    EXPECT_EQ(1, data->GetRefCount());
    GfxDisplayList* list = nullptr;
    ShaderPropertySheet sheet(kMemTempAlloc);
    client->EndRecording(&list, sheet);
    ASSERT_NE(nullptr, list);
    list->Call(sheet);
    list->Release();
    client->FinishRendering();
    EXPECT_EQ(1, data->GetRefCount());
    data->Release();
}

// A mesh edited every frame right after its upload was issued, the worker running freely: each
// upload carries the vertices of its own frame, in order.
TEST_F(ThreadedFixture, MeshEditedEveryFrameUploadsTheVerticesOfEachFrame)
{
    std::vector<uint32_t> expected;
    {
        ScopedObjectModel objects(MeshAndTextureObjectModel());
        Mesh& mesh = *CreateObjectFromCode<Mesh>();
        mesh.MarkDynamic();
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        for (int frame = 0; frame < 32; ++frame)
        {
            Vector3f v[4];
            for (int i = 0; i < 4; ++i)
                v[i] = Vector3f(float(frame), float(i), 0.5f);
            mesh.SetVertices(v, 4);
            if (frame == 0)
                mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles);
            MeshBuffers buffers;
            EXPECT_TRUE(mesh.GetMeshBuffers(buffers, 1u << kShaderChannelVertex));
            expected.push_back(Checksum(v, sizeof(v)));
        }
        client->FinishRendering();
    }
    GetMeshVertexFormatManager().ClearDeclarationCaches();
    client->FinishRendering();
    size_t next = 0;
    for (const std::string& line : real().CallLog())
        if (next < expected.size() && line == "BufferData " + std::to_string(expected[next]))
            ++next;
    EXPECT_EQ(expected.size(), next) << "the upload of frame " << next << " did not carry its vertices";
}

// A texture edited right after its upload was issued, while the worker is held back: the upload
// still reads the pixels it was issued with, because the reference the device was handed sends
// the edit to a copy.
TEST_F(ThreadedFixture, TextureEditedBeforeTheWorkerReadItsUploadKeepsTheUploadedPixels)
{
    ScopedObjectModel objects(MeshAndTextureObjectModel());
    Texture2D& texture = *CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(texture.InitTexture(8, 8, kTexFormatRGBA32, 0, 1, -1, 0));
    const std::vector<ColorRGBA32> uploaded(64, ColorRGBA32(10, 20, 30, 40)), edited(64, ColorRGBA32(200, 100, 50, 25));
    texture.SetPixels32(0, uploaded.data(), 64);
    client->FinishRendering();
    real().ClearCalls();
    WorkerGate::Close();
    client->InsertCustomMarkerCallback(&WorkerGate::Wait, 0);
    texture.Apply(false, false);
    texture.SetPixels32(0, edited.data(), 64);
    WorkerGate::Open();
    client->FinishRendering();
    const std::vector<std::string> log = real().CallLog();
    EXPECT_TRUE(HasLine(log, "TextureData " + std::to_string(Checksum(uploaded.data(), 64 * 4))));
    EXPECT_FALSE(HasLine(log, "TextureData " + std::to_string(Checksum(edited.data(), 64 * 4))));
}

// Both sides count the bytes a texture holds: the client as it records the upload, the worker's
// device as it runs it; uploading again replaces the count and unloading gives it back.
TEST_F(ThreadedFixture, TextureMemoryIsCountedOnBothSidesUntilTheTextureGoes)
{
    ScopedObjectModel objects(MeshAndTextureObjectModel());
    Texture2D& texture = *CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    ASSERT_TRUE(texture.InitTexture(16, 8, kTexFormatRGBA32, 0, 1, -1, 0));
    client->FinishRendering();
    texture.UnloadFromGfxDevice(true);
    client->FinishRendering();
    const int64_t clientBefore = client->GetTextureMemory(), realBefore = real().GetTextureMemory();
    for (int upload = 0; upload < 2; ++upload)
    {
        texture.Apply(false, false);
        client->FinishRendering();
        EXPECT_EQ(clientBefore + 16 * 8 * 4, client->GetTextureMemory()) << upload;
        EXPECT_EQ(realBefore + 16 * 8 * 4, real().GetTextureMemory()) << upload;
    }
    texture.UnloadFromGfxDevice(true);
    client->FinishRendering();
    EXPECT_EQ(clientBefore, client->GetTextureMemory());
    EXPECT_EQ(realBefore, real().GetTextureMemory());
}

// The synchronous upload waits on the worker until the texture's fence has completed: the
// streamed texture is read from its file, uploaded to the real device on the worker, and the
// client returns only then.
TEST_F(ThreadedFixture, SyncUploadWaitsForTheFenceOnTheWorker)
{
    const bool startedFileSystem = GetFileSystem() == nullptr;
    if (startedFileSystem)
        FileSystem::Start();
    InitializeAsyncReadManager();
    vfstest::TempFolder folder;
    ASSERT_FALSE(folder.Path().empty());
    std::string bytes(8 * 8 * 4, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 255);
    ASSERT_TRUE(vfstest::WriteLocalFile(folder / "pixels.res", bytes));

    AsyncUploadManager& manager = *GetAsyncUploadManager();
    FileTextureUploadInstruction* in = manager.CreateInstruction();
    in->textureID = TextureID(4242);
    in->format = kTexFormatRGBA32;
    in->imageSize = static_cast<int32_t>(bytes.size());
    in->imageCount = 1;
    in->width = in->dataWidth = 8;
    in->height = in->dataHeight = 8;
    in->uploadFlags = 3;
    in->settings = 1u | (static_cast<uint32_t>(kTexDim2D) << FileTextureUploadInstruction::kDimensionShift);
    in->path = folder / "pixels.res";
    in->name = "streamed";
    in->fileOffset = 0;
    const AsyncFence fence = manager.UploadStreamingTexture(in);
    EXPECT_FALSE(AsyncUploadManager::HasCompleted(fence));
    real().ClearCalls();

    client->SyncAsyncResourceUpload(TextureID(4242), fence, 4);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(fence));
    // Without a FinishRendering: the wait alone covered the upload.
    EXPECT_TRUE(HasLine(real().CallLog(), "TextureData " + std::to_string(Checksum(bytes.data(), bytes.size()))));

    // A pass with nothing pending reaches the worker too, and uploads nothing.
    client->AsyncResourceUpload(2, 4);
    client->FinishRendering();
    EXPECT_EQ(1u, real().CountCalls("UploadTexture2D"));
    CleanupAsyncReadManager();
    if (startedFileSystem)
        FileSystem::Shutdown();
}

TEST_F(ThreadedFixture, PresentsAskForOneSignalAtATime)
{
    client->BeginFrame();
    client->EndFrame();
    client->PresentFrame();
    client->PresentFrame();  // no signal asked: one is outstanding
    client->BeginFrame();    // waits for the first present's signal, once
    client->EndFrame();
    client->PresentFrame();
    client->BeginFrame();
    client->EndFrame();
    EXPECT_EQ(3u, Count("PresentFrame"));
    EXPECT_EQ(3u, client->GetWorker()->GetLastPresentedFrame());
}

namespace
{
// A VR device that can turn off vertical sync; records where its graphics-thread hooks ran.
class ThreadedTestVRDevice : public IVRDevice
{
public:
    explicit ThreadedTestVRDevice(bool noVSync) : m_NoVSync(noVSync) { SetIVRDevice(this); }
    ~ThreadedTestVRDevice() override { SetIVRDevice(nullptr); }
    void BeginFrameGfxThread(unsigned frame) override { Note("begin " + std::to_string(frame)); }
    void EndEyeGfxThread(int eye) override { Note("eye " + std::to_string(eye)); }
    void EndFrameGfxThread(unsigned frame) override { Note("end " + std::to_string(frame)); }
    bool GetDisableVSync() const override { return m_NoVSync; }
    bool GetEnabled() const override { return true; }
    void VRFocusLoop() override {}
    bool GetHasLostFocus() const override { return false; }
    bool GetApplicationHasVRFocus() const override { return true; }

    std::vector<std::string> hooks;  // each with "main" or "worker"

private:
    void Note(const std::string& what)
    {
        hooks.push_back(what + (Thread::CurrentThreadIsMainThread() ? " main" : " worker"));
    }
    bool m_NoVSync;
};

// Opens the worker gate after a deadline, so that a client that wrongly waits for the gated
// worker fails the test instead of hanging it.
struct GateDeadline
{
    std::mutex lock;
    std::condition_variable changed;
    bool done = false;
    std::thread thread{[this] {
        std::unique_lock<std::mutex> guard(lock);
        changed.wait_for(guard, std::chrono::seconds(30), [&] { return done; });
        WorkerGate::Open();
    }};
    ~GateDeadline()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            done = true;
        }
        changed.notify_all();
        thread.join();
    }
};
}

TEST_F(ThreadedFixture, VRFrameHooksRunOnTheWorkerInOrder)
{
    ThreadedTestVRDevice vr(false);
    client->BeginFrameVR(7);
    client->EndEyeVR(0);
    client->EndEyeVR(1);
    client->EndFrameVR(7);
    client->FinishRendering();
    EXPECT_EQ((std::vector<std::string>{"begin 7 worker", "eye 0 worker", "eye 1 worker", "end 7 worker"}), vr.hooks);
}

// A VR device without vertical sync paces the frames: the next frame starts while the worker
// has not presented yet; without one, the frame waits for the present.
TEST_F(ThreadedFixture, FramesWaitForThePresentUnlessVRTurnedVSyncOff)
{
    for (bool noVSync : {false, true})
    {
        SCOPED_TRACE(noVSync);
        ThreadedTestVRDevice vr(noVSync);
        real().ClearCalls();
        client->BeginFrame();
        client->EndFrame();
        WorkerGate::Close();
        GateDeadline deadline;
        client->InsertCustomMarkerCallback(&WorkerGate::Wait, 0);
        client->PresentFrame();
        if (!noVSync)
            WorkerGate::Open();
        client->BeginFrame();
        // With vsync off the worker is still held before the present (the worker's own count
        // says so: the device's log is being written by the marker); with it the frame waited
        // for the present.
        if (noVSync)
            EXPECT_EQ(client->GetPresentCount() - 1, client->GetWorker()->GetLastPresentedFrame());
        else
            EXPECT_EQ(1u, real().CountCalls("PresentFrame"));
        WorkerGate::Open();
        client->EndFrame();
        EXPECT_EQ(1u, Count("PresentFrame"));
    }
    // The present left pending under VR asked for the only signal; the next frame takes it.
    real().ClearCalls();
    client->PresentFrame();
    client->BeginFrame();
    client->EndFrame();
    EXPECT_EQ(1u, Count("PresentFrame"));
}

TEST_F(ThreadedFixture, DrawsWhileTheCallerHoldsTheDeviceAreStillRecorded)
{
    ThreadedBuffer* vb = static_cast<ThreadedBuffer*>(client->CreateVertexBuffer());
    const uint8_t bytes[48] = {};
    client->UpdateBuffer(vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(bytes), bytes, 0);
    VertexStreamSource stream{vb, 12};
    DrawBuffersRange range{};
    range.topology = kPrimitiveTriangles;
    range.vertexCount = 3;
    client->DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, ChannelAssigns());
    client->AcquireThreadOwnership();
    client->DrawBuffers(nullptr, &stream, 1, &range, 1, nullptr, ChannelAssigns());
    client->ReleaseThreadOwnership();
    client->DeleteBuffer(vb);
    client->FinishRendering();
    const std::vector<ThreadID> threads = real().DrawThreads();
    ASSERT_EQ(2u, threads.size());
    EXPECT_FALSE(Thread::EqualsCurrentThreadID(threads[0]));
    EXPECT_FALSE(Thread::EqualsCurrentThreadID(threads[1]));
}

namespace
{
// A triangle, then a quad from vertex 3 on.
const std::vector<float> kBatchPositions = {0, 0, 0, 1, 0, 0, 0, 1, 0, 2, 2, 0, 3, 2, 0, 2, 3, 0, 3, 3, 0};
const std::vector<uint16_t> kBatchIndices = {0, 1, 2, 3, 4, 5, 5, 4, 6};

// One batch of the triangle and the quad read from `positions` with `indices`.
void BatchTwoMeshes(GfxDevice& dev, const std::vector<float>& positions, const std::vector<uint16_t>& indices)
{
    DynamicBatchVertexSource source;
    source.data = reinterpret_cast<const uint8_t*>(positions.data());
    source.stride = 12;
    Matrix4x4f moved;
    moved.SetIdentity();
    moved.m_Data[12] = 5;
    dev.BeginDynamicBatching(ChannelAssigns(), 1, 12, nullptr, 7, 9, kPrimitiveTriangles);
    dev.DynamicBatchMesh(Matrix4x4f::identity, source, 0, 3, indices.data(), 3, 0);
    dev.DynamicBatchMesh(moved, source, 3, 4, indices.data() + 3, 6, 0);
    dev.EndDynamicBatching(kTransformTypeNoScale);
}

std::string FindLine(const std::vector<std::string>& lines, const std::string& start)
{
    for (const std::string& l : lines)
        if (l.rfind(start, 0) == 0)
            return l;
    return "";
}
}

// The batch runs on the worker's device, from copies: a mesh edited and freed right after its
// call, while the worker is held back, still fills the chunk the direct device fills.
TEST_F(ThreadedFixture, BatchedMeshesEditedAndFreedAfterTheirCallsBatchAsTheyWereAtTheCall)
{
    const std::vector<float>& positions = kBatchPositions;
    const std::vector<uint16_t>& indices = kBatchIndices;
    LoggingDevice direct;
    BatchTwoMeshes(direct, positions, indices);
    const std::string chunk = FindLine(direct.CallLog(), "ReleaseChunk 7 9 ");
    ASSERT_FALSE(chunk.empty());

    auto editable = std::make_unique<std::vector<float>>(positions);
    auto editableIndices = std::make_unique<std::vector<uint16_t>>(indices);
    WorkerGate::Close();
    client->InsertCustomMarkerCallback(&WorkerGate::Wait, 0);
    BatchTwoMeshes(*client, *editable, *editableIndices);
    std::fill(editable->begin(), editable->end(), 99.0f);
    std::fill(editableIndices->begin(), editableIndices->end(), uint16_t(0));
    editable.reset();
    editableIndices.reset();
    WorkerGate::Open();
    client->FinishRendering();
    EXPECT_EQ(chunk, FindLine(real().CallLog(), "ReleaseChunk 7 9 "));
    for (const char* call : {"BeginDynamicBatching", "DynamicBatchMesh"})
    {
        const std::vector<ThreadID> threads = real().ThreadsOf(call);
        ASSERT_FALSE(threads.empty()) << call;
        EXPECT_FALSE(Thread::EqualsCurrentThreadID(threads[0])) << call;
    }
}

// Skinning and batches follow the threaded flag: a threaded client records them also while the
// caller holds the device (the worker runs them), a client without worker thread runs skinning
// at once even while it records a display list; a batch, being a draw, goes into the list.
TEST_F(ThreadedFixture, SkinningAndBatchesWhileTheCallerHoldsTheDeviceAreStillRecorded)
{
    GPUSkinPoseBuffer* pose = client->CreateGPUSkinPoseBuffer();
    const Matrix4x4f bones[1] = {Matrix4x4f::identity};
    const std::vector<float>& positions = kBatchPositions;
    const std::vector<uint16_t>& indices = kBatchIndices;
    client->AcquireThreadOwnership();
    client->UpdateSkinPoseBuffer(pose, bones, 1);
    client->SkinOnGPU(VertexStreamSource{nullptr, 12}, nullptr, pose, nullptr, 3, 1, 1, true);
    BatchTwoMeshes(*client, positions, indices);
    client->ReleaseThreadOwnership();
    client->DeleteGPUSkinPoseBuffer(pose);
    client->FinishRendering();
    for (const char* call : {"CreateGPUSkinPoseBuffer", "UpdateSkinPoseBuffer", "SkinOnGPU", "BeginDynamicBatching", "DynamicBatchMesh"})
    {
        const std::vector<ThreadID> threads = real().ThreadsOf(call);
        ASSERT_FALSE(threads.empty()) << call;
        EXPECT_FALSE(Thread::EqualsCurrentThreadID(threads.back())) << call;
    }
    EXPECT_TRUE(HasLine(real().CallLog(), "SkinOnGPU 0010 12 3 1 1 1"));
}

TEST(ThreadedRouting, WithoutAWorkerThreadSkinningRunsAtOnceAndBatchesAreRecorded)
{
    LoggingDeviceFactory factory;
    std::unique_ptr<GfxDeviceClient> client(
        static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererOpenGLES3x, kGfxDeviceWorkerNoThread)));
    ASSERT_NE(nullptr, client);
    LoggingDevice& real = static_cast<LoggingDevice&>(*client->GetRealDevice());
    const Matrix4x4f bones[1] = {Matrix4x4f::identity};
    const std::vector<float>& positions = kBatchPositions;
    const std::vector<uint16_t>& indices = kBatchIndices;
    ShaderPropertySheet sheet(kMemTempAlloc);
    client->BeginRecording();
    GPUSkinPoseBuffer* pose = client->CreateGPUSkinPoseBuffer();
    client->UpdateSkinPoseBuffer(pose, bones, 1);
    BatchTwoMeshes(*client, positions, indices);
    EXPECT_EQ(1u, real.CountCalls("UpdateSkinPoseBuffer"));
    EXPECT_EQ(0u, real.CountCalls("DynamicBatchMesh"));
    GfxDisplayList* list = nullptr;
    EXPECT_TRUE(client->EndRecording(&list, sheet));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(2u, real.CountCalls("DynamicBatchMesh"));
    list->Call(sheet);
    EXPECT_EQ(4u, real.CountCalls("DynamicBatchMesh"));
    EXPECT_EQ(1u, real.CountCalls("UpdateSkinPoseBuffer"));
    EXPECT_EQ(2u, real.CountCalls("ReleaseChunk"));
    list->Release();
    client->DeleteGPUSkinPoseBuffer(pose);
    client.reset();
    SetGfxThreadingMode(kGfxThreadingModeDirect);
}

// Whether a random-write target is bound comes from the client's own mirror and the device's
// compute support, on both roads, without asking the worker.
TEST(ThreadedRandomWriteTargets, AnsweredFromTheMirrorAndTheComputeCaps)
{
    LoggingDeviceFactory factory;
    const bool savedCaps = GetGraphicsCaps().hasComputeShaders;
    for (int flags : {int(kGfxDeviceThreaded), int(kGfxDeviceWorkerNoThread)})
        for (bool compute : {true, false})
        {
            SCOPED_TRACE(flags * 10 + compute);
            std::unique_ptr<GfxDeviceClient> client(
                static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererOpenGLES3x, flags)));
            ASSERT_NE(nullptr, client);
            GetGraphicsCaps().hasComputeShaders = compute;
            EXPECT_FALSE(client->HasActiveRandomWriteTarget());
            client->SetRandomWriteTargetBuffer(1, ComputeBufferID(5));
            EXPECT_EQ(compute, client->HasActiveRandomWriteTarget());
            client->ClearRandomWriteTargets();
            EXPECT_FALSE(client->HasActiveRandomWriteTarget());
            client->FinishRendering();
            client.reset();
            SetGfxThreadingMode(kGfxThreadingModeDirect);
        }
    GetGraphicsCaps().hasComputeShaders = savedCaps;
}

TEST_F(ThreadedFixture, EachFrameTakesTheCurrentGPUOfTheRealDevice)
{
    real().currentGPU = 2;
    client->BeginFrame();
    EXPECT_EQ(2, client->GetCurrentGPU());
    client->EndFrame();
    real().currentGPU = 1;
    client->BeginFrame();
    EXPECT_EQ(1, client->GetCurrentGPU());
    client->EndFrame();
}

namespace
{
// Tells the test when the client first blocks on a full ring.
struct WriterWaits
{
    std::mutex lock;
    std::condition_variable changed;
    int blocked = 0;

    static void OnBlocking(void* userData, bool waiting)
    {
        WriterWaits& self = *static_cast<WriterWaits*>(userData);
        std::lock_guard<std::mutex> guard(self.lock);
        if (waiting)
            ++self.blocked;
        self.changed.notify_all();
    }
    bool WaitUntilBlocked()
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(60), [&] { return blocked > 0; });
    }
};
}

// The worker is held at a marker while the client fills the ring: the client blocks for at
// least half a second, which its frame time leaves out.
TEST_F(ThreadedFixture, TheClientFrameTimeLeavesOutTheWaitForAFullRing)
{
    ThreadedStreamBuffer& queue = client->GetCommandQueue();
    WriterWaits waits;
    queue.SetWriterBlockingCallback(&WriterWaits::OnBlocking, &waits);
    std::atomic<bool> sawBlock{false};
    std::thread opener([&] {
        sawBlock = waits.WaitUntilBlocked();
        if (sawBlock)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        WorkerGate::Open();
    });

    // A wait before the frame, which the frame does not count either.
    WorkerGate::Close();
    client->InsertCustomMarkerCallback(&WorkerGate::Wait, 0);
    // Records the worker releases one by one, so the ring frees up as soon as the worker reads.
    const size_t recordsToFill = queue.GetBufferSize() / ThreadedCmdAddBatchingStats::kSize + 1000;
    const auto start = std::chrono::steady_clock::now();
    client->BeginFrameStats();
    for (size_t i = 0; i < recordsToFill; ++i)
        client->AddBatchingStats(1, 3, 1);
    client->EndFrameStats();
    const double outer = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    opener.join();
    queue.SetWriterBlockingCallback(nullptr, nullptr);
    client->FinishRendering();

    ASSERT_TRUE(sawBlock) << "the client never waited for the worker";
    const double waited = queue.GetTotalWriteWaitSeconds();
    EXPECT_GE(waited, 0.4);
    const float clientTime = client->GetFrameStats().GetClientFrameTime();
    EXPECT_GE(clientTime, 0.0f);
    EXPECT_LE(clientTime + waited, outer + 1e-3) << "the frame's busy time and its wait together";
}

namespace
{
// A run of records without a release point, twice the ring's size, then what the real device
// ended with. Runs in a child process with an alarm: a writer waiting for space the worker never
// gives back ends the child instead of hanging the tests.
struct UnreleasedRun
{
    const char* name;
    void (*write)(GfxDeviceClient& client, int i);
    size_t recordBytes;  // identifier and block
    // Exit code 0 when the real device saw the run's last record.
    int (*check)(GfxDeviceClient& client, LoggingDevice& real, int last);
};

Matrix4x4f RunMatrix(int i)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.m_Data[12] = float(i);
    m.m_Data[13] = float(i % 977);
    return m;
}

const UnreleasedRun kUnreleasedRuns[] = {
    {"world matrices", [](GfxDeviceClient& c, int i) { c.SetWorldMatrix(RunMatrix(i)); }, 4 + 64,
     [](GfxDeviceClient&, LoggingDevice& real, int last) {
         return std::memcmp(real.GetWorldMatrix().m_Data, RunMatrix(last).m_Data, sizeof(Matrix4x4f)) == 0 ? 0 : 2;
     }},
    {"texture bindings",
     [](GfxDeviceClient& c, int i) {
         GfxTextureParam params[4];
         for (int k = 0; k < 4; ++k)
         {
             params[k].textureUnit = k;
             params[k].texture.m_ID = i * 4 + k + 1;
         }
         c.SetTextures(kShaderFragment, 4, params);
     },
     4 + 8 + 4 * sizeof(GfxTextureParam),
     [](GfxDeviceClient&, LoggingDevice& real, int last) {
         std::string expected = "SetTextures " + std::to_string(int(kShaderFragment)) + " 4";
         for (int k = 0; k < 4; ++k)
             expected += " " + std::to_string(k) + ":" + std::to_string(last * 4 + k + 1);
         const std::vector<std::string> log = real.CallLog();
         for (auto it = log.rbegin(); it != log.rend(); ++it)
             if (it->rfind("SetTextures", 0) == 0)
                 return *it == expected ? 0 : 3;
         return 4;
     }},
};

[[noreturn]] void WriteUnreleasedRunAndExit(const UnreleasedRun& run)
{
    alarm(120);  // far beyond the second the run takes: only a writer that never resumes hits it
    LoggingDeviceFactory factory;
    std::unique_ptr<GfxDeviceClient> client(
        static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererOpenGLES3x, kGfxDeviceThreaded)));
    if (!client)
        std::_Exit(5);
    SetGfxDevice(client.get());
    const int count = int(2 * GfxDeviceClient::kDefaultQueueSize / run.recordBytes);
    for (int i = 0; i < count; ++i)
        run.write(*client, i);
    client->FinishRendering();
    const int code = run.check(*client, static_cast<LoggingDevice&>(*client->GetRealDevice()), count - 1);
    std::fflush(nullptr);
    std::_Exit(code);
}
}

TEST(ThreadedDeviceRing, RunsLongerThanTheRingWithoutReleasePointsFinish)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const UnreleasedRun& run : kUnreleasedRuns)
    {
        SCOPED_TRACE(run.name);
        EXPECT_EXIT(WriteUnreleasedRunAndExit(run), ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(ThreadedFixture, BufferWritesAreClampedToWhatWasHandedOut)
{
    GfxBuffer* b = client->CreateVertexBuffer();
    client->UpdateBuffer(b, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 64, nullptr, 0);
    void* staging = client->BeginBufferWrite(b, 0, 16);
    ASSERT_NE(nullptr, staging);
    std::memset(staging, 0xAB, 16);
    {
        ScopedLogCapture capture;
        client->EndBufferWrite(b, 4096);  // more than the 16 bytes of staging memory
        client->FinishRendering();
        EXPECT_TRUE(HasLine(capture.GetLines(), "clamped"));
    }
    EXPECT_EQ(1u, real().CountCalls("EndBufferWrite"));
    for (const RecordingGfxDevice::Call& c : real().GetCalls())
    {
        if (c.name == "EndBufferWrite")
        {
            EXPECT_EQ("16", c.args);
        }
    }
    const uint8_t* contents = NullGfxDevice::GetBufferContents(static_cast<ThreadedBuffer*>(b)->realBuffer);
    EXPECT_EQ(0xAB, contents[15]);
    EXPECT_EQ(0x00, contents[16]);
    client->DeleteBuffer(b);
}

TEST_F(ThreadedFixture, WritesOutsideTheRealBufferAreDropped)
{
    GfxBuffer* b = client->CreateVertexBuffer();
    client->UpdateBuffer(b, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 8, nullptr, 0);
    std::memset(client->BeginBufferWrite(b, 4, 16), 1, 16);
    ScopedLogCapture capture;
    client->EndBufferWrite(b, 16);
    client->FinishRendering();
    EXPECT_TRUE(HasLine(capture.GetLines(), kIllegalBufferWriteRangeMessage));
    EXPECT_EQ(0u, real().CountCalls("BeginBufferWrite"));
    client->DeleteBuffer(b);
}

TEST_F(ThreadedFixture, FailedRecordingStillTakesEffectOnce)
{
    static const uint8_t pixels[16] = {1, 2, 3, 4};
    ShaderPropertySheet sheet(kMemTempAlloc);
    client->BeginRecording();
    client->SetViewport(RectInt(0, 0, 5, 5));
    client->UploadTexture2D(TextureID(40), kTexDim2D, pixels, 16, 2, 2, kTexFormatRGBA32, 1, 0, 0, kTexColorSpaceLinear);
    GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(1);
    EXPECT_FALSE(client->EndRecording(&list, sheet));
    EXPECT_EQ(nullptr, list);
    EXPECT_EQ(1u, Count("SetViewport"));
    EXPECT_EQ(1u, real().CountCalls("UploadTexture2D"));
}

namespace
{
struct StubProgram : GpuProgram
{
    void ApplyGpuProgram(const GpuProgramParameters&, const uint8_t*) override {}
};
}

// A pass whose texture is in no sheet cannot be replayed with the right texture: the recording
// still draws once, but no list comes back. With the texture in the sheet the list is kept.
TEST_F(ThreadedFixture, RecordingWithATextureFoundNowhereFails)
{
    CommonPropertyNames::StaticInitialize();
    shaderprops::InstallDevicePropertyReader();
    DuvoraDod::FastPropertyName textureName;
    textureName.Init("_ThreadedRecordedTex");
    StubProgram program;
    GpuProgramParameters params;
    params.AddTextureParam(0, 0, "_ThreadedRecordedTex", kTexDim2D, nullptr);
    GpuProgram* programs[kShaderTypeCount] = {};
    GpuProgramParameters* stageParams[kShaderTypeCount] = {};
    programs[kShaderFragment] = &program;
    stageParams[kShaderFragment] = &params;
    for (bool inSheet : {false, true})
    {
        SCOPED_TRACE(inSheet);
        ShaderPropertySheet sheet(kMemTempAlloc);
        if (inSheet)
            sheet.SetTextureWithNoAuxiliaryProperties(textureName, TextureID(55), kTexDim2D);
        real().ClearCalls();
        client->BeginRecording();
        client->SetShadersMainThread(programs, stageParams, &sheet, nullptr);
        GfxDisplayList* list = reinterpret_cast<GfxDisplayList*>(1);
        EXPECT_EQ(inSheet, client->EndRecording(&list, sheet));
        EXPECT_EQ(inSheet, list != nullptr);
        EXPECT_EQ(1u, Count("SetShadersThreadable"));
        if (list)
            list->Release();
    }
}

TEST_F(ThreadedFixture, BlockingCallsDuringARecordingAnswerAtOnceAndFailTheRecording)
{
    ShaderPropertySheet sheet(kMemTempAlloc);
    client->BeginRecording();
    client->SetViewport(RectInt(0, 0, 5, 5));
    uint8_t pixels[16];
    EXPECT_TRUE(client->CaptureScreenshot(0, 0, 2, 2, pixels));
    GfxDisplayList* list = nullptr;
    EXPECT_FALSE(client->EndRecording(&list, sheet));
    client->FinishRendering();
    const std::vector<std::string> names = real().GetCallNames();
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ("CaptureScreenshot", names[0]);  // answered before the recorded calls ran
    EXPECT_EQ("SetViewport", names[1]);
}

TEST_F(ThreadedFixture, RecordingInsideARecordingIsRefused)
{
    ShaderPropertySheet sheet(kMemTempAlloc);
    client->BeginRecording();
    {
        ScopedLogCapture capture;
        client->BeginRecording();
        EXPECT_TRUE(HasLine(capture.GetLines(), "BeginRecording called while a display list is being recorded"));
    }
    client->SetViewport(RectInt(0, 0, 5, 5));
    GfxDisplayList* list = nullptr;
    EXPECT_TRUE(client->EndRecording(&list, sheet));
    ASSERT_NE(nullptr, list);
    {
        ScopedLogCapture capture;
        GfxDisplayList* none = nullptr;
        EXPECT_FALSE(client->EndRecording(&none, sheet));
        EXPECT_EQ(nullptr, none);
    }
    list->Release();
    EXPECT_EQ(1u, Count("SetViewport"));
}

// Lists calling lists: four levels play, a fifth is refused with an error instead of indexing
// past the worker's playback levels.
TEST(ThreadedDisplayListNesting, DeeperThanThePlaybackLevelsIsRefused)
{
    LoggingDeviceFactory factory;
    for (int flags : {int(kGfxDeviceThreaded), int(kGfxDeviceWorkerNoThread)})
    {
        std::unique_ptr<GfxDeviceClient> client(static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererOpenGLES3x, flags)));
        ASSERT_NE(nullptr, client);
        SetGfxDevice(client.get());
        LoggingDevice& real = static_cast<LoggingDevice&>(*client->GetRealDevice());
        ShaderPropertySheet sheet(kMemTempAlloc);
        std::vector<GfxDisplayList*> lists;
        for (int level = 0; level < 5; ++level)
        {
            client->BeginRecording();
            client->SetViewport(RectInt(0, 0, level + 1, 1));
            if (!lists.empty())
                lists.back()->Call(sheet);
            GfxDisplayList* list = nullptr;
            ScopedLogCapture quiet;
            ASSERT_TRUE(client->EndRecording(&list, sheet));
            lists.push_back(list);
        }
        client->FinishRendering();
        real.ClearCalls();
        ScopedLogCapture capture;
        lists[3]->Call(sheet);  // four levels
        client->FinishRendering();
        EXPECT_EQ(4u, real.CountCalls("SetViewport"));
        EXPECT_FALSE(HasLine(capture.GetLines(), "nested deeper"));
        lists[4]->Call(sheet);  // five: the innermost is not played
        client->FinishRendering();
        EXPECT_EQ(8u, real.CountCalls("SetViewport"));
        EXPECT_TRUE(HasLine(capture.GetLines(), "nested deeper"));
        for (GfxDisplayList* l : lists)
            l->Release();
        SetGfxDevice(nullptr);
        client.reset();
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    }
}

// Patched values: a vector patch over a clear's colour and a float patch over its depth, filled
// from the sheet of each call; missing names give the defaults.
TEST(ThreadedDisplayListPatches, EachCallFillsTheValuesOfItsSheet)
{
    CommonPropertyNames::StaticInitialize();
    shaderprops::InstallDevicePropertyReader();
    DuvoraDod::FastPropertyName colorName, depthName, missingName;
    colorName.Init("_ThreadedPatchColor");
    depthName.Init("_ThreadedPatchDepth");
    missingName.Init("_ThreadedPatchMissing");
    LoggingDeviceFactory factory;
    for (int flags : {int(kGfxDeviceThreaded), int(kGfxDeviceWorkerNoThread)})
    {
        std::unique_ptr<GfxDeviceClient> client(static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererOpenGLES3x, flags)));
        ASSERT_NE(nullptr, client);
        SetGfxDevice(client.get());
        LoggingDevice& real = static_cast<LoggingDevice&>(*client->GetRealDevice());
        ShaderPropertySheet first(kMemTempAlloc), second(kMemTempAlloc);
        first.SetVector(colorName, Vector4f(0.25f, 0.5f, 0.75f, 1), false);
        first.SetFloat(depthName, 0.5f, false);
        second.SetVector(colorName, Vector4f(1, 0, 0, 1), false);
        client->BeginRecording();
        client->Clear(kGfxClearAll, ColorRGBAf(9, 9, 9, 9), 9, 3);
        // The clear's colour lies 8 bytes into the recording (identifier, flags), its depth at 24.
        GfxPatch color, depth, stencilAsFloat;
        color.name = colorName.index;
        color.bufferOffset = 8;
        depth.name = depthName.index;
        depth.bufferOffset = 24;
        client->GetCurrentContext().patchInfo.vectors.push_back(color);
        client->GetCurrentContext().patchInfo.floats.push_back(depth);
        GfxDisplayList* list = nullptr;
        ASSERT_TRUE(client->EndRecording(&list, first));
        list->Call(second);
        client->FinishRendering();
        std::vector<std::string> clears;
        for (const RecordingGfxDevice::Call& c : real.GetCalls())
            if (c.name == "Clear")
                clears.push_back(c.args);
        ASSERT_EQ(2u, clears.size());
        EXPECT_EQ("7 0.25 0.5 0.75 1 0.5 3", clears[0]);
        EXPECT_EQ("7 1 0 0 1 0 3", clears[1]);  // no depth in the second sheet: 0
        list->Release();
        SetGfxDevice(nullptr);
        client.reset();
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    }
}

TEST(ThreadedDisplayListPatches, DefaultsForMissingValues)
{
    ShaderPropertySheet empty(kMemTempAlloc);
    BuiltinShaderParamValues builtins;
    GfxPatch patch;
    patch.name = 12345;
    patch.source = -1;
    EXPECT_EQ(0.0f, ComputeFloatPatch(patch, builtins, empty));
    const Vector4f v = ComputeVectorPatch(patch, builtins, empty);
    EXPECT_EQ(0.0f, v.x + v.y + v.z + v.w);
    Matrix4x4f identity;
    identity.SetIdentity();
    EXPECT_EQ(0, std::memcmp(identity.m_Data, ComputeMatrixPatch(patch, builtins, empty).m_Data, 64));
    patch.textureUnit = 3;
    const GfxTextureParam t = ComputeTexturePatch(patch, builtins, empty);
    EXPECT_EQ(0, t.textureUnit);
    EXPECT_EQ(0, t.samplerUnit);
    EXPECT_EQ(0, t.texture.m_ID);
    // A built-in name reads the device's value.
    builtins.SetVectorParam(2, Vector4f(1, 2, 3, 4));
    patch.name = static_cast<int>(kShaderPropBuiltinVectorTag | 2u);
    EXPECT_EQ(3.0f, ComputeVectorPatch(patch, builtins, empty).z);
    EXPECT_EQ(1.0f, ComputeFloatPatch(patch, builtins, empty));
}

// The dynamic VBO of a recording client: what is recorded for each chunk.
TEST(ThreadedDynamicVBO, EmptyChunksRecordNothing)
{
    struct Case
    {
        const char* what;
        uint32_t maxVertices, maxIndices, vertices, indices;
        bool recorded;
    } cases[] = {
        {"no vertices", 4, 6, 0, 6, false},
        {"indices asked for, none written", 4, 6, 4, 0, false},
        {"vertices only, none asked", 4, 0, 4, 0, true},
        {"vertices and indices", 4, 6, 4, 6, true},
    };
    for (const Case& test : cases)
    {
        GfxDeviceClient c(false, kGfxDeviceClientOnly);
        c.BeginRecording();
        DynamicVBO& vbo = c.GetDynamicVBO();
        DynamicVBOChunkHandle h;
        ASSERT_TRUE(vbo.GetChunk(16, test.maxVertices, test.maxIndices, kPrimitiveTriangles, &h));
        const size_t before = c.GetCommandQueue().GetCurrentSize();
        vbo.ReleaseChunk(h, test.vertices, test.indices);
        EXPECT_EQ(test.recorded, c.GetCommandQueue().GetCurrentSize() != before) << test.what;
        const size_t afterRelease = c.GetCommandQueue().GetCurrentSize();
        vbo.DrawChunk(h, ChannelAssigns(), 1, nullptr);
        EXPECT_EQ(test.recorded, c.GetCommandQueue().GetCurrentSize() != afterRelease) << test.what;
        ShaderPropertySheet sheet(kMemTempAlloc);
        c.EndRecording(nullptr, sheet);
    }
    {
        // A vertices-only chunk after one with indices that was never released still draws.
        GfxDeviceClient c(false, kGfxDeviceClientOnly);
        c.BeginRecording();
        DynamicVBO& vbo = c.GetDynamicVBO();
        DynamicVBOChunkHandle abandoned, h;
        ASSERT_TRUE(vbo.GetChunk(16, 4, 6, kPrimitiveTriangles, &abandoned));
        ASSERT_TRUE(vbo.GetChunk(16, 4, 0, kPrimitiveTriangles, &h));
        const size_t before = c.GetCommandQueue().GetCurrentSize();
        vbo.ReleaseChunk(h, 4, 0);
        EXPECT_NE(before, c.GetCommandQueue().GetCurrentSize());
        ShaderPropertySheet sheet(kMemTempAlloc);
        c.EndRecording(nullptr, sheet);
    }
    GfxDeviceClient c(false, kGfxDeviceClientOnly);
    c.BeginRecording();
    DynamicVBOChunkHandle h;
    EXPECT_TRUE(c.GetDynamicVBO().GetChunk(16, 0, 0, kPrimitiveTriangles, &h));
    EXPECT_EQ(nullptr, h.vbPtr);
    EXPECT_EQ(nullptr, h.ibPtr);
    DynamicVBO::DrawParams params;  // a vertex count of 0 draws nothing
    const size_t before = c.GetCommandQueue().GetCurrentSize();
    c.GetDynamicVBO().DrawChunk(h, ChannelAssigns(), 1, nullptr, &params);
    EXPECT_EQ(before, c.GetCommandQueue().GetCurrentSize());
    ShaderPropertySheet sheet(kMemTempAlloc);
    c.EndRecording(nullptr, sheet);
}

TEST(ThreadedDeviceWorker, QuitEndsTheLoopAndNoRecordAfterItIsRead)
{
    ThreadedStreamBuffer queue(ThreadedStreamBuffer::kModeGrowable, 0);
    BeginThreadedRecord<ThreadedCmdSwitchCommandQueue>(queue).queue = nullptr;  // keeps reading this queue
    BeginThreadedRecord<ThreadedCmdQuit>(queue);
    queue.WriteValueType<uint32_t>(99999);  // never read
    ThreadedStreamBuffer reader;
    reader.CreateReadOnly(queue.GetBuffer(), queue.GetCurrentSize());
    LoggingDeviceFactory factory;
    GfxDeviceWorker worker(4, &reader);
    ASSERT_NE(nullptr, worker.Startup(kGfxRendererOpenGLES3x, false, 0));
    worker.Run();
    worker.WaitForSignal();  // the quit record was answered
    EXPECT_EQ(uint32_t(kThreadedCmdQuit), GfxDeviceWorker::GetLastCommand());
    EXPECT_TRUE(reader.HasDataToRead());
}

namespace
{
// Counts the times the worker blocked for records.
struct ReaderWaits
{
    std::mutex lock;
    std::condition_variable changed;
    int blocked = 0;

    static void OnBlocking(void* userData, bool waiting)
    {
        ReaderWaits& self = *static_cast<ReaderWaits*>(userData);
        std::lock_guard<std::mutex> guard(self.lock);
        if (waiting)
            ++self.blocked;
        self.changed.notify_all();
    }
    void WaitUntilBlocked()
    {
        std::unique_lock<std::mutex> guard(lock);
        ASSERT_TRUE(changed.wait_for(guard, std::chrono::seconds(60), [&] { return blocked > 0; })) << "the worker never waited";
    }
};
}

TEST(ThreadedDeviceWorker, TheRenderFrameTimeLeavesOutTheWaitForRecords)
{
    ThreadedStreamBuffer queue(ThreadedStreamBuffer::kModeThreaded, 1 << 16);
    ReaderWaits waits;
    queue.SetReaderBlockingCallback(&ReaderWaits::OnBlocking, &waits);
    LoggingDeviceFactory factory;
    GfxDeviceWorker worker(4, &queue);
    ASSERT_NE(nullptr, worker.Startup(kGfxRendererOpenGLES3x, false, 0));
    std::thread reader([&] { worker.Run(); });

    // A wait of at least a second before the frame, which the frame does not count ...
    waits.WaitUntilBlocked();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const auto start = std::chrono::steady_clock::now();
    BeginThreadedRecord<ThreadedCmdBeginFrameStats>(queue);
    BeginThreadedRecord<ThreadedCmdInsertCPUFence>(queue);
    queue.WriteSubmitData();
    worker.WaitOnCPUFence(1);  // the frame has begun
    // ... and one of about half a second inside it.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    BeginThreadedRecord<ThreadedCmdEndFrameStats>(queue);
    BeginThreadedRecord<ThreadedCmdSynchronizeStats>(queue);
    BeginThreadedRecord<ThreadedCmdQuit>(queue);
    queue.WriteSubmitData();
    worker.WaitForSignal();  // the quit record was answered
    reader.join();
    // The worker's frame lay inside these seconds, its wait for records inside the frame.
    const double outer = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    const double inside = queue.GetTotalReadWaitSeconds();
    EXPECT_GE(inside, 0.1);
    EXPECT_LT(inside, 1.0) << "the count started again with the frame";
    GfxDeviceStats stats;
    worker.GetLastFrameStats(stats);
    EXPECT_GE(stats.GetRenderFrameTime(), 0.0f);
    EXPECT_LE(stats.GetRenderFrameTime() + inside, outer) << "the frame's busy time and its wait together";
}

// An identifier outside the table: reported with the one before it; nothing after it runs, not
// even the payload words that happen to look like identifiers.
TEST(ThreadedDeviceWorker, UnknownCommandIsReportedAndNothingAfterItRuns)
{
    ThreadedStreamBuffer queue(ThreadedStreamBuffer::kModeGrowable, 0);
    BeginThreadedRecord<ThreadedCmdInvalidateState>(queue);
    queue.WriteValueType<uint32_t>(10118);
    queue.WriteValueType<uint32_t>(10001);  // payload bytes that must never run as a command
    ThreadedStreamBuffer reader;
    reader.CreateReadOnly(queue.GetBuffer(), queue.GetCurrentSize());
    LoggingDeviceFactory factory;
    GfxDeviceWorker worker(4, &reader);
    ASSERT_NE(nullptr, worker.Startup(kGfxRendererOpenGLES3x, false, 0));
    LoggingDevice& real = static_cast<LoggingDevice&>(*worker.GetRealDevice());
    ScopedLogCapture capture;
    for (int i = 0; i < 3; ++i)
        worker.RunCommand(reader);
    EXPECT_TRUE(HasLine(capture.GetLines(), "Gfx command not handled: 10118 (Last command: 10001)"));
    EXPECT_TRUE(worker.HasStopped());
    EXPECT_EQ(1u, real.CountCalls("InvalidateState"));
    worker.WaitForSignal();  // nothing will answer: returns at once
}

// The same through a threaded client: the client goes on (its waits return, its results keep
// their "not done" values), nothing more reaches the device, and a ring's worth of data written
// after the fault does not block the client, which still shuts down.
TEST_F(ThreadedFixture, UnknownCommandStopsTheWorkerNotTheClient)
{
    ScopedLogCapture capture;
    client->SetViewport(RectInt(0, 0, 3, 3));
    ThreadedStreamBuffer& queue = client->GetCommandQueue();
    queue.WriteValueType<uint32_t>(10118);
    queue.WriteValueType<uint32_t>(kThreadedCmdInvalidateState);
    queue.WriteSubmitData();
    client->FinishRendering();
    EXPECT_TRUE(HasLine(capture.GetLines(), "Gfx command not handled: 10118 (Last command: 10023)"));
    EXPECT_EQ(1u, real().CountCalls("SetViewport"));
    std::vector<uint8_t> pixels(3u << 20, 7);
    for (int i = 0; i < 4; ++i)
        client->UploadTexture2D(TextureID(50 + i), kTexDim2D, pixels.data(), int(pixels.size()), 1024, 768,
                                kTexFormatRGBA32, 1, 0, 0, kTexColorSpaceLinear);
    uint8_t shot[16] = {};
    EXPECT_FALSE(client->CaptureScreenshot(0, 0, 2, 2, shot));
    client->PresentFrame();
    client->BeginFrame();
    client->PresentFrame();
    client->BeginFrame();
    client->WaitOnCPUFence(client->InsertCPUFence());
    client->SetViewport(RectInt(0, 0, 4, 4));
    client->FinishRendering();
    EXPECT_EQ(1u, real().CountCalls("SetViewport"));
    EXPECT_EQ(0u, real().CountCalls("InvalidateState"));
    EXPECT_EQ(0u, real().CountCalls("UploadTexture2D"));
}

// ---- creation and selection ----

TEST(ThreadedDeviceSelection, CreationFlagsTable)
{
    struct Case
    {
        int forced, renderer, processors;
        bool human;
        int flags;
    } cases[] = {
        {1, 16, 4, true, kGfxDeviceThreaded | kGfxDeviceUseRealDevice},  // Metal does not allow threading
        {1, 0, 1, false, kGfxDeviceThreaded},
        {2, 0, 4, true, 0},
        {3, 0, 1, true, 0},
        {3, 0, 2, true, kGfxDeviceThreaded},
        {3, 0, 2, false, 0},
        {0, 0, 8, true, kGfxDeviceThreaded | kGfxDeviceUseRealDevice},
        {0, 11, 8, true, kGfxDeviceThreaded | kGfxDeviceUseRealDevice},
        {3, 11, 8, true, kGfxDeviceThreaded | kGfxDeviceUseRealDevice},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.flags, ComputeGfxDeviceCreationFlags(c.forced, c.renderer, c.processors, c.human, 0))
            << "forced " << c.forced << " renderer " << c.renderer << " processors " << c.processors;
    for (int r : {0, 1, 2, 6, 12, 13, 14, 18, 20})
        EXPECT_TRUE(RendererAllowsThreading(r)) << r;
    for (int r : {4, 8, 11, 16, 17, 21, -1, 40})
        EXPECT_FALSE(RendererAllowsThreading(r)) << r;
}

TEST(ThreadedDeviceSelection, RendererWithoutRealDevice)
{
    SetGLESGfxDeviceFactory(nullptr);
    struct Case
    {
        int flags;
        bool made;
        GfxThreadingMode mode;
        const char* line;
    } cases[] = {
        {kGfxDeviceThreaded, false, kGfxThreadingModeDirect, "GfxDevice: creating device client; threaded=1"},
        {0, false, kGfxThreadingModeDirect, "GfxDevice: creating device client; threaded=0"},
        {kGfxDeviceClientOnly, true, kGfxThreadingModeNonThreaded, "GfxDevice: creating device client; threaded=0"},
        {kGfxDeviceClientOnly | kGfxDeviceThreaded, true, kGfxThreadingModeThreaded, "threaded=1"},
        {kGfxDeviceUseRealDevice, false, kGfxThreadingModeDirect, nullptr},
    };
    for (const Case& c : cases)
    {
        SetGfxThreadingMode(kGfxThreadingModeDirect);
        ScopedLogCapture capture;
        std::unique_ptr<GfxDevice> device(CreateClientGfxDevice(GfxDeviceRenderer(0), c.flags));
        EXPECT_EQ(c.made, device != nullptr) << c.flags;
        EXPECT_EQ(c.mode, GetGfxThreadingMode()) << c.flags;
        if (c.line)
            EXPECT_TRUE(HasLine(capture.GetLines(), c.line)) << c.flags;
        else
            EXPECT_TRUE(capture.GetLines().empty()) << c.flags;
        if (device)
        {
            EXPECT_EQ(0, device->GetDeviceLevel());
            EXPECT_TRUE(device->IsValidState());
            EXPECT_EQ(GfxDeviceRenderer(0), device->GetRenderer()) << c.flags;
            EXPECT_EQ(1, device->GetMaxBufferedFrames()) << c.flags;
        }
    }
    SetGfxThreadingMode(kGfxThreadingModeDirect);
}

TEST(ThreadedDeviceSelection, InitialisationAlwaysCreatesTheDirectDevice)
{
    LoggingDeviceFactory factory;
    SetSelectedGraphicsAPIProvider([] { return 3; });
    g_ForcedGfxThreadingMode = kGfxThreadingModeThreaded;
    GfxDevice* device = InitializeGfxDevice(0);
    ASSERT_NE(nullptr, device);
    EXPECT_EQ(kGfxThreadingModeDirect, g_ForcedGfxThreadingMode);
    EXPECT_EQ(kGfxThreadingModeDirect, GetGfxThreadingMode());
    EXPECT_EQ(nullptr, dynamic_cast<GfxDeviceClient*>(device));
    SetGfxDevice(nullptr);
    delete device;
    SetSelectedGraphicsAPIProvider(nullptr);
    g_ForcedGfxThreadingMode = -1;
}

TEST(ThreadedDeviceSelection, ReleasingAnUnreservedDeviceChangesNothing)
{
    GfxDevice* reserved = reinterpret_cast<GfxDevice*>(0x1000);
    GfxDeviceThreadedClientManager::m_ReservedDevices = {reserved};
    std::thread other([] { ReleaseClientDevice(reinterpret_cast<GfxDevice*>(0x2000)); });
    other.join();
    EXPECT_EQ(1u, GfxDeviceThreadedClientManager::m_ReservedDevices.size());
    EXPECT_TRUE(GfxDeviceThreadedClientManager::m_ReleasedDevices.empty());
    ReleaseClientDevice(reserved);  // the main thread never releases
    EXPECT_EQ(1u, GfxDeviceThreadedClientManager::m_ReservedDevices.size());
    std::thread worker([=] { ReleaseClientDevice(reserved); });
    worker.join();
    EXPECT_TRUE(GfxDeviceThreadedClientManager::m_ReservedDevices.empty());
    ASSERT_EQ(1u, GfxDeviceThreadedClientManager::m_ReleasedDevices.size());
    GfxDeviceThreadedClientManager::m_ReleasedDevices.clear();
}

// Geometry jobs scheduled through the client write into the real buffers, and putting the
// client's fence ends their writes at once (not only at the end of the frame).
namespace
{
struct FillJob
{
    GeometryJobData data;
    uint8_t fill;
};
void RunFillJob(void* p)
{
    FillJob* job = static_cast<FillJob*>(p);
    if (job->data.outputVertices)
        std::memset(job->data.outputVertices, job->fill, job->data.vertexAmount);
}
}

TEST(ThreadedGeometryJobs, FenceOfTheClientEndsTheJobsWrites)
{
    CreateJobQueue("Derud Job System", "Worker Thread", 2);
    LoggingDeviceFactory factory;
    for (int flags : {int(kGfxDeviceThreaded), int(kGfxDeviceWorkerNoThread)})
    {
        std::unique_ptr<GfxDeviceClient> client(static_cast<GfxDeviceClient*>(CreateClientGfxDevice(kGfxRendererOpenGLES3x, flags)));
        ASSERT_NE(nullptr, client);
        SetGfxDevice(client.get());
        LoggingDevice& real = static_cast<LoggingDevice&>(*client->GetRealDevice());
        GfxBuffer* vb = client->CreateVertexBuffer();
        client->UpdateBuffer(vb, kGfxBufferModeDynamic, kGfxBufferLabelDefault, 32, nullptr, 0);
        FillJob job{{}, 0x5A};
        GeometryJobInstruction in;
        in.fence = client->CreateGeometryJobFence();
        in.data = &job.data;
        in.vertexBuffer = vb;
        in.vertexSize = 32;
        client->ScheduleGeometryJobsInternal(&RunFillJob, &in, 1);
        client->PutGeometryJobFence(in.fence);
        client->FinishRendering();
        EXPECT_EQ(1u, real.CountCalls("EndBufferWrite")) << flags;
        const uint8_t* contents = NullGfxDevice::GetBufferContents(static_cast<ThreadedBuffer*>(vb)->realBuffer);
        EXPECT_EQ(0x5A, contents[0]) << flags;
        EXPECT_EQ(0x5A, contents[31]) << flags;
        client->PutGeometryJobFence(in.fence);  // a second put changes nothing
        client->FinishRendering();
        EXPECT_EQ(1u, real.CountCalls("EndBufferWrite")) << flags;
        client->DeleteBuffer(vb);
        SetGfxDevice(nullptr);
        client.reset();
        SetGfxThreadingMode(kGfxThreadingModeDirect);
    }
    DestroyJobQueue();
}
