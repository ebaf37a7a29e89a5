/*
 * Drives WebCamTexture through a scripted shell and checks device naming, opening, pausing, frame
 * delivery, pixel reads and clean-up. Play opens a camera through the fake's services and hands it
 * a state pointer; Deliver passes that pointer back with a new frame, UpdateVideoTextures takes
 * the frame over, and GetPixels reads its bytes. The fake counts starts, pauses, stops and reads,
 * so the tests can tell a resumed camera from a reopened one and a fresh copy from a reused one. A
 * test must list its cameras before it makes a texture with an empty name.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Allocator/Tests/AllocatorTestSupport.h"
#include "Runtime/GfxDevice/TextureIdMap.h"
#include "Runtime/GfxDevice/metal/GfxDeviceMetal.h"
#include "Runtime/GfxDevice/metal/Tests/TestMetalShell.h"
#include "Runtime/Graphics/Texture/Tests/TextureTestSupport.h"
#include "Runtime/Video/CameraCaptureServices.h"
#include "Runtime/Video/WebCamTexture.h"

namespace
{
// The shell's camera functions over a scripted list of cameras. Handles are indexes + 1 into
// the opened list; frames are 4 x 2 BGRA images whose bytes count up from `seed`.
struct FakeShell
{
    struct Camera
    {
        std::string name;
        bool front = false;
    };
    struct Open
    {
        // What the texture asked for when it opened the camera, as opposed to width_ and height_,
        // the size of the newest delivered frame.
        int index, width, height, fps;
        // The pointer the texture passed on opening; each delivered frame hands it back so that
        // the engine can find its capture.
        void* state;
        int starts = 0, pauses = 0, stops = 0;
        // Zero until the first Deliver.
        int width_ = 0, height_ = 0;
        int reads = 0;
        uint8_t seed = 0;
    };
    std::vector<Camera> cameras;
    std::vector<Open> opened;
    // When set, opening a camera returns null and records nothing in opened.
    bool refuseOpen = false;
    int orientationDegrees = 90;
    int mirrored = 1;
    int api = 3;  // the rendering API the shell selected (4 Metal)

    // The services are plain function pointers whose lambdas can't capture, so they find the live
    // fake here. Only one fake can be live at a time.
    static FakeShell*& Current()
    {
        static FakeShell* current = nullptr;
        return current;
    }
    // Handle 1 is opened[0]. A null handle must not come here, and the reference is good only
    // until the next open, which may move the vector's elements.
    Open& At(void* handle) { return opened[size_t(reinterpret_cast<intptr_t>(handle)) - 1]; }

    // The shell delivers a frame of w x h (the handle's newest) from its main queue.
    void Deliver(int handleIndex, int width, int height, uint8_t seed)
    {
        Open& open = opened[size_t(handleIndex)];
        // Size and seed are stored before the engine is told, so that extents or pixels it asks
        // for during the call already belong to the new frame.
        open.width_ = width;
        open.height_ = height;
        open.seed = seed;
        // The texture handle is just a recognisable number: seed 7 is delivered as 1007.
        DerudDidCaptureVideoFrame(intptr_t(1000 + seed), open.state);
    }

    // Entries are positional and must keep the field order of CameraCaptureServices.
    CameraCaptureServices services = {
        [](void* user, void (*callback)(void*, const char*, int)) {
            for (const Camera& c : Current()->cameras)
                callback(user, c.name.c_str(), c.front ? 1 : 0);
        },
        [](int index, int w, int h, int fps, void* state) -> void* {
            FakeShell& shell = *Current();
            if (shell.refuseOpen)
                return nullptr;
            shell.opened.push_back(Open{index, w, h, fps, state});
            // The size is read after the push, so the first handle is 1 and a successful open
            // never returns null, which stands for failure.
            return reinterpret_cast<void*>(intptr_t(shell.opened.size()));
        },
        [](void* h) { ++Current()->At(h).starts; },
        [](void* h) { ++Current()->At(h).pauses; },
        [](void* h) { ++Current()->At(h).stops; },
        [](void* h, int* w, int* hh) {
            *w = Current()->At(h).width_;
            *hh = Current()->At(h).height_;
        },
        [](void* h, void* dst, int w, int hh) {
            Open& open = Current()->At(h);
            ++open.reads;
            // Bytes wrap at 256. With seed 10 the first pixel is 10, 11, 12, 13 and the second
            // starts at 14.
            for (int i = 0; i < w * hh * 4; ++i)
                static_cast<uint8_t*>(dst)[i] = uint8_t(open.seed + i);
        },
        [](void*) { return Current()->orientationDegrees; },
        [](void* h) { return h ? Current()->mirrored : 0; },
        [] { return Current()->api; },
        [](int) { return 1; },
        [](int) {},
        [] {},
    };

    FakeShell()
    {
        Current() = this;
        // The member table is installed by address, so the destructor has to uninstall it.
        SetCameraCaptureServices(&services);
    }
    ~FakeShell()
    {
        SetCameraCaptureServices(nullptr);
        Current() = nullptr;
    }
};

class WebCamTextureTest : public TextureTest
{
protected:
    // Makes a texture with its requests set but no camera opened yet; that waits for Play.
    WebCamTexture& Make(const std::string& device, int width = 1280, int height = 720, float fps = 0.0f)
    {
        WebCamTexture* texture = CreateObjectFromCode<WebCamTexture>(kInstantiateOrCreateFromCodeAwakeFromLoad);
        texture->SetRequestedWidth(width);
        texture->SetRequestedHeight(height);
        texture->SetRequestedFPS(fps);
        // An empty name is resolved now and stored, so later changes to the camera list don't
        // alter this texture's device.
        texture->SetDevice(device.empty() ? texture->GetDevice() : device);
        return *texture;
    }
    // Marks a device whose flags are non-zero with " (front)" so that one string comparison covers
    // both name and flag.
    std::vector<std::string> Names()
    {
        std::vector<WebCamDeviceEntry> devices;
        WebCamTexture::GetDeviceNames(devices);
        std::vector<std::string> names;
        for (const WebCamDeviceEntry& d : devices)
            names.push_back(d.name + (d.flags ? " (front)" : ""));
        return names;
    }

    FakeShell shell;
};

TEST_F(WebCamTextureTest, RepeatedCameraNamesGetAccumulatingNumbers)
{
    shell.cameras = {{"Cam"}, {"Cam", true}, {"Other"}, {"Cam"}, {"Cam 1"}};
    // The fourth camera, Cam, clashes with Cam and then with the reported Cam 1, which gives Cam 1
    // 2. The last is itself called Cam 1, clashes once and becomes Cam 1 1.
    EXPECT_EQ((std::vector<std::string>{"Cam", "Cam 1 (front)", "Other", "Cam 1 2", "Cam 1 1"}), Names())
        << "suffixes accumulate on the reported name";
}

TEST_F(WebCamTextureTest, AnEmptyDeviceNameTakesTheFirstCameraOrTheNoCameraText)
{
    shell.cameras = {{"Back"}, {"Front", true}};
    EXPECT_EQ("Back", Make("").GetDeviceName());
    shell.cameras.clear();
    WebCamTexture& none = Make("");
    EXPECT_EQ("no camera available.", none.GetDeviceName());
    none.Play();
    // The two full stops are right: one ends the device text, the other ends the message.
    EXPECT_TRUE(log.Contains("Cannot find webcam device no camera available.."));
    EXPECT_TRUE(none.IsPlaying()) << "playing even without a camera";
    EXPECT_FALSE(none.IsRunning());
    EXPECT_TRUE(shell.opened.empty());
    // Without a frame the width keeps its initial 16.
    EXPECT_EQ(16, none.GetDataWidth());
}

TEST_F(WebCamTextureTest, DeviceLookupErrors)
{
    shell.cameras = {{"Back"}};
    EXPECT_EQ(0, WebCamTexture::GetDeviceIdFromDeviceList("Back"));
    EXPECT_EQ(-1, WebCamTexture::GetDeviceIdFromDeviceList("Nope"));
    EXPECT_TRUE(log.Contains("Cannot find webcam device Nope."));
    // An empty name selects the first camera, index 0, and fails only when the list is empty, with
    // a different message from an unknown name.
    EXPECT_EQ(0, WebCamTexture::GetDeviceIdFromDeviceList(""));
    shell.cameras.clear();
    EXPECT_EQ(-1, WebCamTexture::GetDeviceIdFromDeviceList(""));
    EXPECT_TRUE(log.Contains("No available webcams are found. Either there is no webcam connected, or they are all in use by "
                             "other applications (like Skype)."));
}

TEST_F(WebCamTextureTest, PlayOpensWithTheRequestsAndPauseKeepsTheCamera)
{
    shell.cameras = {{"Back"}, {"Second"}};
    WebCamTexture& texture = Make("Second", 1280, 720, 29.97f);
    texture.Play();
    ASSERT_EQ(1u, shell.opened.size());
    EXPECT_EQ(1, shell.opened[0].index);
    EXPECT_EQ(1280, shell.opened[0].width);
    EXPECT_EQ(720, shell.opened[0].height);
    EXPECT_EQ(29, shell.opened[0].fps) << "the rate is truncated";
    EXPECT_EQ(1, shell.opened[0].starts);
    EXPECT_TRUE(texture.IsRunning());
    EXPECT_FALSE(texture.IsReadable()) << "the camera texture keeps no upload copy";

    texture.Pause();
    EXPECT_FALSE(texture.IsPlaying());
    texture.Play();
    EXPECT_EQ(1u, shell.opened.size()) << "a paused camera is resumed, not reopened";
    EXPECT_EQ(1, shell.opened[0].pauses);
    // The second start went to the same handle: one for each Play, with one pause between them.
    EXPECT_EQ(2, shell.opened[0].starts);

    // Changed requests apply from the next open.
    texture.SetRequestedWidth(640);
    texture.Stop();
    EXPECT_EQ(1, shell.opened[0].stops);
    EXPECT_FALSE(texture.IsRunning());
    // Stop drops the capture state as well, which is why the next Play opens a second camera entry
    // and picks up the new width.
    EXPECT_EQ(nullptr, texture.GetCaptureState());
    texture.Play();
    ASSERT_EQ(2u, shell.opened.size());
    EXPECT_EQ(640, shell.opened[1].width);
}

// Under Metal the camera texture's id holds a placeholder from the moment the camera opens until
// its first frame; under OpenGL ES nothing is registered.
TEST_F(WebCamTextureTest, UnderMetalAnOpenedCameraHoldsAPlaceholderUntilItsFirstFrame)
{
    TestMetalShell metalShell(8, 8);
    ASSERT_TRUE(metalShell.device) << "the EGL surfaceless platform (Mesa) is required";
    // Creating the Metal device overwrites the process-wide caps, so they are saved here and put
    // back both after its creation and after its destruction.
    const GraphicsCaps caps = GetGraphicsCaps();  // the Metal device fills in its own
    SetMetalShell(&metalShell);
    std::unique_ptr<GfxDeviceMetal> metalDevice(CreateMetalGfxDevice());
    ASSERT_NE(nullptr, metalDevice);
    GetGraphicsCaps() = caps;
    shell.cameras = {{"Back"}};
    // The same steps run once for each API value, each with a new texture, so the placeholder can
    // only come from the API choice.
    for (const int api : {3, 4})
    {
        shell.api = api;
        WebCamTexture& texture = Make("");
        texture.Play();
        ASSERT_TRUE(texture.IsRunning());
        MTLTexture* placeholder = metalDevice->GetTextures().GetNativeTexture(texture.GetTextureID());
        if (api == 3)
        {
            EXPECT_EQ(nullptr, placeholder) << "OpenGL ES";
            continue;
        }
        ASSERT_NE(nullptr, placeholder);
        EXPECT_EQ(4u, placeholder->width());
        EXPECT_EQ(4u, placeholder->height());
        EXPECT_EQ(MTLPixelFormatRGBA8Unorm, placeholder->pixelFormat());
        // The placeholder is deleted while the device that holds it still exists.
        metalDevice->DeleteTexture(texture.GetTextureID());
    }
    // The device is destroyed before the shell it was created with is uninstalled.
    metalDevice.reset();
    SetMetalShell(nullptr);
    GetGraphicsCaps() = caps;
}

TEST_F(WebCamTextureTest, ACameraThatCannotOpenLeavesTheTextureNotRunning)
{
    shell.cameras = {{"Back"}};
    shell.refuseOpen = true;
    WebCamTexture& texture = Make("");
    texture.Play();
    // IsPlaying records the request to play, while IsRunning needs an opened camera.
    EXPECT_TRUE(texture.IsPlaying());
    EXPECT_FALSE(texture.IsRunning());
    // A capture state without a camera answers as a back camera, unmirrored, without an error.
    EXPECT_EQ(90, texture.GetVideoRotationAngle());
    EXPECT_FALSE(texture.IsVideoVerticallyMirrored());
    // Play was called, so this isn't the never-played case, which logs this error and returns 0
    // degrees.
    EXPECT_FALSE(log.Contains("before it is fully inited"));
}

TEST_F(WebCamTextureTest, DidUpdateThisFrameOnlyInTheFrameThatTookANewFrame)
{
    shell.cameras = {{"Back"}};
    WebCamTexture& texture = Make("");
    texture.Play();
    // An update before any delivery must leave the flag clear.
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_FALSE(texture.DidUpdateThisFrame());
    shell.Deliver(0, 4, 2, 7);
    ASSERT_TRUE(texture.GetCaptureState()->newFrame);
    EXPECT_EQ(1007, texture.GetCaptureState()->nativeTexture);
    // The id is already mapped on delivery, before the update takes the frame over.
    EXPECT_EQ(1007u, TextureIdMap::QueryNativeTexture(texture.GetTextureID())) << "the id stands for the frame's texture";
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_TRUE(texture.DidUpdateThisFrame());
    EXPECT_EQ(4, texture.GetDataWidth());
    EXPECT_EQ(2, texture.GetDataHeight());
    EXPECT_EQ(1u, Calls("SetTextures").size());
    // Nothing was delivered since the last update, so this one has to clear the flag.
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_FALSE(texture.DidUpdateThisFrame());
    // A paused texture takes no frame over.
    texture.Pause();
    shell.Deliver(0, 4, 2, 8);
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_FALSE(texture.DidUpdateThisFrame());
}

TEST_F(WebCamTextureTest, PixelReadsCopyEachFrameOnceAndConvertFromBGRA)
{
    shell.cameras = {{"Back"}};
    WebCamTexture& texture = Make("");
    // A 4 x 2 frame has 8 pixels, or 32 bytes in RGBA32, so the 31 bytes offered below are one
    // short.
    std::vector<ColorRGBA32> pixels(8);
    EXPECT_FALSE(texture.GetPixels(kTexFormatRGBA32, pixels.data(), pixels.size() * 4));
    EXPECT_TRUE(log.Contains("Cannot get pixels when webcam is not running"));

    texture.Play();
    shell.Deliver(0, 4, 2, 10);
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_FALSE(texture.GetPixels(kTexFormatRGBA32, pixels.data(), 31));
    EXPECT_TRUE(log.Contains("Buffer is too small to get image data"));
    ASSERT_TRUE(texture.GetPixels(kTexFormatRGBA32, pixels.data(), pixels.size() * 4));
    // The second read of the same frame is deliberate: it must be served from the existing copy,
    // leaving the read count at 1.
    ASSERT_TRUE(texture.GetPixels(kTexFormatRGBA32, pixels.data(), pixels.size() * 4));
    EXPECT_EQ(1, shell.opened[0].reads) << "one copy per delivered frame";
    // BGRA bytes 10, 11, 12, 13 are the colour (r 12, g 11, b 10, a 13).
    EXPECT_EQ(12, pixels[0].r);
    EXPECT_EQ(11, pixels[0].g);
    EXPECT_EQ(10, pixels[0].b);
    EXPECT_EQ(13, pixels[0].a);
    shell.Deliver(0, 4, 2, 20);
    // No update runs between this delivery and the read, so the read itself has to notice the new
    // frame. Red is then byte 2 of the frame, 20 + 2 = 22.
    ASSERT_TRUE(texture.GetPixels(kTexFormatRGBA32, pixels.data(), pixels.size() * 4));
    EXPECT_EQ(2, shell.opened[0].reads);
    EXPECT_EQ(22, pixels[0].r);
}

// The CPU copy is the texture's memory, under its label: a texture made with the "BaseObject"
// label keeps its copy in that label's allocator. Labels route only with the memory manager
// running, which a test cannot stop again safely: a child process runs it and ends (bounded).
TEST_F(WebCamTextureTest, TheCpuCopyIsAllocatedUnderTheTexturesLabel)
{
    SKIP_IN_SYSTEM_ALLOCATOR_MODE();
    GTEST_FLAG_SET(death_test_style, "threadsafe");   // the child starts afresh, not forked among threads
    shell.cameras = {{"Back"}};
    // The child exits with 0 only if the allocator that owns the copy is the one for the texture's
    // label, and the printed name is matched as well. _Exit skips the normal shutdown, and the
    // alarm ends a child that hangs.
    EXPECT_EXIT(
        {
            alarm(60);
            MemoryManager::StaticInitialize();
            WebCamTexture* texture = CreateObjectFromCode<WebCamTexture>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
            texture->SetDevice("Back");
            texture->Play();
            shell.Deliver(0, 4, 2, 10);
            BaseVideoTexture::UpdateVideoTextures();
            const uint8_t* copy = texture->GetImageBuffer();
            BaseAllocator* owner = copy ? GetMemoryManager().GetAllocatorContainingPtr(copy) : nullptr;
            std::fprintf(stderr, "copy in %s\n", owner ? owner->GetName() : "nothing");
            std::_Exit(owner != nullptr && owner == GetMemoryManager().GetAllocator(kMemBaseObject) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "copy in ALLOC_GAMEOBJECT");
}

TEST_F(WebCamTextureTest, RotationAndMirroringComeFromTheShellOnceOpened)
{
    shell.cameras = {{"Back"}};
    WebCamTexture& texture = Make("");
    // Before Play there is no capture state, so both getters log an error and return their
    // defaults, although the fake would answer 90 and mirrored.
    EXPECT_EQ(0, texture.GetVideoRotationAngle());
    EXPECT_TRUE(log.Contains("Accesing WebCamTexture.videoRotationAngle before it is fully inited. Returning 0"));
    EXPECT_FALSE(texture.IsVideoVerticallyMirrored());
    EXPECT_TRUE(log.Contains("Accesing WebCamTexture.videoVerticallyMirrored before it is fully inited. Returning false"));
    texture.Play();
    // Changed after the camera opened, so a value remembered at opening, 90, would fail here.
    shell.orientationDegrees = 180;
    EXPECT_EQ(180, texture.GetVideoRotationAngle());
    EXPECT_TRUE(texture.IsVideoVerticallyMirrored());
}

TEST_F(WebCamTextureTest, TexturesAreListedOnceAndLeaveTheListWhenDestroyed)
{
    shell.cameras = {{"Back"}};
    WebCamTexture& texture = Make("");
    // Waking the texture again must not add a second entry, or one update pass would visit it
    // twice.
    texture.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(1, std::count(BaseVideoTexture::GetVideoList().begin(), BaseVideoTexture::GetVideoList().end(), &texture));
    texture.Play();
    // The reference is dead after this line; the checks below use only the list and the fake's
    // records.
    DestroySingleObject(&texture);
    EXPECT_TRUE(BaseVideoTexture::GetVideoList().empty());
    EXPECT_EQ(1, shell.opened[0].stops) << "destroying the texture closes its camera";
}

TEST_F(WebCamTextureTest, TheBaseUploadPathRefusesOverflowingSizes)
{
    shell.cameras = {{"Back"}};
    WebCamTexture& texture = Make("");
    // Too great a width fails in the multiplication and too great a height in the addition. Both
    // must leave the texture without a buffer.
    texture.InitVideoMemory(INT_MAX, 1);
    EXPECT_TRUE(log.Contains("integer overflow in multiplication"));
    texture.InitVideoMemory(1, INT_MAX);
    EXPECT_TRUE(log.Contains("integer overflow in addition"));
    // The qualified call bypasses the virtual one and reads the base class's own buffer.
    EXPECT_EQ(nullptr, static_cast<BaseVideoTexture&>(texture).BaseVideoTexture::GetImageBuffer());
    texture.InitVideoMemory(4, 4);
    const uint8_t* image = texture.BaseVideoTexture::GetImageBuffer();
    ASSERT_NE(nullptr, image);
    // The base format is ARGB32, alpha first, so 255 followed by 0 is the start of an opaque black
    // pixel.
    EXPECT_EQ(255, image[0]);
    EXPECT_EQ(0, image[1]);
    // Only the 4 x 4 request reached the device; the two refused sizes uploaded nothing.
    EXPECT_EQ(1u, Calls("UploadTexture2D").size());
}
}
