#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Host/Camera/FileCamera.h"
#include "Host/Camera/PixelConversion.h"

// The entry of the camera frame fuzz harness (Fuzz/CameraFrameFuzzer.cpp, `make fuzz`), also
// called by the corpus replay test. What a camera hands over is outside data: a capture buffer
// whose size, stride and format the driver states, an MJPEG frame, an image in the file camera's
// folder. The first byte picks the way in:
// - 0, 1: a YUYV or RGB24 buffer; bytes 1-6 are width, height and stride (16 bits each, little
//   endian), the rest the buffer;
// - 2: the rest is an MJPEG frame;
// - 3: the rest is written as the one image of a camera folder (PNG or JPEG by its signature)
//   that the file camera loads; `folder` is a folder of the caller's that the entry may fill.
// Null when what must hold on any input held.
namespace camerafuzz
{
// A frame either holds its whole picture or nothing.
inline const char* CheckFrame(bool ok, const host::CameraFrame& frame)
{
    if (!ok)
        return frame.bgra.empty() && frame.width == 0 && frame.height == 0 ? nullptr : "a refused frame kept pixels or a size";
    if (frame.width <= 0 || frame.height <= 0 || frame.bytesPerRow < size_t(frame.width) * 4)
        return "an accepted frame without a size";
    if (frame.bgra.size() < frame.bytesPerRow * size_t(frame.height - 1) + size_t(frame.width) * 4)
        return "an accepted frame smaller than its size";
    return nullptr;
}

inline const char* FuzzCameraFrame(const uint8_t* data, size_t size, const std::string& folder)
{
    if (size == 0)
        return nullptr;
    const uint8_t kind = data[0] % 4;
    const uint8_t* rest = data + 1;
    size_t left = size - 1;
    host::CameraFrame frame;
    if (kind <= 1)
    {
        if (left < 6)
            return nullptr;
        const int width = rest[0] | rest[1] << 8, height = rest[2] | rest[3] << 8;
        const size_t stride = size_t(rest[4] | rest[5] << 8);
        // An exact copy, so a read past the stated buffer is caught.
        const std::vector<uint8_t> buffer(rest + 6, rest + left);
        const bool ok = kind == 0 ? host::ConvertYUYVToBGRA(buffer.data(), buffer.size(), width, height, stride, frame)
                                  : host::ConvertRGB24ToBGRA(buffer.data(), buffer.size(), width, height, stride, frame);
        if (ok && (frame.width != width || frame.height != height))
            return "a converted frame of another size than the buffer's";
        return CheckFrame(ok, frame);
    }
    if (kind == 2)
    {
        const std::vector<uint8_t> buffer(rest, rest + left);
        std::string error;
        const bool ok = host::DecodeJPEGToBGRA(buffer.data(), buffer.size(), frame, error);
        if (!ok && error.empty())
            return "a refused JPEG frame without a reason";
        return CheckFrame(ok, frame);
    }
    const std::string path = folder + "/frame";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return "the camera folder cannot be written";
    std::fwrite(rest, 1, left, file);
    std::fclose(file);
    const std::vector<host::CameraFramePtr> frames = host::LoadCameraFolder(folder);
    std::remove(path.c_str());
    if (frames.size() > 1)
        return "one image gave several frames";
    return frames.empty() ? nullptr : CheckFrame(true, *frames[0]);
}
} // namespace camerafuzz
