// The test plug-in (a shared library in C, loaded by path) against the OpenGL ES device on
// llvmpipe: it hears the device's events through IDerudGraphics, and its render event changes GL
// state behind the device's caches without spoiling the next draw.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "Runtime/GfxDevice/opengles/Tests/GoldenImage.h"
#include "Runtime/GfxDevice/opengles/Tests/HeadlessGLESDevice.h"
#include "Runtime/Graphics/Mesh/VertexChannelsInfo.h"
#include "Runtime/PluginInterface/PluginInterface.h"
#include "Runtime/PluginInterface/Plugins.h"

namespace
{
// One source for both stages, told apart by the VERTEX and FRAGMENT macros. The text begins right
// after the parenthesis because GLSL ES wants #version 300 es on the very first line.
const char* const kFlatProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 fragColor;
void main() { fragColor = vec4(0.2, 0.8, 0.3, 0.5); }
#endif
)";

// The plug-in's exports.
struct TestPlugin
{
    void* library = nullptr;
    void (*load)(IDerudInterfaces*) = nullptr;
    void (*unload)() = nullptr;
    DerudRenderingEvent (*getRenderEvent)() = nullptr;
    int (*deviceEvents)(int) = nullptr;
    int (*rendererAtInitialize)() = nullptr;
    int (*renderEvents)() = nullptr;
    int (*lastEventId)() = nullptr;

    // RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps the
    // plug-in's names out of global lookup. True only when all seven exports were found; with one
    // missing the library stays open until Close.
    bool Open()
    {
        library = dlopen(DERUD_TEST_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            return false;
        load = reinterpret_cast<void (*)(IDerudInterfaces*)>(dlsym(library, "DerudPluginLoad"));
        unload = reinterpret_cast<void (*)()>(dlsym(library, "DerudPluginUnload"));
        getRenderEvent = reinterpret_cast<DerudRenderingEvent (*)()>(dlsym(library, "TestPluginGetRenderEventFunc"));
        deviceEvents = reinterpret_cast<int (*)(int)>(dlsym(library, "TestPluginGetDeviceEventCount"));
        rendererAtInitialize = reinterpret_cast<int (*)()>(dlsym(library, "TestPluginGetRendererAtInitialize"));
        renderEvents = reinterpret_cast<int (*)()>(dlsym(library, "TestPluginGetRenderEventCount"));
        lastEventId = reinterpret_cast<int (*)()>(dlsym(library, "TestPluginGetLastEventId"));
        return load && unload && getRenderEvent && deviceEvents && rendererAtInitialize && renderEvents && lastEventId;
    }
    // Does nothing without a library, and a second call is harmless since the handle is nulled.
    // The function pointers keep their old values, so none may be called afterwards.
    void Close()
    {
        if (library != nullptr)
            dlclose(library);
        library = nullptr;
    }
};

class TestPluginGLESTest : public ::testing::Test, protected HeadlessGLESDevice
{
protected:
    void SetUp() override
    {
        ResetDerudInterfacesForTests();
        ASSERT_TRUE(plugin.Open()) << dlerror();
    }
    // The order matters. Buffers and program go back while the device still exists, Stop then
    // sends the shutdown event while the plug-in can still hear it, and unload takes its callback
    // out of the engine's list. Only then may the library be closed, or the list would point into
    // unloaded code. The null checks skip what was never made or what the test has already
    // released.
    void TearDown() override
    {
        if (device && vb)
            device->DeleteBuffer(vb);
        if (device && ib)
            device->DeleteBuffer(ib);
        if (device && program)
            device->DestroyGpuProgram(program);
        Stop();
        plugin.unload();
        plugin.Close();
        ResetDerudInterfacesForTests();
    }

