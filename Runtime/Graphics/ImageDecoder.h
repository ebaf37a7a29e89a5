#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "Runtime/Graphics/Image.h"

// JPEG (libjpeg-turbo, 6b interface) and PNG (libpng 1.6) decoding from memory. A decoder lives
// for one load: SetData reads the header (width and height), DecodePixelsImpl writes the rows.
// Any failure sets `failed`, zeroes the size and releases the library objects; a failed decoder
// stays failed. Library errors jump back into the decoder that raised them, never out of it.
//
// Threads: decoders share nothing; several may run at once on any threads.
class ImageDecoder
{
public:
    // Bytes delivered into dst (at most count; 0 at the end).
    typedef size_t (*ReadFunction)(void* userData, unsigned char* dst, size_t count);

    virtual ~ImageDecoder() = default;
    ImageDecoder(const ImageDecoder&) = delete;
    ImageDecoder& operator=(const ImageDecoder&) = delete;

    // Reads from the memory block (which must outlive the decoder); null data fails.
    void SetData(const unsigned char* data, size_t size);
    virtual void SetReadFunc(void* userData, ReadFunction read);
    static size_t MemoryReadFunc(void* source, unsigned char* dst, size_t count);

    // Writes height rows of width pixels in `format` rowBytes apart; with flipVertically the
    // file's first row goes to the last row (texture memory is bottom-up).
    virtual void DecodePixelsImpl(unsigned char* dst, size_t rowBytes, bool flipVertically, TextureFormat format) = 0;

    bool failed = false;
    uint32_t width = 0;
    uint32_t height = 0;

protected:
    ImageDecoder() = default;
    virtual void InitDecoder() = 0;
    void Fail()
    {
        failed = true;
        width = height = 0;
    }

    struct ReadContext
    {
        void* userData = nullptr;
        ReadFunction readFunction = nullptr;
    } readContext;
    struct MemorySource
    {
        const unsigned char* next = nullptr;
        size_t remaining = 0;
    } memorySource;
};

// Target formats: RGB24, RGBA32, ARGB32, BGR24, BGRA32. Grey files come out with R = G = B.
class JpegDecoder : public ImageDecoder
{
public:
    JpegDecoder() = default;
    ~JpegDecoder() override;
    void DecodePixelsImpl(unsigned char* dst, size_t rowBytes, bool flipVertically, TextureFormat format) override;

    struct State;  // the library objects and the jump buffer of the error exit

protected:
    void InitDecoder() override;

private:
    void Cleanup();
    State* m_State = nullptr;
};

// Target formats: ARGB32, RGBA32, BGRA32 (alpha 255 for files without alpha). 16-bit samples are
// reduced, palettes and low-bit grey expanded, tRNS becomes alpha. Bad chunk CRCs are tolerated.
class PngDecoder : public ImageDecoder
{
public:
    PngDecoder() = default;
    ~PngDecoder() override;
    void DecodePixelsImpl(unsigned char* dst, size_t rowBytes, bool flipVertically, TextureFormat format) override;

    bool checkCRC = false;

    struct State;

protected:
    void InitDecoder() override;

private:
    void Destroy();
    State* m_State = nullptr;
};

// ---- The loading rules, for Texture2D::LoadImage and the other byte loaders.

// 8 x 8 RGB24, rows in memory order (bottom-up): white with a red question mark, upright on
// screen. What a texture shows when its bytes could not be decoded.
extern const std::array<uint8_t, 192> kDummyErrorImage;

// Receives the decoded image's size and format and returns the view to decode into: at least
// width x height pixels of that format, or of RGBA32 (a scratch image for a compressor), any
// pitch of at least a row. A view without pixels refuses, and the load fails.
typedef std::function<ImageReference(int width, int height, TextureFormat format)> PrepareImageTarget;

// Picks the decoder by the first byte: 0xFF tries JPEG into RGB24, then (if that failed) 0x89
// tries PNG into ARGB32. The file's top row lands in the view's last row. True when a decoder
// filled the view; false for empty, unknown or broken data (the view's pixels are then
// undefined and the caller puts the placeholder in).
bool DecodeImageFileIntoView(const uint8_t* data, size_t size, const PrepareImageTarget& prepare);

// The same into an Image (RGB24 for JPEG, ARGB32 for PNG); false leaves `out` empty.
bool DecodeImageFile(const uint8_t* data, size_t size, Image& out);
// DecodeImageFile, or the 8 x 8 RGB24 placeholder when the bytes cannot be decoded. Returns
// whether the bytes were decoded.
bool DecodeImageFileOrPlaceholder(const uint8_t* data, size_t size, Image& out);
