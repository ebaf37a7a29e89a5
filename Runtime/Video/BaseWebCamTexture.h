#pragma once

#include <string>

#include "Runtime/Video/BaseVideoTexture.h"

// A video texture fed by a camera: the requested size, rate and device, the device lookup and
// the pixel reads script code makes. Main thread.
class BaseWebCamTexture : public BaseVideoTexture
{
public:
    BaseWebCamTexture(MemLabelIdentifier label, ObjectCreationMode mode) : BaseVideoTexture(label, mode) {}

    virtual bool IsRunning() const = 0;

    // The device name when set; else the first camera's name; else "no camera available.".
    std::string GetDevice() const;
    // The frame converted to `format`, `size` bytes at `destination`; false (logged) while no
    // camera runs or when the room is short.
    bool GetPixels(TextureFormat format, void* destination, size_t size);

    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    float GetRequestedFPS() const { return m_RequestedFPS; }
    const std::string& GetDeviceName() const { return m_DeviceName; }
    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFPS = fps; }
    void SetDevice(const std::string& name) { m_DeviceName = name; }

protected:
    int32_t m_RequestedWidth = 0;
    int32_t m_RequestedHeight = 0;
    float m_RequestedFPS = 0.0f;
    std::string m_DeviceName;
};
