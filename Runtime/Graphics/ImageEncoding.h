#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Graphics/Image.h"

// PNG and JPEG encoding of images (libpng, libjpeg-turbo). Texture memory is bottom-up and the
// files are top-down, so the last row in memory is written first.
//
// Threads: any thread; nothing is shared between calls. Library errors never end the process:
// they jump back into the encoder, which reports failure (and a PNG file is then not touched).

// Receives the stream in order; false stops the encoder, which then fails.
typedef bool (*ImageWriteFunction)(void* user, const unsigned char* bytes, unsigned long count);

// Appends to the dynamic_array<unsigned char> at user, growing it by half its capacity at a time.
bool WriteToBufferFunc(void* user, const unsigned char* bytes, unsigned long count);

// RGBA32 (images with alpha) or RGB24; other formats are converted first. True only when the
// whole stream was written.
bool ConvertImageToPNGBuffer(const ImageReference& image, dynamic_array<unsigned char>& out);
// Alpha is dropped (RGB24 is encoded); quality goes to the library as it is (it treats 0 as 1).
bool ConvertImageToJPGBuffer(const ImageReference& image, dynamic_array<unsigned char>& out, int quality);
// Written under a temporary name beside the path, then renamed over it: a failed encode or
// write leaves no partial file and the old one intact.
bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path);

// The streams: RGB24 data goes out as colour type 2, anything else is taken as RGBA bytes
// (colour type 6). zlib level 1.
bool ConvertBufferToPNGBuffer(const unsigned char* data, unsigned width, unsigned height, unsigned rowBytes,
                              TextureFormat format, void* user, ImageWriteFunction write);
// RGB24 rows; the stream leaves in full 65535-byte chunks and one final remainder.
bool ConvertBufferToJPGBuffer(const unsigned char* data, unsigned width, unsigned height, unsigned rowBytes, int quality,
                              void* user, ImageWriteFunction write);

// The size of the chunks the JPEG encoder hands out.
constexpr int kJpegOutputChunkBytes = 65535;
