#include "Runtime/Graphics/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>
// libjpeg's headers need the standard types declared first.
#include <jpeglib.h>

#include "Runtime/Logging/LogAssert.h"

namespace
{
// Bit c of row r set: pixel (c, r) is red.
constexpr uint8_t kMarkRows[8] = {0x18, 0x18, 0x00, 0x18, 0x30, 0x66, 0x66, 0x3C};

constexpr std::array<uint8_t, 192> MakePlaceholder()
{
    std::array<uint8_t, 192> bytes = {};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
        {
            const bool red = (kMarkRows[r] >> c) & 1;
            bytes[size_t(r * 8 + c) * 3 + 0] = 255;
            bytes[size_t(r * 8 + c) * 3 + 1] = red ? 0 : 255;
            bytes[size_t(r * 8 + c) * 3 + 2] = red ? 0 : 255;
        }
    return bytes;
}
}

const std::array<uint8_t, 192> kDummyErrorImage = MakePlaceholder();

// ---- ImageDecoder

void ImageDecoder::SetData(const unsigned char* data, size_t size)
{
    if (!data)
    {
        Fail();
        return;
    }
    memorySource.next = data;
    memorySource.remaining = size;
    SetReadFunc(&memorySource, &MemoryReadFunc);
}

void ImageDecoder::SetReadFunc(void* userData, ReadFunction read)
{
    readContext.userData = userData;
    readContext.readFunction = read;
    InitDecoder();
}

size_t ImageDecoder::MemoryReadFunc(void* source, unsigned char* dst, size_t count)
{
    MemorySource* s = static_cast<MemorySource*>(source);
    const size_t n = count < s->remaining ? count : s->remaining;
    if (n)
        std::memcpy(dst, s->next, n);
    s->next += n;
    s->remaining -= n;
    return n;
}

// ---- JPEG

namespace
{
constexpr size_t kJpegInputChunk = 65536;

struct JpegSource
{
    jpeg_source_mgr pub;
    void* readContext;  // the decoder's ImageDecoder::ReadContext
    JOCTET buffer[kJpegInputChunk + 4];
};

struct JpegReadContext
{
    void* userData;
    ImageDecoder::ReadFunction readFunction;
};

void init_source(j_decompress_ptr)
{
}

void term_source(j_decompress_ptr)
{
}

// Past the end of the data every refill is an end-of-image marker, so a cut-off file ends as
// if it were complete and decodes what it has.
boolean fill_input_buffer(j_decompress_ptr cinfo)
{
    JpegSource* src = reinterpret_cast<JpegSource*>(cinfo->src);
    const JpegReadContext* context = static_cast<const JpegReadContext*>(src->readContext);
    size_t n = context->readFunction(context->userData, src->buffer, kJpegInputChunk);
    if (n < kJpegInputChunk)
    {
        src->buffer[n] = 0xFF;
        src->buffer[n + 1] = JPEG_EOI;
        n += 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = n;
    return TRUE;
}

void skip_input_data(j_decompress_ptr cinfo, long count)
{
    if (count <= 0)
        return;
    JpegSource* src = reinterpret_cast<JpegSource*>(cinfo->src);
    size_t left = size_t(count);
    while (left > src->pub.bytes_in_buffer)
    {
        left -= src->pub.bytes_in_buffer;
        fill_input_buffer(cinfo);
    }
    src->pub.next_input_byte += left;
    src->pub.bytes_in_buffer -= left;
}

void jpeg_user_src(j_decompress_ptr cinfo, void* context)
{
    if (!cinfo->src)
        cinfo->src = static_cast<jpeg_source_mgr*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegSource)));
    JpegSource* src = reinterpret_cast<JpegSource*>(cinfo->src);
    src->pub.init_source = &init_source;
    src->pub.fill_input_buffer = &fill_input_buffer;
    src->pub.skip_input_data = &skip_input_data;
    src->pub.resync_to_restart = &jpeg_resync_to_restart;
    src->pub.term_source = &term_source;
    src->readContext = context;
    fill_input_buffer(cinfo);
}

void JpegOutputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    printf_console("JPEG: %s\n", text);
}
}

struct JpegDecoder::State
{
    jpeg_decompress_struct cinfo;
    struct ErrorManager
    {
        jpeg_error_mgr pub;
        jmp_buf jump;
    } error;
    JpegReadContext read;
};

