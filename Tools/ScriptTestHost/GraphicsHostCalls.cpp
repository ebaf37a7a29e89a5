// Native bodies of DerudTesting.Engine's graphics services (Runner/EngineGraphics.cs): the
// OpenGL ES device on the player's headless context (EGL surfaceless, GLES 3.2 on llvmpipe),
// read-backs, the shell's screenshot step before a present, and the comparison of read-back pixels with reference PNGs beside the suite.
// Main thread only: GL is current there.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/Tests/GoldenImage.h"
#include "Runtime/Graphics/GraphicsHelper/GraphicsHelper.h"
#include "Runtime/Graphics/ScreenManagerHeadless.h"
#include "Runtime/Graphics/Screenshot/CaptureScreenshot.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Scripting/ICallString.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Tools/Player/PlayerGraphics.h"
#include "Tools/ScriptTestHost/GraphicsHostCalls.h"

namespace
{
bool gStarted = false;
int gWidth = 0, gHeight = 0;
std::string gGoldenFolder;

// The rows of `pixels` (Color32, bottom-up as GL and Texture2D give them) as a golden image;
// false when the array is shorter than width x height or the sizes are not positive.
bool ImageFromPixels(ScriptingArray* pixels, int width, int height, golden::Image& image)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
        return false;
    const uint64_t count = uint64_t(width) * uint64_t(height);
    if (scripting_array_length(pixels) < count)
        return false;
    image.width = width;
    image.height = height;
    const uint8_t* data = static_cast<const uint8_t*>(scripting_array_element_ptr(pixels, 0, sizeof(ColorRGBA32)));
    image.rgba.assign(data, data + count * 4);
    return true;
}

bool StartGraphics(int width, int height)
{
    if (gStarted)
        return width == gWidth && height == gHeight;
    if (width <= 0 || height <= 0)
        return false;
    gStarted = StartHeadlessGraphics(width, height);
    if (gStarted)
    {
        gWidth = width;
        gHeight = height;
        // The player makes the small built-in textures once its engine graphics are up; this
        // host starts only the device, so without this step every draw that falls back on
        // the white texture (a sprite-less image, a caret) samples no texture and comes out black.
        builtintex::GenerateBuiltinTextures();
        const std::string error = script_test_host::UseContentClearShader();
        if (!error.empty())
            ErrorString("the clear shader could not be built: " + error);
    }
    return gStarted;
}

bool GraphicsStarted()
{
    return gStarted;
}

void ClearBackBuffer(float r, float g, float b, float a)
{
    if (!gStarted)
        return;
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(RectInt(0, 0, gWidth, gHeight));
    device.Clear(kGfxClearAll, ColorRGBAf(r, g, b, a), 1.0f, 0);
}

// The back buffer's block into `pixels` (Color32, rows bottom-up); false without a device, for a
// block outside the buffer or an array shorter than it (nothing written then).
bool ReadBackBuffer(int x, int y, int width, int height, ScriptingArray* pixels)
{
    if (!gStarted || pixels == nullptr || x < 0 || y < 0 || width <= 0 || height <= 0 || x > gWidth - width ||
        y > gHeight - height)
        return false;
    if (scripting_array_length(pixels) < uint64_t(width) * uint64_t(height))
        return false;
    uint8_t* data = static_cast<uint8_t*>(scripting_array_element_ptr(pixels, 0, sizeof(ColorRGBA32)));
    return ReadBackBufferPixels(x, y, width, height, data);
}

// Whether the colour or depth surface of the back buffer was told its contents need not be kept
// since the last call; the surfaces load their contents again afterwards.
bool TakeBackBufferDiscard()
{
    if (!gStarted)
        return false;
    GfxDevice& device = GetGfxDevice();
    bool discarded = false;
    for (RenderSurfaceHandle surface : {device.GetBackBufferColorSurface(), device.GetBackBufferDepthSurface()})
        if (surface.IsValid() && surface.object->loadAction == kLoadActionDontCare)
        {
            discarded = true;
            surface.object->loadAction = kLoadActionLoad;
        }
    return discarded;
}

ScriptingString* CompareWithGolden(ScriptingArray* pixels, int width, int height, ICallString name, int tolerance)
{
    golden::Image image;
    if (!ImageFromPixels(pixels, width, height, image))
        return scripting_string_new("the pixel array is null or shorter than width x height");
    const std::string path = script_test_host::GoldenPath(name.AsUTF8());
    return scripting_string_new(golden::Compare(image, path, tolerance).c_str());
}

ScreenManager* BackBufferSizedScreen()
{
    ScreenManagerHeadless::Display display;
    display.width = gWidth;
    display.height = gHeight;
    // Released by ReleaseScreenManager through the engine's allocator.
    return DERUD_NEW(ScreenManagerHeadless, kMemManager)(display);
}

// What the shell does before it presents a frame: a queued screenshot is captured from the back
// buffer. Then waits for its file, which the test reads next. Without a screen yet, one of the
// back buffer's size is installed (the shell's screen always matches its surface), and the
// file system the writer writes through is started as the player starts it.
void PresentFrame()
{
    if (!gStarted)
        return;
    if (GetFileSystem() == nullptr)
        FileSystem::Start();
    if (GetScreenManagerPtr() == nullptr)
    {
        SetScreenManagerFactory(&BackBufferSizedScreen);
        InitScreenManager();
    }
    UpdateCaptureScreenshot();
    FinishAllCaptureScreenshot();
}

bool WritePixelsPNG(ScriptingArray* pixels, int width, int height, ICallString path)
{
    golden::Image image;
    return ImageFromPixels(pixels, width, height, image) && golden::WritePNG(path.AsUTF8(), image);
}

void RegisterGraphicsHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::StartGraphics", (const void*)&StartGraphics);
    scripting_add_internal_call("DerudTesting.Engine::GraphicsStarted", (const void*)&GraphicsStarted);
    scripting_add_internal_call("DerudTesting.Engine::ClearBackBuffer", (const void*)&ClearBackBuffer);
    scripting_add_internal_call("DerudTesting.Engine::ReadBackBuffer", (const void*)&ReadBackBuffer);
    scripting_add_internal_call("DerudTesting.Engine::TakeBackBufferDiscard", (const void*)&TakeBackBufferDiscard);
    scripting_add_internal_call("DerudTesting.Engine::CompareWithGolden", (const void*)&CompareWithGolden);
    scripting_add_internal_call("DerudTesting.Engine::WritePixelsPNG", (const void*)&WritePixelsPNG);
    scripting_add_internal_call("DerudTesting.Engine::PresentFrame", (const void*)&PresentFrame);
}

InternalCallRegistration sGraphicsHostCallsRegistration(&RegisterGraphicsHostCalls);
}

namespace script_test_host
{
void SetGoldenFolder(const std::string& folder)
{
    gGoldenFolder = folder;
}

std::string GoldenPath(const std::string& name)
{
    if (name.empty() || name[0] == '/' || gGoldenFolder.empty())
        return name;
    return gGoldenFolder + "/" + name;
}

void StopGraphics()
{
    if (!gStarted)
        return;
    GraphicsHelper::SetClearShaderForTests(nullptr);
    StopHeadlessGraphics();
    gStarted = false;
}
}
