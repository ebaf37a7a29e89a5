#pragma once

#include <cstddef>

class Texture2D;

// JPEG and PNG bytes into a Texture2D: Texture2D.LoadImage, the download's texture and
// LoadImageIntoTexture. The decoder is chosen by the first byte (0xFF JPEG into RGB24, 0x89 PNG
// into ARGB32) and writes straight into level 0 of the texture, which takes the picture's size.
// Bytes that cannot be decoded (empty, garbled, truncated PNG, a header larger than its data)
// are not an error: the texture becomes the 8 x 8 RGB24 placeholder and the load succeeds.

// 0 keeps the pixels uncompressed; 2 asks for DXT5 when the device samples S3TC (there is no
// compressor: such a load ends as an uninitialised DXT5 texture and reports failure).
typedef int LoadImageCompression;
enum : LoadImageCompression
{
    kLoadImageUncompressed = 0,
    kLoadImageDXTCompressDithered = 2,
};

// Main thread. False only when the placeholder cannot be made or the texture ends in a DXT
// format. markNonReadable drops the CPU pixels after the upload.
bool LoadMemoryBufferIntoTexture(Texture2D& texture, const unsigned char* data, size_t size,
                                 LoadImageCompression compression, bool markNonReadable);

// Any thread but the main one: builds a new texture without an instance id, then waits for
// UpdateTextureImageDataOnMainThread, run as a main-thread job, to register and upload it.
// Null (the half-made texture destroyed) when the load fails, and, with nullWhenUndecodable, for
// bytes that would give the placeholder (a download's texture is null then, not the question mark).
Texture2D* CreateTextureFromBufferOnBackgroundThread(const unsigned char* data, size_t size, bool markNonReadable,
                                                     bool nullWhenUndecodable = false);

// The finishing job of the background path (main thread): instance id, upload, awake.
void UpdateTextureImageDataOnMainThread(Texture2D* texture);
