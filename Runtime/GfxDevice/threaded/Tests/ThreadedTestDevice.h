#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"

// The recording device with the bytes that reach it folded into the log: every upload, buffer
// write and dynamic-VBO chunk logs a checksum of its data, so a transfer that loses or shifts a
// byte shows in the comparison. Calls the client answers from its own tables (render-state
// creation) are left out of the comparison by CallLog.
inline uint32_t Checksum(const void* data, size_t size)
{
    uint32_t h = 2166136261u;
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; p && i < size; ++i)
        h = (h ^ p[i]) * 16777619u;
    return h;
}

class LoggingDevice : public RecordingGfxDevice
{
public:
    class LoggingVBO : public MemoryDynamicVBO
    {
    public:
        explicit LoggingVBO(LoggingDevice& d) : device(d) {}
        void ReleaseChunk(DynamicVBOChunkHandle& handle, uint32_t vertices, uint32_t indices) override
        {
            char text[96];
            std::snprintf(text, sizeof(text), "%u %u v=%08X i=%08X", vertices, indices,
                          Checksum(handle.vbPtr, size_t(vertices) * stride), Checksum(handle.ibPtr, size_t(indices) * 2));
            device.Log("ReleaseChunk", text);
            MemoryDynamicVBO::ReleaseChunk(handle, vertices, indices);
        }
        bool GetChunk(uint32_t s, uint32_t maxVertices, uint32_t maxIndices, GfxPrimitiveType primitive,
                      DynamicVBOChunkHandle* handle) override
        {
            stride = s;
            return MemoryDynamicVBO::GetChunk(s, maxVertices, maxIndices, primitive, handle);
        }
        void DrawChunk(const DynamicVBOChunkHandle& handle, const ChannelAssigns& channels, uint32_t available,
                       VertexDeclaration* declaration, const DrawParams* params) override
        {
            char text[96];
            std::snprintf(text, sizeof(text), "%u %d %u", available, declaration != nullptr,
                          params ? params->vertexCount : 0xFFFFFFFFu);
            device.Log("DrawChunk", text);
            MemoryDynamicVBO::DrawChunk(handle, channels, available, declaration, params);
        }
        LoggingDevice& device;
        uint32_t stride = 0;
    };

    void Log(const char* name, const std::string& args) { Record(name, args); }

    void UpdateBuffer(GfxBuffer* buffer, GfxBufferMode mode, GfxBufferLabel label, size_t size, const void* data,
                      uint32_t flags) override
    {
        Log("BufferData", std::to_string(data ? Checksum(data, size) : 0));
        RecordingGfxDevice::UpdateBuffer(buffer, mode, label, size, data, flags);
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        m_Mapped = static_cast<uint8_t*>(RecordingGfxDevice::BeginBufferWrite(buffer, offset, size));
        return m_Mapped;
    }
    void EndBufferWrite(GfxBuffer* buffer, size_t bytesWritten) override
    {
        Log("Written", std::to_string(Checksum(m_Mapped, bytesWritten)));
        RecordingGfxDevice::EndBufferWrite(buffer, bytesWritten);
    }
    void UploadTexture3D(TextureID texture, const uint8_t* data, int size, int w, int h, int d, TextureFormat format, int mips,
                         uint32_t flags) override
    {
        Log("TextureData", std::to_string(Checksum(data, size)));
        RecordingGfxDevice::UploadTexture3D(texture, data, size, w, h, d, format, mips, flags);
    }
    void UploadTextureSubData2D(TextureID texture, const uint8_t* data, int size, int mip, int x, int y, int w, int h,
                                TextureFormat format, TextureColorSpace cs) override
    {
        Log("TextureData", std::to_string(Checksum(data, size)));
        RecordingGfxDevice::UploadTextureSubData2D(texture, data, size, mip, x, y, w, h, format, cs);
    }
    void UploadTexture2D(TextureID texture, TextureDimension dim, const uint8_t* data, int size, int w, int h, TextureFormat format,
                         int mips, uint32_t flags, int usage, TextureColorSpace cs) override
    {
        Log("TextureData", std::to_string(Checksum(data, size)));
        RecordingGfxDevice::UploadTexture2D(texture, dim, data, size, w, h, format, mips, flags, usage, cs);
    }
    void UploadSparseTextureTile(TextureID texture, int tileX, int tileY, int mip, const uint8_t* data, int size,
                                 int rowPitch) override
    {
        ++tilesSeen;
        misalignedTiles += data != nullptr && reinterpret_cast<uintptr_t>(data) % 16 != 0;
        RecordingGfxDevice::UploadSparseTextureTile(texture, tileX, tileY, mip, data, size, rowPitch);
    }
    DynamicVBO* CreateDynamicVBO() override { return new LoggingVBO(*this); }

    int tilesSeen = 0;
    int misalignedTiles = 0;  // tile data not 16-aligned

    // The log without what only the direct road produces: state objects (the client makes the
    // common ones once at start) and the dynamic VBO's creation.
    std::vector<std::string> CallLog() const
    {
        std::vector<std::string> out;
        for (const Call& c : GetCalls())
        {
            if (c.name.rfind("Create", 0) == 0 && c.name.find("State") != std::string::npos)
                continue;
            if (c.name == "CreateDynamicVBO")
                continue;
            out.push_back(c.name + (c.args.empty() ? "" : " " + c.args));
        }
        return out;
    }

private:
    uint8_t* m_Mapped = nullptr;
};

// Installs a factory that makes LoggingDevice for the GL renderers while alive.
struct LoggingDeviceFactory
{
    static GfxDevice* Make(GfxDeviceRenderer renderer)
    {
        LoggingDevice* d = new LoggingDevice();
        (void)renderer;
        return d;
    }
    LoggingDeviceFactory() { SetGLESGfxDeviceFactory(&Make); }
    ~LoggingDeviceFactory() { SetGLESGfxDeviceFactory(nullptr); }
};
