#pragma once

#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Mesh/Meshes/MeshVertexFormat.h"

// The recording device made current (and real) for one test, with the constant-stream channels
// of the OpenGL ES device (normal, colour, tangent); the previous device and caps come back after.
struct MeshTestDevice
{
    RecordingGfxDevice device;
    GfxDevice* previous = GetUncheckedGfxDevice();
    GfxDevice* previousReal = GetUncheckedRealGfxDevice();
    uint32_t previousRequired = GetGraphicsCaps().requiredShaderChannels;

    MeshTestDevice()
    {
        SetGfxDevice(&device);
        SetRealGfxDevice(&device);
        GetGraphicsCaps().requiredShaderChannels = 0x86;
    }
    ~MeshTestDevice()
    {
        GetMeshVertexFormatManager().ClearDeclarationCaches();
        GetGraphicsCaps().requiredShaderChannels = previousRequired;
        SetGfxDevice(previous);
        SetRealGfxDevice(previousReal);
    }

    std::vector<std::string> CallArgs(const char* name) const
    {
        std::vector<std::string> args;
        for (const RecordingGfxDevice::Call& call : device.GetCalls())
            if (call.name == name)
                args.push_back(call.args);
        return args;
    }
};

namespace device_memory
{
inline const void* Contents(const GfxBuffer* buffer) { return NullGfxDevice::GetBufferContents(buffer); }
}