namespace
{
// The library's message, then back to the decoder's jump buffer.
void ErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<JpegDecoder::State::ErrorManager*>(cinfo->err)->jump, 1);
}

bool ReadJpegHeader(JpegDecoder::State* s)
{
    if (setjmp(s->error.jump))
        return false;
    jpeg_create_decompress(&s->cinfo);
    jpeg_user_src(&s->cinfo, &s->read);
    return jpeg_read_header(&s->cinfo, TRUE) == JPEG_HEADER_OK && s->cinfo.image_height != 0;
}

bool ReadJpegPixels(JpegDecoder::State* s, unsigned char* dst, size_t rowBytes, bool flip, J_COLOR_SPACE space)
{
    if (setjmp(s->error.jump))
        return false;
    s->cinfo.out_color_space = space;
    if (!jpeg_start_decompress(&s->cinfo))
        return false;
    const JDIMENSION height = s->cinfo.output_height;
    while (s->cinfo.output_scanline < height)
    {
        const JDIMENSION y = s->cinfo.output_scanline;
        JSAMPROW row = dst + size_t(flip ? height - 1 - y : y) * rowBytes;
        if (jpeg_read_scanlines(&s->cinfo, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&s->cinfo);
    return true;
}
}

JpegDecoder::~JpegDecoder()
{
    Cleanup();
}

void JpegDecoder::Cleanup()
{
    if (!m_State)
        return;
    jpeg_destroy_decompress(&m_State->cinfo);
    delete m_State;
    m_State = nullptr;
}

void JpegDecoder::InitDecoder()
{
    Cleanup();
    m_State = new State();
    std::memset(&m_State->cinfo, 0, sizeof(m_State->cinfo));
    std::memset(&m_State->error, 0, sizeof(m_State->error));
    m_State->cinfo.err = jpeg_std_error(&m_State->error.pub);
    m_State->error.pub.error_exit = &ErrorExit;
    m_State->error.pub.output_message = &JpegOutputMessage;
    m_State->read = {readContext.userData, readContext.readFunction};
    if (!ReadJpegHeader(m_State))
    {
        Fail();
        Cleanup();
        return;
    }
    width = m_State->cinfo.image_width;
    height = m_State->cinfo.image_height;
}

void JpegDecoder::DecodePixelsImpl(unsigned char* dst, size_t rowBytes, bool flipVertically, TextureFormat format)
{
    if (failed || !m_State)
        return;
    J_COLOR_SPACE space;
    switch (format)
    {
        case kTexFormatRGB24: space = JCS_RGB; break;
        case kTexFormatRGBA32: space = JCS_EXT_RGBA; break;
        case kTexFormatARGB32: space = JCS_EXT_ARGB; break;
        case kTexFormatBGR24: space = JCS_EXT_BGR; break;
        case kTexFormatBGRA32: space = JCS_EXT_BGRA; break;
        default: space = JCS_UNKNOWN; break;
    }
    // Four-channel files (CMYK, YCCK) have no conversion to RGB in the library's 6b interface:
    // they are refused rather than decoded into wrong colours.
    const J_COLOR_SPACE file = m_State->cinfo.jpeg_color_space;
    if (!dst || space == JCS_UNKNOWN || file == JCS_CMYK || file == JCS_YCCK ||
        !ReadJpegPixels(m_State, dst, rowBytes, flipVertically, space))
        Fail();
    Cleanup();
}

// ---- PNG

struct PngDecoder::State
{
    png_structp png = nullptr;
    png_infop info = nullptr;
    JpegReadContext read;  // the same pair of user data and read function
    std::vector<png_bytep> rows;
    // libpng's last warning: an error it ends in (an invalid header) is told with it (the edge
    // over the limit).
    char warning[128] = "";
};

namespace
{
void LibpngReadFuncWrapper(png_structp png, png_bytep dst, png_size_t length)
{
    const JpegReadContext* context = static_cast<const JpegReadContext*>(png_get_io_ptr(png));
    if (context->readFunction(context->userData, dst, length) < length)
        png_error(png, "Read Error");
}

// The largest chunk libpng may allocate whole, of those it reads before the pixels (a palette,
// a colour profile, text, EXIF). The pixel data is not one of them: libpng bounds it by the
// image's size, and the size by the largest texture (png_set_user_limits). A picture's own
// metadata stays far below this; a file stating more (470 bytes claiming a 1.6 GB chunk) is
// damaged, and would have the allocation made before its short read fails.
constexpr png_alloc_size_t kPngLargestChunk = 8u << 20;

// libpng reports a chunk past the limit as a warning and then allocates it all the same: here
// that ends the read, as an error does. Its other warnings (a damaged ancillary chunk dropped, a
// known profile quirk) leave the picture readable, and are kept for an error that follows.
void LibpngReadWarningFunc(png_structp png, png_const_charp message)
{
    const char* const tooLarge = "chunk data is too large";
    const size_t length = std::strlen(message), tail = std::strlen(tooLarge);
    if (length >= tail && std::strcmp(message + length - tail, tooLarge) == 0)
        png_error(png, message);
    PngDecoder::State* state = static_cast<PngDecoder::State*>(png_get_error_ptr(png));
    std::snprintf(state->warning, sizeof state->warning, "%s", message);
}

void LibpngReadErrorFunc(png_structp png, png_const_charp message)
{
    const PngDecoder::State* state = static_cast<const PngDecoder::State*>(png_get_error_ptr(png));
    if (state->warning[0] != '\0' && std::strcmp(state->warning, message) != 0)
        printf_console("PNG: %s (%s)\n", message, state->warning);
    else
        printf_console("PNG: %s\n", message);
    png_longjmp(png, 1);
}

bool ReadPngHeader(PngDecoder::State* s, uint32_t& width, uint32_t& height)
{
    if (setjmp(png_jmpbuf(s->png)))
        return false;
    png_set_read_fn(s->png, &s->read, &LibpngReadFuncWrapper);
    png_read_info(s->png, s->info);
    width = png_get_image_width(s->png, s->info);
    height = png_get_image_height(s->png, s->info);
    return true;
}

bool ReadPngPixels(PngDecoder::State* s, unsigned char* dst, size_t rowBytes, bool flip, TextureFormat format, bool checkCRC)
{
    if (setjmp(png_jmpbuf(s->png)))
        return false;
    png_structp png = s->png;
    png_infop info = s->info;
    const int colorType = png_get_color_type(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    // A tRNS chunk becomes an alpha channel through the expansion below.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    switch (format)
    {
        case kTexFormatBGRA32:
            png_set_bgr(png);
            if (!hasAlpha)
                png_set_add_alpha(png, 255, PNG_FILLER_AFTER);
            break;
        case kTexFormatRGBA32:
            if (!hasAlpha)
                png_set_add_alpha(png, 255, PNG_FILLER_AFTER);
            break;
        case kTexFormatARGB32:
            if (!hasAlpha)
                png_set_add_alpha(png, 255, PNG_FILLER_BEFORE);
            else
                png_set_swap_alpha(png);
            break;
        default:
            return false;
    }
    png_set_strip_16(png);
    png_set_packing(png);
    if (!checkCRC)
        png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_expand(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR) && bitDepth < 8)
        png_set_expand(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_expand(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png);
    double gamma = 0.0;
    if (png_get_gAMA(png, info, &gamma))
        png_set_gamma(png, 2.0, gamma);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const uint32_t height = png_get_image_height(png, info);
    // The transformations must end in four bytes a pixel, or rows would overrun the view.
    if (height >= (1u << 30) || png_get_rowbytes(png, info) != size_t(png_get_image_width(png, info)) * 4 ||
        png_get_rowbytes(png, info) > rowBytes)
        return false;
    s->rows.resize(height);
    for (uint32_t i = 0; i < height; ++i)
        s->rows[i] = dst + size_t(flip ? height - 1 - i : i) * rowBytes;
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, s->rows.data(), nullptr, height);
    png_read_end(png, nullptr);
    return true;
}
}

PngDecoder::~PngDecoder()
{
    Destroy();
}

void PngDecoder::Destroy()
{
    if (!m_State)
        return;
    png_destroy_read_struct(&m_State->png, m_State->info ? &m_State->info : nullptr, nullptr);
    delete m_State;
    m_State = nullptr;
}

void PngDecoder::InitDecoder()
{
    Destroy();
    m_State = new State();
    m_State->read = {readContext.userData, readContext.readFunction};
    m_State->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, m_State, &LibpngReadErrorFunc, &LibpngReadWarningFunc);
    if (m_State->png)
    {
        // A file of a larger picture than any texture is refused at its header, with libpng's
        // error naming the edge; no row of it is allocated.
        png_set_user_limits(m_State->png, kMaxTextureEdge, kMaxTextureEdge);
        png_set_chunk_malloc_max(m_State->png, kPngLargestChunk);
        m_State->info = png_create_info_struct(m_State->png);
    }
    uint32_t w = 0, h = 0;
    if (!m_State->png || !m_State->info || !ReadPngHeader(m_State, w, h))
    {
        Fail();
        Destroy();
        return;
    }
    width = w;
    height = h;
}

