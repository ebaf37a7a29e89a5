/*
 * Checks that a client device, which hands calls on to a real device behind it, produces the same
 * call log there as the device driven directly. One script, `RunScript`, issues the calls through
 * the plain `GfxDevice` interface; `RunOn` picks the road to the device, brackets the script with
 * object creation and destruction, and returns the strings logged by the `LoggingDevice` at the
 * far end. The parameterised test compares each client road with the direct log for several upload
 * sizes. The display list test records the script once, replays it and compares that with three
 * direct runs. Every log is cleared before the objects are made and read after `FinishRendering`,
 * so device start-up stays out and queued work is in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "Runtime/GfxDevice/threaded/Tests/ThreadedTestDevice.h"
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Logging/ScopedLogCapture.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

namespace
{
// Deterministic test data, so two roads upload identical bytes. Since 7 * 256 wraps to 0 in a
// byte, `i * 7` alone would repeat every 256 bytes; adding `i >> 8` shifts each block by one, so
// data taken from the wrong block shows. With seed 3, byte 0 is 3, byte 1 is 10 and byte 256 is 4.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
    return v;
}

// Different x values make the matrices distinguishable from each other, so a swapped or stale
// matrix differs. Element 12 starts the fourth column in column-major storage.
Matrix4x4f Translation(float x)
{
    Matrix4x4f m;
    m.SetIdentity();
    m.m_Data[12] = x;
    return m;
}

// The objects the script draws with; made and destroyed outside recordings.
struct ScriptObjects
{
    GfxBuffer* vb = nullptr;
    GfxBuffer* ib = nullptr;
    VertexDeclaration* decl = nullptr;
    RenderSurfaceHandle color, depth;
    ComputeProgramHandle program;
    ComputeShaderKernel kernel;
    std::vector<ComputeShaderCB> constantBufferInfo;
    std::vector<ComputeShaderParam> looseValues;
    // Not constant over a run: `UpdateComputeConstantBuffers` can replace a handle in this array,
    // which is why the script takes the struct by non-const reference and destruction uses
    // whatever handles are here by then.
    ComputeConstantBufferHandle constantBuffers[2];
};

// The program's code is `codeBytes` long (streamed past half the small ring).
ScriptObjects CreateObjects(GfxDevice& dev, size_t codeBytes)
{
    ScriptObjects o;
    // The recording test passes 0, so the floor of 64 keeps the program's code from being empty.
    const std::vector<uint8_t> code = Bytes(std::max<size_t>(codeBytes, 64), 17);
    // Created before the constant buffers, and the order matters: the main test looks for literal
    // log strings which call the program #1 and the buffers #2 and #3.
    o.program = dev.CreateComputeProgram(code.data(), code.size());
    EXPECT_TRUE(o.program.IsValid());
    dev.ResolveComputeProgramResources(o.program, o.kernel, o.constantBufferInfo, o.looseValues, false);
    // `RunScript` indexes `looseValues[0]` without a check, so the reflection must yield a value.
    // These are EXPECTs because gtest's fatal ASSERT macros only work in functions returning void.
    EXPECT_EQ(1u, o.looseValues.size());
    EXPECT_EQ(1u, o.kernel.cbs.size());
    const uint32_t sizes[2] = {16, 32};
    dev.CreateComputeConstantBuffers(2, sizes, o.constantBuffers);
    o.vb = dev.CreateVertexBuffer();
    o.ib = dev.CreateIndexBuffer();
    o.decl = dev.GetVertexDeclaration(VertexChannelsInfo());
    o.color = dev.CreateRenderColorSurface(TextureID(30), 16, 16, 1, 1, kTexDim2D, kRTFormatARGB32, 0);
    o.depth = dev.CreateRenderDepthSurface(TextureID(31), 16, 16, 1, kTexDim2D, kDepthFormat24, 0);
    return o;
}

// Runs before the log is read, so the destruction calls are compared as well; keep the order the
// same for every road, which sharing this function does.
void DestroyObjects(GfxDevice& dev, ScriptObjects& o)
{
    dev.DestroyRenderSurface(o.color);
    dev.DestroyRenderSurface(o.depth);
    dev.DeleteBuffer(o.vb);
    dev.DeleteBuffer(o.ib);
    dev.DestroyComputeConstantBuffers(2, o.constantBuffers);
    dev.DestroyComputeProgram(o.program);
}

// One frame of everything a renderer asks of the device. `replayable` leaves out what a display
// list cannot hold (uploads, names, calls with results), so the same sequence serves recordings.
void RunScript(GfxDevice& dev, ScriptObjects& o, bool replayable, size_t bigUpload)
{
    static const std::vector<uint8_t> pixels = Bytes(64 * 4, 3);
    static const std::vector<uint8_t> vertices = Bytes(4 * 24, 9);
    // Unlike the two static arrays, this one is freed when the script returns, so a device that
    // plays the calls later must have taken the bytes by then. It is empty for recordings, whose
    // branches never read it.
    const std::vector<uint8_t> big = Bytes(bigUpload, 5);

    dev.BeginFrame();
    GfxBlendState blend;
    blend.srcBlend = kBlendSrcAlpha;
    blend.dstBlend = kBlendOneMinusSrcAlpha;
    dev.SetBlendState(dev.CreateBlendState(blend));
    GfxDepthState depth;
    depth.depthFunc = kFuncLess;
    dev.SetDepthState(dev.CreateDepthState(depth));
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    dev.SetStencilState(dev.CreateStencilState(stencil), 3);
    GfxRasterState raster;
    raster.cullMode = kCullFront;
    raster.slopeScaledDepthBias = 1.5f;
    dev.SetRasterState(dev.CreateRasterState(raster));
    dev.SetWorldMatrix(Translation(1));
    dev.SetViewMatrix(Translation(2));
    dev.SetProjectionMatrix(Translation(3));
    dev.SetViewport(RectInt(1, 2, 30, 40));
    dev.SetScissorRect(RectInt(3, 4, 10, 11));
    dev.DisableScissor();
    dev.SetSRGBWrite(true);
    dev.SetWireframe(false);
    dev.SetUserBackfaceMode(true);
    dev.SetForceCullMode(kCullOff);
    dev.SetBackfaceMode(true);
    dev.SetInvertProjectionMatrix(true);
    GfxTextureParam textures[2];
    textures[0].texture = TextureID(21);
    textures[1].textureUnit = 1;
    textures[1].texture = TextureID(22);
    dev.SetTextures(kShaderFragment, 2, textures);
    // A count of zero with a null array is a legal call here and has to cross to the device like
    // the others.
    dev.SetTextures(kShaderVertex, 0, nullptr);
    dev.SetTextureParams(TextureID(21), kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 2, 0.5f, true, kTexColorSpaceSRGB);
    dev.Clear(kGfxClearAll, ColorRGBAf(0.25f, 0.5f, 0.75f, 1), 1.0f, 7);

    if (!replayable)
    {
        dev.UploadTexture2D(TextureID(21), kTexDim2D, pixels.data(), int(pixels.size()), 8, 8, kTexFormatRGBA32, 1, 0, 0,
                            kTexColorSpaceLinear);
        dev.UploadTexture2D(TextureID(22), kTexDim2D, pixels.data(), int(pixels.size()), 8, 8, kTexFormatRGBA32, 1, 1, 0,
                            kTexColorSpaceLinear);
        // One row is 64 pixels of 4 bytes, 256 bytes, so the height follows from the size: 8192
        // bytes give 32 rows, 8448 give 33 and 65536 give 256. Sizes should stay multiples of 256
        // to fill whole rows.
        dev.UploadTexture2D(TextureID(23), kTexDim2D, big.data(), int(big.size()), 64, int(big.size() / 256),
                            kTexFormatRGBA32, 1, 0, 0, kTexColorSpaceLinear);
        dev.UploadTextureSubData2D(TextureID(21), pixels.data(), 16, 0, 1, 1, 2, 2, kTexFormatRGBA32, kTexColorSpaceLinear);
        dev.UploadTextureCube(TextureID(24), pixels.data(), int(pixels.size()), 32, 2, kTexFormatRGBA32, 1, 0,
                              kTexColorSpaceLinear);
        dev.UploadTexture3D(TextureID(25), pixels.data(), 32, 2, 2, 2, kTexFormatRGBA32, 1, 0);
        const GfxDevice::SparseTextureInfo tiles =
            dev.CreateSparseTexture(TextureID(26), 256, 256, kTexFormatRGBA32, 1, kTexColorSpaceLinear);
        // The answer comes from the real device, so this also checks that a call with a result
        // brings it back to the caller.
        EXPECT_EQ(128, tiles.tileWidth);
        dev.UploadSparseTextureTile(TextureID(26), 0, 1, 0, pixels.data(), 64, 16);
        dev.UploadSparseTextureTile(TextureID(26), 1, 1, 0, nullptr, 0, 0);
        dev.SetTextureName(TextureID(21), "");
    }

    GfxBuffer* vb = o.vb;
    GfxBuffer* ib = o.ib;
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    dev.UpdateBuffer(vb, kGfxBufferModeDynamic, kGfxBufferLabelDefault, vertices.size(), vertices.data(), 0);
    // Null data only sizes the buffer; the indices arrive through the mapped write just below, so
    // both ways of filling a buffer are exercised.
    dev.UpdateBuffer(ib, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indices), nullptr, 0);
    if (uint8_t* w = static_cast<uint8_t*>(dev.BeginBufferWrite(ib, 0, sizeof(indices))))
    {
        std::memcpy(w, indices, sizeof(indices));
        dev.EndBufferWrite(ib, sizeof(indices));
    }
    VertexDeclaration* decl = o.decl;
    VertexStreamSource stream{vb, 24};
    DrawBuffersRange ranges[2];
    ranges[0].indexCount = 6;
    ranges[0].vertexCount = 4;
    ranges[1].topology = kPrimitiveLines;
    ranges[1].indexCount = 2;
    // A byte offset, not an index count: with 16-bit indices, 4 means the line starts at the third
    // index.
    ranges[1].firstIndexByte = 4;
    ranges[1].vertexCount = 2;
    ChannelAssigns assigns;
    dev.DrawBuffers(ib, &stream, 1, ranges, 2, decl, assigns);
    // The empty draw: no index buffer, no streams and no ranges, just the declaration and the
    // assigns.
    dev.DrawBuffers(nullptr, nullptr, 0, nullptr, 0, decl, assigns);

    // Two small meshes batched into one chunk of the dynamic VBO: the second from its third
    // vertex on, each vertex a colour word before its position.
    {
        struct ColoredVertex
        {
            uint32_t color;
            float position[3];
        };
        static const ColoredVertex mesh[6] = {{0xFF0000FF, {0, 0, 0}},  {0xFF00FF00, {1, 0, 0}}, {0xFFFF0000, {0, 1, 0}},
                                              {0xFFFFFFFF, {1, 1, 0}},  {0x80808080, {2, 1, 0}}, {0x40404040, {2, 2, 0}}};
        // `laterQuad` is `quad` with 2 added to every index, because its mesh starts at vertex 2.
        // Relative to that first vertex both describe the same two triangles.
        static const uint16_t quad[6] = {0, 1, 2, 2, 1, 3}, laterQuad[6] = {2, 3, 4, 4, 3, 5};
        DynamicBatchVertexSource source;
        source.data = reinterpret_cast<const uint8_t*>(&mesh[0].position);
        source.stride = sizeof(ColoredVertex);
        // Counted from `position`, which sits 4 bytes into the struct, so -4 reaches the colour
        // word at offset 0. The 4 copied bytes and the 12 of the position make the 16-byte stride
        // passed to `BeginDynamicBatching`.
        source.copyOffset = -4;
        source.copyBytes = 4;
        // The totals must cover both meshes: 4 + 4 vertices and 6 + 6 indices. The main test looks
        // for these as "ReleaseChunk 8 12 ", so changing a mesh means changing that string too.
        dev.BeginDynamicBatching(assigns, 5, 16, decl, 8, 12, kPrimitiveTriangles);
        dev.DynamicBatchMesh(Translation(1), source, 0, 4, quad, 6, 0);
        dev.DynamicBatchMesh(Translation(2), source, 2, 4, laterQuad, 6, 0);
        dev.EndDynamicBatching(kTransformTypeNoScale);
    }

    RenderSurfaceHandle color = o.color;
    RenderSurfaceHandle depthRS = o.depth;
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.depth = depthRS;
    setup.colorCount = 1;
    dev.SetRenderTargets(setup);
    dev.Clear(kGfxClearColor, ColorRGBAf(1, 0, 0, 1), 1.0f, 0);
    dev.DiscardContents(color);
    dev.ResolveColorSurface(color, color);
    dev.SetSurfaceFlags(color, 4, 0);
    // `color[0]` is left at its default, so this setup names none of the script's surfaces and
    // moves rendering off them again.
    GfxRenderTargetSetup back;
    back.colorCount = 1;
    dev.SetRenderTargets(back);

    DynamicVBO& vbo = dev.GetDynamicVBO();
    DynamicVBOChunkHandle chunk;
    if (vbo.GetChunk(24, 4, 6, kPrimitiveTriangles, &chunk))
    {
        // The chunk's memory is written between `GetChunk` and `ReleaseChunk`, and drawn only
        // after the release, which states how many vertices and indices were really used.
        std::memcpy(chunk.vbPtr, vertices.data(), 4 * 24);
        std::memcpy(chunk.ibPtr, indices, sizeof(indices));
        vbo.ReleaseChunk(chunk, 4, 6);
        vbo.DrawChunk(chunk, assigns, 3, decl);
        DynamicVBO::DrawParams params;
        params.stride = 24;
        params.vertexCount = 3;
        params.indexCount = 3;
        // Draws the same released chunk a second time, now with explicit parameters that take 3 of
        // its 4 vertices and 3 of its 6 indices.
        vbo.DrawChunk(chunk, assigns, 3, decl, &params);
    }
    DynamicVBOChunkHandle vertexOnly;
    if (vbo.GetChunk(24, 3, 0, kPrimitivePoints, &vertexOnly))
    {
        // Skips the first vertex and copies the other three, ending exactly at the 96th and last
        // byte of `vertices`. No index pointer is touched, since the chunk was requested with zero
        // indices.
        std::memcpy(vertexOnly.vbPtr, vertices.data() + 24, 3 * 24);
        vbo.ReleaseChunk(vertexOnly, 3, 0);
        vbo.DrawChunk(vertexOnly, assigns, 1, decl);
    }

    dev.ImmediateBegin(kPrimitiveTriangles, nullptr);
    dev.ImmediateColor(1, 0.5f, 0.25f, 1);
    dev.ImmediateTexCoord(1, 0.5f, 0.5f, 0);
    dev.ImmediateVertex(0, 0, 0);
    dev.ImmediateVertex(1, 0, 0);
    dev.ImmediateVertex(0, 1, 0);
    dev.ImmediateEnd();
    // A begin and end pair with no vertices between them, the empty case of immediate mode, this
    // time with channel assigns instead of null.
    dev.ImmediateBegin(kPrimitiveLines, &assigns);
    dev.ImmediateEnd();

    if (!replayable)
    {
        uint8_t readback[4 * 4 * 4] = {};
        ImageReference image(4, 4, 16, kTexFormatRGBA32, readback);
        EXPECT_TRUE(dev.ReadbackImage(image, 0, 0, 4, 4, 0, 0));
        // An 8 by 8 request exceeds the 4 by 4 image, so the refusal must reach the caller just as
        // the success above does.
        EXPECT_FALSE(dev.ReadbackImage(image, 0, 0, 8, 8, 0, 0));
        EXPECT_TRUE(dev.CaptureScreenshot(0, 0, 2, 2, readback));
        const uint32_t fence = dev.InsertCPUFence();
        dev.WaitOnCPUFence(fence);
    }

    // Shader values as a copied sheet and a shared one; compute bindings, values and dispatches.
    {
        static DuvoraDod::FastPropertyName tint, level;
        tint.Init("_ThreadedLogTint");
        level.Init("_ThreadedLogLevel");
        ShaderPropertySheet sheet(kMemTempAlloc);
        sheet.SetVector(tint, Vector4f(0.5f, 0.25f, 1, 1), true);
        sheet.SetFloat(level, 3, false);
        dev.SetShaderPropertiesCopied(&sheet);
        sheet.SetFloat(level, 4, false);  // a copied sheet took its values at the call
        // A shared sheet is referenced until the worker (or a list) is done with it: one that
        // outlives every road, never changed.
        static ShaderPropertySheet* shared = [] {
            ShaderPropertySheet* s = new ShaderPropertySheet(kMemTempAlloc);
            // `level` has static storage, so the lambda can use it without a capture, and it was
            // initialised a few lines earlier, before this first and only run.
            s->SetFloat(level, 5, false);
            return s;
        }();
        dev.SetShaderPropertiesShared(shared);
        // Ends with no sheet at all, so the null case is passed through too.
        dev.SetShaderPropertiesCopied(nullptr);
    }
    {
        const ComputeBufferID buffers[2] = {ComputeBufferID(71), ComputeBufferID(72)};
        if (!replayable)
        {
            const std::vector<uint8_t> data = Bytes(96, 11);
            dev.SetComputeBufferData(buffers[0], data.data(), data.size());
            dev.SetComputeBufferData(buffers[1], big.data(), big.size());
            // The device writes byte i of buffer 72 as 72 + i: the caller's memory gets them.
            std::vector<uint8_t> back(24, 0);
            dev.GetComputeBufferData(buffers[1], back.data(), back.size());
            for (size_t i = 0; i < back.size(); ++i)
                EXPECT_EQ(uint8_t(72 + i), back[i]) << i;
        }
        const TextureID textures[2] = {TextureID(21), TextureID(22)};
        const TextureDimension dims[2] = {kTexDim2D, kTexDim3D};
        const int textureBindPoints[2] = {0, 3};
        const unsigned samplers[1] = {0x00020001u};
        const int inBindPoints[1] = {4};
        const ComputeBufferCounter counters[1] = {ComputeBufferCounter{5, 12}};
        // The output arrays run in parallel. Slot 0 is buffer 72 at bind point 1 with an empty
        // texture; slot 1 is texture 23 at bind point 2, with an empty buffer and the texture bit
        // set in its bind point.
        const uint32_t outBindPoints[2] = {1, 2 | kComputeOutputIsTextureBit};
        const ComputeBufferID outBuffers[2] = {buffers[1], ComputeBufferID()};
        const TextureID outTextures[2] = {TextureID(), TextureID(23)};
        dev.UpdateComputeResources(2, textures, dims, textureBindPoints, 1, samplers, 1, buffers, inBindPoints, counters, 2,
                                   outBuffers, outTextures, nullptr, outBindPoints, nullptr);
        // The values of the constant buffers, past half the small ring outside recordings. The
        // first update swaps the dirty buffer for a fresh one; the second names that one.
        const std::vector<uint8_t> constants = Bytes(replayable ? 48 : std::max<size_t>(big.size(), 48), 5);
        // The two ranges lie back to back: 16 bytes at 0, then 32 bytes at 16, ending at 48. That
        // is why `constants` is never shorter than 48 bytes.
        const uint32_t sizes[2] = {16, 32}, offsets[2] = {0, 16};
        const int bindPoints[2] = {-1, 1};
        dev.SetComputeProgram(o.program);
        // The mask 2u has only bit 1 set, so the second buffer is the dirty one. The next call has
        // a mask of 0 and no data, leaving just the bindings to send.
        dev.UpdateComputeConstantBuffers(2, o.constantBuffers, 2u, constants.size(), constants.data(), sizes, offsets, bindPoints);
        dev.UpdateComputeConstantBuffers(2, o.constantBuffers, 0u, 0, nullptr, sizes, offsets, bindPoints);
        const float values[2] = {2, 3};
        dev.SetComputeUniform(o.program, o.looseValues[0], sizeof(values), values);
        dev.DispatchComputeProgram(o.program, 2, 3, 4);
        dev.SetRandomWriteTargetBuffer(1, buffers[1]);
        dev.CopyComputeBufferCount(buffers[1], buffers[0], 8);
        dev.DrawNullGeometryIndirect(kPrimitiveLines, buffers[0], 16);
        dev.ClearRandomWriteTargets();
        dev.InsertCustomMarker(6);
    }

    dev.EndFrame();
    dev.PresentFrame();
    // A second frame with nothing in it, so frame boundaries are compared even without work
    // between them.
    dev.BeginFrame();
    dev.EndFrame();
    dev.PresentFrame(&assigns);

    if (!replayable)
    {
        dev.DeleteTexture(TextureID(23));
        // Skinning: the bone matrices went with the call, what the caller writes afterwards is
        // not skinned with.
        GPUSkinPoseBuffer* pose = dev.CreateGPUSkinPoseBuffer();
        Matrix4x4f bones[3] = {Translation(1), Translation(2), Translation(3)};
        dev.UpdateSkinPoseBuffer(pose, bones, 3);
        bones[1] = Translation(9);
        dev.SkinOnGPU(VertexStreamSource{o.vb, 24}, o.ib, pose, o.vb, 4, 2, 1, true);
        dev.DeleteGPUSkinPoseBuffer(pose);
    }
}

// How the script reaches the device.
enum class Road { Direct, Threaded, WorkerWithoutThread, ThreadedSmallRing };

struct RoadCase
{
    Road road;
    const char* name;
};

// Also sets the upload sizes of the main test: half is 8192 bytes, and the largest upload, 65536
// bytes, is four times the whole ring.
constexpr size_t kSmallRing = 16 * 1024;

// Returns the real device's log for `runs` passes of the script over one set of objects.
// `bigUpload` sizes both the large uploads and the compute program's code. An empty result means
// the client could not be created.
std::vector<std::string> RunOn(Road road, bool replayable, size_t bigUpload, int runs = 1)
{
    // Must be in place before the client is created, because the cast of the real device to
    // `LoggingDevice` below depends on it. Declared first, it also outlives the client.
    LoggingDeviceFactory factory;
    if (road == Road::Direct)
    {
        LoggingDevice device;
        SetGfxDevice(&device);
        device.ClearCalls();
        ScriptObjects o = CreateObjects(device, bigUpload);
        for (int i = 0; i < runs; ++i)
            RunScript(device, o, replayable, bigUpload);
        DestroyObjects(device, o);
        device.FinishRendering();
        SetGfxDevice(nullptr);
        return device.CallLog();
    }
    // The size is set only around the creation and put back to 0 at once, so a client made later
    // does not inherit the small ring.
    GfxDeviceClient::SetQueueSizeForTests(road == Road::ThreadedSmallRing ? kSmallRing : 0);
    const int flags = road == Road::WorkerWithoutThread ? kGfxDeviceWorkerNoThread : kGfxDeviceThreaded;
    std::unique_ptr<GfxDevice> client(CreateClientGfxDevice(kGfxRendererOpenGLES3x, flags));
    GfxDeviceClient::SetQueueSizeForTests(0);
    EXPECT_NE(nullptr, client);
    if (!client)
        return {};
    SetGfxDevice(client.get());
    GfxDeviceClient& c = static_cast<GfxDeviceClient&>(*client);
    LoggingDevice& real = static_cast<LoggingDevice&>(*c.GetRealDevice());
    // Commands queued during creation have to be finished before the log is cleared; otherwise
    // they could land in it afterwards and differ from the direct run.
    client->FinishRendering();
    real.ClearCalls();
    ScriptObjects o = CreateObjects(*client, bigUpload);
    for (int i = 0; i < runs; ++i)
        RunScript(*client, o, replayable, bigUpload);
    DestroyObjects(*client, o);
    client->FinishRendering();
    // Copied after the queue has drained and before `client.reset()`, since `real` is reached
    // through the client and must not be used once that is gone.
    std::vector<std::string> log = real.CallLog();
    SetGfxDevice(nullptr);
    client.reset();
    // Puts the global threading mode back to direct, so the next run or test does not start with
    // this road's mode.
    SetGfxThreadingMode(kGfxThreadingModeDirect);
    return log;
}
}

class ThreadedDeviceLog : public ::testing::TestWithParam<RoadCase>
{
};

TEST_P(ThreadedDeviceLog, SameRealCallsAsTheDirectDevice)
{
    // Half the small ring exactly goes inline; the variants below move one byte more.
    for (size_t big : {size_t(kSmallRing / 2), size_t(kSmallRing / 2 + 256), size_t(64 * 1024)})
    {
        // The reference is made anew for each size, because the upload and constant data in the
        // log depend on it.
        const std::vector<std::string> direct = RunOn(Road::Direct, false, big);
        const std::vector<std::string> other = RunOn(GetParam().road, false, big);
        // Two empty logs would compare equal, so this and the searches below make sure that the
        // comparison has something to compare.
        ASSERT_FALSE(direct.empty());
        // The script reaches the device whole: its batch, its compute dispatch, its marker.
        for (const char* call : {"DispatchComputeProgram #1 2 3 4", "InsertCustomMarker 6"})
            EXPECT_NE(direct.end(), std::find(direct.begin(), direct.end(), call)) << call;
        EXPECT_NE(direct.end(), std::find_if(direct.begin(), direct.end(), [](const std::string& c) {
                      // `rfind` with position 0 can only match at the start, which makes this a
                      // prefix test; whatever follows the two counts is left to the full
                      // comparison.
                      return c.rfind("ReleaseChunk 8 12 ", 0) == 0;
                  }));
        // Program #1, constant buffers #2 and #3; the first update swapped #3 for #4.
        EXPECT_NE(direct.end(),
                  std::find(direct.begin(), direct.end(), "UpdateComputeConstantBuffers 2 0 0 0 [#2 16 0 -1] [#4 32 16 1]"));
        EXPECT_EQ(direct, other) << GetParam().name << " upload of " << big;
    }
}

// `Road::Direct` is absent from the values because it is the reference that the others are
// compared with.
INSTANTIATE_TEST_SUITE_P(Roads, ThreadedDeviceLog,
                         ::testing::Values(RoadCase{Road::Threaded, "threaded"},
                                           RoadCase{Road::WorkerWithoutThread, "worker without thread"},
                                           RoadCase{Road::ThreadedSmallRing, "threaded, small ring"}),
                         [](const ::testing::TestParamInfo<RoadCase>& info) {
                             // gtest accepts only letters, digits and underscores in these names,
                             // and they must be unique. "threaded, small ring" becomes
                             // "threaded__small_ring", with one underscore for the comma and one
                             // for the space.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

// A display list made of the script plays the same calls: once when recording ends, then once
// for every call.
TEST(ThreadedDisplayListLog, RecordedScriptPlaysTheSameCalls)
{
    // Three runs match one playback at the end of recording plus the two `Call`s below. Adding or
    // removing a `Call` means changing this count.
    const std::vector<std::string> direct = RunOn(Road::Direct, true, 0, 3);
    for (int flags : {int(kGfxDeviceThreaded), int(kGfxDeviceWorkerNoThread)})
    {
        LoggingDeviceFactory factory;
        for (size_t ring : {size_t(0), kSmallRing})
        {
            GfxDeviceClient::SetQueueSizeForTests(ring);
            std::unique_ptr<GfxDevice> client(CreateClientGfxDevice(kGfxRendererOpenGLES3x, flags));
            GfxDeviceClient::SetQueueSizeForTests(0);
            ASSERT_NE(nullptr, client);
            SetGfxDevice(client.get());
            GfxDeviceClient& c = static_cast<GfxDeviceClient&>(*client);
            LoggingDevice& real = static_cast<LoggingDevice&>(*c.GetRealDevice());
            client->FinishRendering();
            real.ClearCalls();
            ShaderPropertySheet sheet(kMemTempAlloc);
            // Made before `BeginRecording`, so creation is logged once, ahead of the playbacks, as
            // in the direct run, which also creates its objects once for all three passes.
            ScriptObjects o = CreateObjects(c, 0);
            c.BeginRecording();
            RunScript(c, o, true, 0);
            GfxDisplayList* list = nullptr;
            ASSERT_TRUE(c.EndRecording(&list, sheet));
            ASSERT_NE(nullptr, list);
            list->Call(sheet);
            list->Call(sheet);
            // Comes after the last `Call`, because the recorded commands use these objects, and it
            // matches the direct run, which destroys them after its third pass.
            DestroyObjects(c, o);
            client->FinishRendering();
            EXPECT_EQ(direct, real.CallLog()) << "flags " << flags << " ring " << ring;
            // Released only after `FinishRendering`, when no queued playback can still need the
            // list, and before the client that recorded it is destroyed.
            list->Release();
            SetGfxDevice(nullptr);
            client.reset();
            SetGfxThreadingMode(kGfxThreadingModeDirect);
        }
    }
}
