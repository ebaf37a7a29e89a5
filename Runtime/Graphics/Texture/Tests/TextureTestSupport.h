#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ScopedObjectModel.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Logging/ScopedLogCapture.h"

// The object model with the build's classes, the recording device as the current one and a
// capability record the test tunes (full non-power-of-two support, 4096 texels, render to
// texture), set before the classes start as a device has its capabilities when the engine
// starts. The log is captured; the recorded calls start after the start-up (the classes make the
// engine's built-in textures on the device).
class TextureTest : public ::testing::Test
{
protected:
    static ScopedObjectModel::Options ModelOptions()
    {
        ScopedObjectModel::Options options;
        options.beforeInitializeClasses = &Derud::GameObject::InitializeMessageIdentifiers;
        return options;
    }

    // The recording device is the current one from before the object model starts until after
    // it ends.
    struct CurrentDevice
    {
        explicit CurrentDevice(RecordingGfxDevice& device) { SetGfxDevice(&device); }
        ~CurrentDevice() { SetGfxDevice(nullptr); }
    };

    // The capabilities of the tests' device: a fixture may change more of them in `more`.
    struct StartCaps
    {
        explicit StartCaps(void (*more)(GraphicsCaps&))
        {
            GraphicsCaps& caps = GetGraphicsCaps();
            caps.Reset();
            caps.maxTextureSize = 4096;
            caps.maxRenderTextureSize = 4096;
            caps.npot = caps.npotRT = 2;
            caps.hasRenderToTexture = true;
            if (more != nullptr)
                more(caps);
        }
    };

    TextureTest() : TextureTest(nullptr) {}
    explicit TextureTest(void (*moreCaps)(GraphicsCaps&)) : startCaps(moreCaps), model(ModelOptions())
    {
        device.SetBackBufferSize(1024, 768);
        device.ClearCalls();
        log.Clear();
    }
    ~TextureTest() override { GetGraphicsCaps().Reset(); }

    // Argument texts of the recorded calls of one name, in order.
    std::vector<std::string> Calls(const char* name) const
    {
        std::vector<std::string> out;
        for (const RecordingGfxDevice::Call& call : device.GetCalls())
            if (call.name == name)
                out.push_back(call.args);
        return out;
    }
    // The same for the calls about one texture (their first argument is its id).
    std::vector<std::string> Calls(const char* name, TextureID texture) const
    {
        const std::string id = std::to_string(texture.m_ID) + " ";
        std::vector<std::string> out;
        for (const std::string& args : Calls(name))
            if (args.compare(0, id.size(), id) == 0)
                out.push_back(args);
        return out;
    }
    bool Logged(const std::string& text) const
    {
        for (const std::string& line : log.Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    // In this order: objects a test leaves alive are destroyed at the model's end while their
    // device is still current, so a render texture gives its surfaces back to the device that
    // made them (with no current device it can only drop its handles).
    RecordingGfxDevice device;
    CurrentDevice current{device};
    StartCaps startCaps;
    ScopedObjectModel model;
    ScopedLogCapture log;
};
