#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "Host/Camera/Camera.h"

// Camera pixel formats into the BGRA frames sessions deliver. Each returns false, leaving the
// frame empty, when the source is too short for the size (a truncated capture buffer) or cannot
// be decoded. Any thread.
namespace host
{
// YUYV 4:2:2 (Y0 U Y1 V), BT.601 studio range; `stride` bytes per source row (0: width * 2).
// The width must be even.
bool ConvertYUYVToBGRA(const uint8_t* src, size_t size, int width, int height, size_t stride, CameraFrame& out);
// RGB24 (R G B per pixel); `stride` bytes per source row (0: width * 3).
bool ConvertRGB24ToBGRA(const uint8_t* src, size_t size, int width, int height, size_t stride, CameraFrame& out);
// A JPEG image (an MJPEG frame or a file) at its own size; the reason in `error` on failure.
bool DecodeJPEGToBGRA(const uint8_t* src, size_t size, CameraFrame& out, std::string& error);
}
