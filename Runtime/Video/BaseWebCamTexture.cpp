/*
 * Works out which camera name to use and copies the current frame into a caller's buffer.
 * GetPixels tests the camera, the room and the frame buffer in that order, then blits with format
 * conversion.
 */
#include "Runtime/Video/BaseWebCamTexture.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Video/WebCamTexture.h"

std::string BaseWebCamTexture::GetDevice() const
{
    if (!m_DeviceName.empty())
        return m_DeviceName;
    std::vector<WebCamDeviceEntry> devices;
    WebCamTexture::GetDeviceNames(devices);
    return devices.empty() ? std::string("no camera available.") : devices[0].name;
}

bool BaseWebCamTexture::GetPixels(TextureFormat format, void* destination, size_t size)
{
    if (!IsRunning())
    {
        ErrorStringObject("Cannot get pixels when webcam is not running", GetInstanceID());
        return false;
    }
    uint8_t* buffer = GetImageBuffer();
    const int sourceRow = GetRowBytesFromWidthAndFormat(m_DataWidth, GetBufferTextureFormat());
    const int destinationRow = GetRowBytesFromWidthAndFormat(m_DataWidth, format);
    // The product is taken in size_t so that it can't overflow an int. A 4 x 2 frame in a 4-byte
    // format needs 16 * 2 = 32 bytes.
    if (size < size_t(destinationRow) * size_t(m_DataHeight))
    {
        ErrorStringObject("Buffer is too small to get image data", GetInstanceID());
        return false;
    }
    // No frame buffer is a quiet failure, unlike the two logged ones above.
    if (!buffer)
        return false;
    ImageReference source(m_DataWidth, m_DataHeight, sourceRow, GetBufferTextureFormat(), buffer);
    ImageReference target(m_DataWidth, m_DataHeight, destinationRow, format, destination);
    target.BlitImage(source, ImageReference::kBlitCopy);
    return true;
}