void PngDecoder::DecodePixelsImpl(unsigned char* dst, size_t rowBytes, bool flipVertically, TextureFormat format)
{
    if (failed || !m_State)
        return;
    if (!dst || !ReadPngPixels(m_State, dst, rowBytes, flipVertically, format, checkCRC))
    {
        Fail();
        Destroy();
    }
}

// ---- Loading rules

namespace
{
// The most pixels one byte of a file can describe, with a margin of two: deflate expands at most
// 1032 times and a 1-bit PNG holds 8 pixels a byte (about 8300); a JPEG needs at least one bit
// per 8 x 8 block in its first scan (512). A header claiming more pixels than its file can hold
// (16384 x 16384 in a few bytes) is refused before its image is allocated.
template <class Decoder>
struct MaxPixelsPerByte;
template <>
struct MaxPixelsPerByte<PngDecoder> { static constexpr uint64_t value = 16384; };
template <>
struct MaxPixelsPerByte<JpegDecoder> { static constexpr uint64_t value = 1024; };

template <class Decoder>
bool DecodeWith(const uint8_t* data, size_t size, TextureFormat format, const PrepareImageTarget& prepare)
{
    Decoder decoder;
    decoder.SetData(data, size);
    if (decoder.failed || decoder.width == 0 || decoder.height == 0 || decoder.width > 0x7FFFFFFFu || decoder.height > 0x7FFFFFFFu)
        return false;
    if (uint64_t(decoder.width) * decoder.height > uint64_t(size) * MaxPixelsPerByte<Decoder>::value)
        return false;
    ImageReference view = prepare(int(decoder.width), int(decoder.height), format);
    const TextureFormat target = view.GetFormat();
    const int64_t rowNeeded = int64_t(decoder.width) * GetBytesFromTextureFormat(target);
    if (!view.GetImageData() || (target != format && target != kTexFormatRGBA32) || view.GetWidth() < int(decoder.width) ||
        view.GetHeight() < int(decoder.height) || view.GetRowBytes() < rowNeeded)
        return false;
    decoder.DecodePixelsImpl(view.GetImageData(), size_t(view.GetRowBytes()), true, target);
    return !decoder.failed;
}
}

bool DecodeImageFileIntoView(const uint8_t* data, size_t size, const PrepareImageTarget& prepare)
{
    if (!data || size == 0)
        return false;
    if (data[0] == 0xFF && DecodeWith<JpegDecoder>(data, size, kTexFormatRGB24, prepare))
        return true;
    if (data[0] == 0x89 && DecodeWith<PngDecoder>(data, size, kTexFormatARGB32, prepare))
        return true;
    return false;
}

bool DecodeImageFile(const uint8_t* data, size_t size, Image& out)
{
    const bool ok = DecodeImageFileIntoView(data, size, [&](int w, int h, TextureFormat f) -> ImageReference {
        out.SetImage(w, h, f, false);
        return out;
    });
    if (!ok)
        out.SetImage(0, 0, kTexFormatRGB24, true);
    return ok;
}

bool DecodeImageFileOrPlaceholder(const uint8_t* data, size_t size, Image& out)
{
    if (DecodeImageFile(data, size, out))
        return true;
    out.SetImage(8, 8, kTexFormatRGB24, true);
    std::memcpy(out.GetImageData(), kDummyErrorImage.data(), kDummyErrorImage.size());
    return false;
}
