#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/TextureFormat.h"

// Pixel conversions of the GL back end through the engine's pixel codecs. Kept apart from the
// device headers: the engine's image view and the device's read-back view share a name.
namespace gles
{
// The format GL is given for an engine format it cannot take as it is (channel orders GL has no
// format for); the format itself otherwise. `supported` is the device's supportsTextureFormat.
TextureFormat UploadFormat(TextureFormat format, const bool* supported);
// Converts `count` pixels from one format to another (both image formats); four-float ARGB to
// four-float RGBA keeps every bit.
void ConvertPixels(const uint8_t* src, TextureFormat srcFormat, uint8_t* dst, TextureFormat dstFormat, size_t count);
// Writes one read-back pixel (RGBA floats) in an image format.
void WritePixelFloat(uint8_t* dst, const float rgba[4], TextureFormat format);
}
