/*
 * Reads and writes PNG and JPEG files held in memory and supplies a generated test picture with a
 * measure of closeness. Both libraries report fatal errors through callbacks that must not return,
 * so the functions using those interfaces jump back to a setjmp point, release the library object,
 * and return false or an empty vector. Callers therefore check that result before using the pixels
 * or bytes. The readers fill a Picture with tightly packed rows.
 */
#pragma once

#include <png.h>
// libjpeg's headers need the standard types declared first.
#include <cstdio>
#include <jpeglib.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// Independent PNG and JPEG readers and writers straight over libpng and libjpeg, so the engine's
// codecs are checked against the libraries rather than against each other. Rows top-down, as
// the files hold them.
namespace codectest
{
struct Picture
{
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> pixels;  // top-down rows, channels bytes a pixel
    int colorType = -1;           // PNG only: the colour type in the file
};

inline bool ReadPng(const std::vector<uint8_t>& file, Picture& out)
{
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return false;
    // Taken before the format is overwritten below, while it still describes the file. Only the
    // alpha flag is looked at, so a grey or palette file without alpha is reported as RGB.
    out.colorType = (image.format & PNG_FORMAT_FLAG_ALPHA) ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    image.format = PNG_FORMAT_RGBA;
    out.width = int(image.width);
    out.height = int(image.height);
    out.channels = 4;
    // The size macro depends on the format field, so it has to follow the change to RGBA. A file
    // without alpha then reads as 255 there.
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows, top row first.
    return png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr) != 0;
}

struct PngWriteOptions
{
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<png_color> palette;
    std::vector<uint8_t> trnsAlpha;  // palette alphas
    bool trnsGrey = false;           // a grey tRNS of `trnsGreyValue`
    int trnsGreyValue = 0;
};

// Write callback for libpng. The pointer registered with png_set_write_fn is the output vector,
// and each piece is appended to it.
inline void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// rows: top-down, already packed as the colour type and bit depth want them.
inline std::vector<uint8_t> WritePng(int width, int height, const std::vector<std::vector<uint8_t>>& rows,
                                     const PngWriteOptions& o)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng errors in the calls below land here. The bytes gathered so far are dropped, and an
    // empty result tells the caller that writing failed.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, &AppendBytes, nullptr);
    png_set_IHDR(png, info, unsigned(width), unsigned(height), o.bitDepth, o.colorType,
                 o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!o.palette.empty())
        png_set_PLTE(png, info, o.palette.data(), int(o.palette.size()));
    // The list may be shorter than the palette; entries past its end are opaque. The palette has
    // to be set before this.
    if (!o.trnsAlpha.empty())
        png_set_tRNS(png, info, o.trnsAlpha.data(), int(o.trnsAlpha.size()), nullptr);
    png_color_16 grey = {};
    if (o.trnsGrey)
    {
        grey.gray = png_uint_16(o.trnsGreyValue);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_write_info(png, info);
    // PNG stores 16-bit samples big-endian, so libpng swaps each pair. The call belongs after the
    // header is written and before the first row.
    if (o.bitDepth == 16)
        png_set_swap(png);  // rows are given little-endian
    std::vector<png_bytep> pointers;
    for (const auto& r : rows)
        pointers.push_back(const_cast<png_bytep>(r.data()));
    // Takes the whole picture at once, which lets libpng make the seven Adam7 passes itself when
    // interlacing is on.
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// The library's error manager must stay the first member: JpegJump gets a pointer to it and casts
// that to the whole struct to reach the jump buffer.
struct JpegError
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// Replaces the default handler, which ends the process. An error handler must not return to
// libjpeg, so this jumps to the caller's setjmp.
inline void JpegJump(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

inline bool ReadJpeg(const std::vector<uint8_t>& file, Picture& out)
{
    jpeg_decompress_struct cinfo;
    JpegError error;
    // Fills in the full set of default handlers, so the replacements below must come after it.
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = &JpegJump;
    error.pub.emit_message = [](j_common_ptr, int) {};
    if (setjmp(error.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header picks a default output space, so the override goes after it and before
    // decompression starts. Grey files then also arrive as three channels.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = int(cinfo.output_width);
    out.height = int(cinfo.output_height);
    out.channels = 3;
    out.pixels.resize(size_t(out.width) * out.height * 3);
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = out.pixels.data() + size_t(cinfo.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Encodes top-down rows of `components` bytes in `space` (JCS_RGB, JCS_GRAYSCALE, JCS_CMYK).
inline std::vector<uint8_t> WriteJpeg(int width, int height, const std::vector<uint8_t>& pixels, int components,
                                      J_COLOR_SPACE space, int quality, bool progressive = false)
{
    jpeg_compress_struct cinfo;
    JpegError error;
    cinfo.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = &JpegJump;
    // A null buffer asks the library to allocate one and enlarge it as needed. It belongs to this
    // function, which frees it on both ways out.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.jump))
    {
        jpeg_destroy_compress(&cinfo);
        std::free(buffer);
        return {};
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = unsigned(width);
    cinfo.image_height = unsigned(height);
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    // The defaults depend on the input colour space, so that is set first. Quality and progression
    // adjust the defaults and follow them.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    if (progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
    {
        JSAMPROW row = const_cast<JSAMPROW>(pixels.data() + size_t(cinfo.next_scanline) * width * components);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // Finishing flushes the last bytes and settles the buffer pointer and size, so the copy cannot
    // be taken earlier. Destroying the compressor does not free the buffer.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

// A deterministic 'photo': smooth gradients, a few hard edges and mild texture, RGB top-down.
inline std::vector<uint8_t> Scene(int width, int height)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            // The disc is centred at a third of the width and half the height, with a quarter of
            // the height as radius. For 1280 x 720 that is (426, 360) and 180.
            const bool disc = (x - width / 3) * (x - width / 3) + (y - height / 2) * (y - height / 2) < (height / 4) * (height / 4);
            p[0] = uint8_t(disc ? 220 : x * 255 / width);
            p[1] = uint8_t(disc ? 40 : y * 255 / height);
            p[2] = uint8_t(128 + 60 * std::sin(x * 0.05) * std::cos(y * 0.03));
        }
    return rgb;
}

inline double Psnr(const uint8_t* a, const uint8_t* b, size_t count)
{
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    // Identical data would divide by zero, so it reports 99. For scale, a difference of 1 in every
    // byte gives about 48.1 dB.
    if (sum == 0)
        return 99.0;
    return 10.0 * std::log10(255.0 * 255.0 / (sum / double(count)));
}
}