    // A square of half the target's size in the middle, in the program's flat colour.
    void DrawSquare()
    {
        // Built on the first call only; the second draw reuses the same objects, so a difference
        // between the two can come only from device state.
        if (program == nullptr)
        {
            CreateGpuProgramOutput output;
            program = device->CreateGpuProgram(kShaderGpuProgramGLES3, kFlatProgram, output);
            ASSERT_TRUE(program != nullptr && program->IsSupported());
            // The output object ends with this block, so the parameters are taken over by the
            // fixture and the channel assignments copied.
            params.reset(output.TakeParams());
            channels = *output.GetChannelAssigns();
            // Corners at -0.5 and 0.5 span 1 of the 2 units of clip space, which is 32 of the
            // target's 64 pixels when view and projection leave them unchanged. The six indices
            // make two triangles that share the diagonal from corner 0 to corner 2.
            const float quad[12] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0, -0.5f, 0.5f, 0};
            const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
            vb = device->CreateVertexBuffer();
            device->UpdateBuffer(vb, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(quad), quad, 0);
            ib = device->CreateIndexBuffer();
            device->UpdateBuffer(ib, kGfxBufferModeImmutable, kGfxBufferLabelDefault, sizeof(indices), indices, 0);
            VertexChannelsInfo info;
            info.channels[kShaderChannelVertex] = ChannelInfo{0, 0, kChannelFormatFloat, 3};
            decl = device->GetVertexDeclaration(info);
        }
        // As a pass sets up: the default blend, no depth test, no culling.
        device->SetBlendState(device->CreateBlendState(GfxBlendState()));
        GfxDepthState noDepth;
        noDepth.depthFunc = kFuncDisabled;
        noDepth.depthWrite = 0;
        device->SetDepthState(device->CreateDepthState(noDepth));
        GfxRasterState noCull;
        noCull.cullMode = kCullOff;
        device->SetRasterState(device->CreateRasterState(noCull));
        device->SetWorldMatrixAndType(Matrix4x4f::identity, kTransformTypeNoScale);
        dynamic_array<uint8_t> buffer;
        params->PrepareValues(nullptr, nullptr, buffer, 0, nullptr, nullptr);
        // The arrays are indexed by shader type and start out null. Only the vertex slot is
        // filled, because the one program object was created from the source of both stages.
        GpuProgram* programs[kShaderTypeCount] = {};
        const GpuProgramParameters* stageParams[kShaderTypeCount] = {};
        const uint8_t* buffers[kShaderTypeCount] = {};
        programs[kShaderVertex] = program;
        stageParams[kShaderVertex] = params.get();
        buffers[kShaderVertex] = buffer.data();
        device->SetShadersThreadable(programs, stageParams, buffers);
        // The stride is 12 bytes, three floats per position; the 48 bytes of quad therefore hold
        // the 4 vertices given in the range.
        VertexStreamSource stream{vb, 12};
        DrawBuffersRange range;
        range.indexCount = 6;
        range.vertexCount = 4;
        device->DrawBuffers(ib, &stream, 1, &range, 1, decl, channels);
    }

    // Reads the whole 64 x 64 target at 4 bytes a pixel, 16384 bytes. The size has to match the
    // one passed to Start.
    golden::Image Capture()
    {
        golden::Image image;
        image.width = image.height = 64;
        image.rgba.resize(64 * 64 * 4);
        device->CaptureScreenshot(0, 0, 64, 64, image.rgba.data());
        return image;
    }

    TestPlugin plugin;
    GpuProgram* program = nullptr;
    std::unique_ptr<GpuProgramParameters> params;
    ChannelAssigns channels;
    // Plain handles, given back through the device. Null means there is nothing to release, which
    // TearDown relies on.
    GfxBuffer* vb = nullptr;
    GfxBuffer* ib = nullptr;
    VertexDeclaration* decl = nullptr;
};
}

TEST_F(TestPluginGLESTest, ThePluginHearsTheDevicesEventsAndItsRenderEventLeavesTheNextDrawRight)
{
    // The plug-in must be loaded before the device starts: registering a callback does not replay
    // earlier events, so a later load would miss initialise.
    plugin.load(GetDerudInterfaces());
    EXPECT_EQ(kDerudGfxRendererNull, GetRendererImpl()) << "before the device";
    EXPECT_EQ(0, plugin.deviceEvents(kDerudGfxDeviceEventInitialize));

    Start(kHostGraphicsAPIGLES3, 64, 64);
    // A failed ASSERT inside Start returns from Start alone, so the test has to stop itself before
    // it uses the device.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(1, plugin.deviceEvents(kDerudGfxDeviceEventInitialize));
    EXPECT_EQ(kDerudGfxRendererOpenGLES3x, plugin.rendererAtInitialize()) << "asked from inside the initialise event";
    EXPECT_EQ(kDerudGfxRendererOpenGLES3x, GetRendererImpl());

    device->BeginFrame();
    device->Clear(kGfxClearAll, ColorRGBAf(0.1f, 0.1f, 0.4f, 1.0f), 1.0f, 0);
    DrawSquare();  // the engine's state is set once before the plug-in runs
    // Runs between two equal draws. The second DrawSquare asks for the same state as the first, so
    // a device that still believed its cached state would skip those calls and draw with what the
    // plug-in left behind. The id 42 comes back through lastEventId, which shows that it is passed
    // on unchanged.
    device->InsertCustomMarkerCallback(plugin.getRenderEvent(), 42);
    EXPECT_EQ(1, plugin.renderEvents());
    EXPECT_EQ(42, plugin.lastEventId());
    // The plug-in left scissor, colour mask, blending, depth, culling, program and texture unit
    // changed: the same square again must come out as before (and the plug-in's own square stays).
    DrawSquare();
    device->EndFrame();
    EXPECT_EQ("", golden::Compare(Capture(), std::string(DERUD_PLUGIN_GOLDEN_DIR) + "/plugin-render-event.png"));

    // Nothing before Stop may send the shutdown event; the count becomes 1 only after it.
    EXPECT_EQ(0, plugin.deviceEvents(kDerudGfxDeviceEventShutdown));
    // Released by hand because Stop comes inside the test; the pointers are then nulled so that
    // TearDown does not release them a second time.
    device->DeleteBuffer(vb);
    device->DeleteBuffer(ib);
    device->DestroyGpuProgram(program);
    vb = ib = nullptr;
    program = nullptr;
    Stop();
    EXPECT_EQ(1, plugin.deviceEvents(kDerudGfxDeviceEventShutdown));
    // Still 1: stopping the device sends shutdown once and no further initialise.
    EXPECT_EQ(1, plugin.deviceEvents(kDerudGfxDeviceEventInitialize));
}
