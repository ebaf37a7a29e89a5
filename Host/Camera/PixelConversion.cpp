#include "Host/Camera/PixelConversion.h"

#include "Host/UI/ImageFile.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>

namespace host
{
namespace
{
bool Prepare(CameraFrame& out, int width, int height)
{
    out.bgra.clear();
    out.width = out.height = 0;
    out.bytesPerRow = 0;
    if (width <= 0 || height <= 0 || width > (1 << 15) || height > (1 << 15) || uint64_t(width) * uint64_t(height) > kMaxImagePixels)
        return false;
    out.width = width;
    out.height = height;
    out.bytesPerRow = size_t(width) * 4;
    out.bgra.resize(out.bytesPerRow * size_t(height));
    return true;
}

void Fail(CameraFrame& out)
{
    out.bgra.clear();
    out.width = out.height = 0;
    out.bytesPerRow = 0;
}

inline uint8_t Clamp(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// BT.601 studio range in 8-bit fixed point (the coefficients times 256, rounded).
inline void YuvToBgra(int y, int u, int v, uint8_t* d)
{
    const int c = (y - 16) * 298, du = u - 128, dv = v - 128;
    d[0] = Clamp((c + 516 * du + 128) >> 8);
    d[1] = Clamp((c - 100 * du - 208 * dv + 128) >> 8);
    d[2] = Clamp((c + 409 * dv + 128) >> 8);
    d[3] = 255;
}
}

namespace
{
// Sizes the frame for a packed source of `bytesPerPixel` and checks the source covers it; the
// stride in/out (0: packed rows).
bool PrepareFromPacked(CameraFrame& out, size_t size, int width, int height, size_t bytesPerPixel, size_t& stride)
{
    if (!Prepare(out, width, height))
        return Fail(out), false;
    const size_t row = size_t(width) * bytesPerPixel;
    if (stride == 0)
        stride = row;
    if (stride < row || size < stride * size_t(height - 1) + row)
        return Fail(out), false;
    return true;
}
}

bool ConvertYUYVToBGRA(const uint8_t* src, size_t size, int width, int height, size_t stride, CameraFrame& out)
{
    if (width % 2 != 0)
        return Fail(out), false;
    if (!PrepareFromPacked(out, size, width, height, 2, stride))
        return false;
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* s = src + stride * size_t(y);
        uint8_t* d = out.bgra.data() + out.bytesPerRow * size_t(y);
        for (int x = 0; x < width; x += 2, s += 4, d += 8)
        {
            YuvToBgra(s[0], s[1], s[3], d);
            YuvToBgra(s[2], s[1], s[3], d + 4);
        }
    }
    return true;
}

bool ConvertRGB24ToBGRA(const uint8_t* src, size_t size, int width, int height, size_t stride, CameraFrame& out)
{
    if (!PrepareFromPacked(out, size, width, height, 3, stride))
        return false;
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* s = src + stride * size_t(y);
        uint8_t* d = out.bgra.data() + out.bytesPerRow * size_t(y);
        for (int x = 0; x < width; ++x, s += 3, d += 4)
        {
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            d[3] = 255;
        }
    }
    return true;
}

namespace
{
struct JpegError
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool cutShort;
};

void OnJpegError(j_common_ptr info)
{
    JpegError* error = reinterpret_cast<JpegError*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Warnings print nothing. The two that say the data ran out (the file, or the scan at a marker)
// mean the library pads the rest of the image, so they mark the frame as cut short; others,
// such as stray bytes before a marker that some cameras send, leave the picture whole.
void OnJpegMessage(j_common_ptr info, int level)
{
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_HIT_MARKER))
        reinterpret_cast<JpegError*>(info->err)->cutShort = true;
}
}

bool DecodeJPEGToBGRA(const uint8_t* src, size_t size, CameraFrame& out, std::string& error)
{
    Fail(out);
    if (src == nullptr || size < 4)
    {
        error = "not a JPEG image";
        return false;
    }
    // Everything the jump may skip is plain data declared before setjmp.
    jpeg_decompress_struct info;
    JpegError jerr;
    info.err = jpeg_std_error(&jerr.manager);
    jerr.manager.error_exit = &OnJpegError;
    jerr.manager.emit_message = &OnJpegMessage;
    jerr.message[0] = 0;
    jerr.cutShort = false;
    if (setjmp(jerr.jump))
    {
        jpeg_destroy_decompress(&info);
        error = jerr.message;
        Fail(out);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, src, (unsigned long)size);
    jpeg_read_header(&info, TRUE);
    // Checked from the header, before the library sizes its own buffers (a progressive image
    // keeps the whole image's coefficients) or the frame is allocated.
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > (1u << 15) || info.image_height > (1u << 15) ||
        uint64_t(info.image_width) * info.image_height > kMaxImagePixels)
    {
        jpeg_destroy_decompress(&info);
        error = "image size out of range";
        return false;
    }
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    if (!Prepare(out, int(info.output_width), int(info.output_height)))
    {
        jpeg_destroy_decompress(&info);
        error = "image size out of range";
        return false;
    }
    // A stream that ended early is padded by the library: refuse it rather than show grey rows,
    // and stop at the first warning rather than decode the padding of a large stated size.
    while (info.output_scanline < info.output_height && !jerr.cutShort)
    {
        JSAMPROW row = out.bgra.data() + out.bytesPerRow * info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
    }
    const bool truncated = jerr.cutShort || info.output_scanline < info.output_height;
    if (truncated)
        jpeg_abort_decompress(&info);
    else
        jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (truncated)
    {
        error = "corrupt or truncated JPEG data";
        Fail(out);
        return false;
    }
    return true;
}
}
