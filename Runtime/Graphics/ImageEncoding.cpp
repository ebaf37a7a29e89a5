/*
 * Encodes images as PNG or JPEG and hands the finished bytes piece by piece to a write callback.
 * The image functions first bring the pixels into a layout the library takes, through InFormat,
 * then call the matching buffer function with WriteToBufferFunc, which appends to the caller's
 * array. Each buffer function owns its library objects and frees them on one shared exit path,
 * while an inner function makes the calls that may jump. A library error or a refused write
 * therefore ends as a plain false. The PNG file function encodes fully in memory before it touches
 * the disk.
 */
#include "Runtime/Graphics/ImageEncoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>
// libjpeg's headers need the standard types declared first.
#include <jpeglib.h>
#include <jerror.h>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/VirtualFileSystem/FileSystemEntry.h"
#include "Runtime/VirtualFileSystem/FileVFS.h"

bool WriteToBufferFunc(void* user, const unsigned char* bytes, unsigned long count)
{
    dynamic_array<unsigned char>& out = *static_cast<dynamic_array<unsigned char>*>(user);
    const size_t size = out.size();
    // Compares by subtraction because size + count could wrap around, while max_size() - size
    // cannot.
    if (count > out.max_size() - size)
        return false;
    // Growing by half keeps many small writes cheap. With capacity 4096, size 4000 and count 200,
    // 4200 bytes are needed and 6144 are reserved.
    if (out.capacity() < size + count)
        out.reserve(std::max<size_t>(size + count, out.capacity() + out.capacity() / 2));
    out.resize_uninitialized(size + count);
    std::memcpy(out.data() + size, bytes, count);
    return true;
}

// ---- PNG

namespace
{
struct PngWriteContext
{
    void* user;
    ImageWriteFunction write;
};

// libpng's write hook returns nothing, so a refused write can only be reported through png_error.
// That call does not return: it reaches PngErrorFunc, which jumps to the setjmp in WritePngRows.
void PngWriteToMemoryFunc(png_structp png, png_bytep bytes, png_size_t count)
{
    PngWriteContext* context = static_cast<PngWriteContext*>(png_get_io_ptr(png));
    if (!context->write(context->user, bytes, static_cast<unsigned long>(count)))
        png_error(png, "Write Error");
}

// Empty on purpose: with a null flush function libpng would fall back to its stdio flush and treat
// the PngWriteContext as a FILE.
void PngWriteFlushFunc(png_structp)
{
}

// libpng requires that this handler does not return. The message string is a temporary that is
// destroyed at the end of its statement, so the jump skips no destructor here.
void PngErrorFunc(png_structp png, png_const_charp message)
{
    ErrorString(std::string("PNG encoding: ") + message);
    png_longjmp(png, 1);
}

void PngWarningFunc(png_structp, png_const_charp)
{
}

// Everything the jump target touches lives outside the function that calls setjmp.
bool WritePngRows(png_structp png, png_infop info, PngWriteContext* context, const unsigned char* data, unsigned width,
                  unsigned height, unsigned rowBytes, TextureFormat format)
{
    // Returns 0 when armed and 1 when PngErrorFunc jumps back. It has to come before the calls
    // below, since each of them may raise an error.
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, context, &PngWriteToMemoryFunc, &PngWriteFlushFunc);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, width, height, 8, format == kTexFormatRGB24 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The test runs before the decrement, so height 3 visits rows 2, 1, 0 and height 0 visits
    // none. The row offset is computed in size_t because a 32-bit product would wrap for images of
    // 4 GiB and more.
    for (unsigned y = height; y-- > 0;)
        png_write_row(png, const_cast<png_bytep>(data + size_t(rowBytes) * y));
    png_write_end(png, info);
    return true;
}
}

bool ConvertBufferToPNGBuffer(const unsigned char* data, unsigned width, unsigned height, unsigned rowBytes,
                              TextureFormat format, void* user, ImageWriteFunction write)
{
    if (!data || !write)
        return false;
    // Yields null when the libpng in use does not match the version of the header compiled
    // against.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngErrorFunc, &PngWarningFunc);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info)
    {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // Lives on this stack frame, which is enough because the write struct that points to it is
    // destroyed before the function returns.
    PngWriteContext context = {user, write};
    const bool ok = WritePngRows(png, info, &context, data, width, height, rowBytes, format);
    // Reached after success and after a jump alike, so both structs are freed exactly once.
    png_destroy_write_struct(&png, &info);
    return ok;
}

namespace
{
// The image itself when it is in `target`, else a converted copy held in `temp`.
const ImageReference& InFormat(const ImageReference& image, TextureFormat target, Image& temp)
{
    // The result refers either to the argument or to temp, so the caller must keep both alive
    // while using it.
    if (image.GetFormat() == target)
        return image;
    temp.SetImage(image.GetWidth(), image.GetHeight(), target, true);
    temp.BlitImage(image, ImageReference::kBlitCopy);
    return temp;
}
}

bool ConvertImageToPNGBuffer(const ImageReference& image, dynamic_array<unsigned char>& out)
{
    if (!image.GetImageData())
        return false;
    Image temp;
    const ImageReference& source = InFormat(image, HasAlphaTextureFormat(image.GetFormat()) ? kTexFormatRGBA32 : kTexFormatRGB24, temp);
    // Checked again because the source may now be the converted copy, which has no pixels if its
    // storage could not be set up.
    if (!source.GetImageData())
        return false;
    out.reserve(out.size() + 4096);
    // A stream cut short by an error leaves bytes behind: only a finished stream counts.
    const bool finished = ConvertBufferToPNGBuffer(source.GetImageData(), unsigned(source.GetWidth()), unsigned(source.GetHeight()),
                                                   unsigned(source.GetRowBytes()), source.GetFormat(), &out, &WriteToBufferFunc);
    return finished && out.size() > 0;
}

bool ConvertImageToPNGFile(const ImageReference& image, const std::string& path)
{
    dynamic_array<unsigned char> bytes(kMemTempAlloc);
    if (!ConvertImageToPNGBuffer(image, bytes))
        return false;
    const std::string temporary = path + ".part";
    if (!WriteBytesToFile(bytes.data(), bytes.size(), temporary))
    {
        DeleteFileOrDirectory(temporary);
        return false;
    }
    FileSystemEntry from(temporary), to(path);
    // The finished bytes take the final name only in this step. If the move fails, the temporary
    // file is removed and false is returned.
    if (!from.Move(to, 0))
    {
        from.Delete(false);
        return false;
    }
    return true;
}

// ---- JPEG

namespace
{
// The memory destination: full buffers go to the callback while compressing, the rest after.
struct JpegMemoryDestination
{
    // Must stay the first member: libjpeg knows only this part, and the callbacks cast cinfo->dest
    // back to the whole struct.
    jpeg_destination_mgr pub;
    unsigned char* buffer;
    int bufferSize;
    int lastChunkBytes;
    int* outTotal;
    // Counts the full buffers that were overwritten because there was no callback to take them.
    int overflowCount;
    void* userData;
    bool (*callback)(void* userData, const unsigned char* bytes, unsigned long count);
};

void dst_init_destination(j_compress_ptr cinfo)
{
    JpegMemoryDestination* dest = reinterpret_cast<JpegMemoryDestination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = size_t(dest->bufferSize);
    dest->lastChunkBytes = 0;
    dest->overflowCount = 0;
}

// libjpeg calls this when the buffer is completely full, so the whole bufferSize goes out and
// free_in_buffer is not consulted. Returning TRUE tells it the space is free again; FALSE would
// mean suspending the compression.
boolean empty_output_buffer(j_compress_ptr cinfo)
{
    JpegMemoryDestination* dest = reinterpret_cast<JpegMemoryDestination*>(cinfo->dest);
    if (dest->callback)
    {
        if (!dest->callback(dest->userData, dest->buffer, static_cast<unsigned long>(dest->bufferSize)))
            ERREXIT(cinfo, JERR_FILE_WRITE);
    }
    else
        ++dest->overflowCount;
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = size_t(dest->bufferSize);
    return TRUE;
}

// Runs inside jpeg_finish_compress and only records the remainder, which CompressJpeg then writes.
// With a 65535-byte buffer and 65000 bytes free, lastChunkBytes is 535.
void term_destination(j_compress_ptr cinfo)
{
    JpegMemoryDestination* dest = reinterpret_cast<JpegMemoryDestination*>(cinfo->dest);
    dest->lastChunkBytes = dest->bufferSize - int(dest->pub.free_in_buffer);
    if (dest->outTotal)
        *dest->outTotal += dest->lastChunkBytes;
}

void jpeg_memory_dest(j_compress_ptr cinfo, unsigned char* buffer, int bufferSize, int* outTotal, void* userData,
                      bool (*callback)(void*, const unsigned char*, unsigned long))
{
    // Allocated once per compress object from its permanent pool, so jpeg_destroy_compress
    // releases it and a second call reuses it.
    if (!cinfo->dest)
        cinfo->dest = static_cast<jpeg_destination_mgr*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemoryDestination)));
    JpegMemoryDestination* dest = reinterpret_cast<JpegMemoryDestination*>(cinfo->dest);
    dest->buffer = buffer;
    dest->bufferSize = bufferSize;
    dest->outTotal = outTotal;
    dest->userData = userData;
    dest->callback = callback;
    dest->pub.init_destination = &dst_init_destination;
    dest->pub.empty_output_buffer = &empty_output_buffer;
    dest->pub.term_destination = &term_destination;
}

struct JpegWriteContext
{
    ImageWriteFunction write;
    void* user;
};

bool JpgWriteToBufferFunc(void* context, const unsigned char* bytes, unsigned long count)
{
    JpegWriteContext* c = static_cast<JpegWriteContext*>(context);
    return c->write(c->user, bytes, count);
}

// libjpeg's default error exit ends the process: this one jumps back into the encoder.
struct JpegErrorManager
{
    // First member, so that the err pointer libjpeg holds can be cast back to reach the jump
    // buffer.
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void JpegErrorExit(j_common_ptr cinfo)
{
    (*cinfo->err->output_message)(cinfo);
    longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Replaces the library's default, which prints to stderr.
void JpegOutputMessage(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
    ErrorString(std::string("JPEG: ") + text);
}

// Kept on the heap behind a pointer that does not change, so its contents remain defined after a
// longjmp, unlike locals modified after setjmp.
struct JpegEncodeState
{
    jpeg_compress_struct cinfo;
    JpegErrorManager error;
    JpegWriteContext context;
    int total;
    unsigned char* scratch;
};

bool CompressJpeg(JpegEncodeState* s, const unsigned char* data, unsigned width, unsigned height, unsigned rowBytes, int quality)
{
    // Arms the same jump buffer again: from here on errors land in this frame and no longer in
    // ConvertBufferToJPGBuffer.
    if (setjmp(s->error.jump))
        return false;
    jpeg_memory_dest(&s->cinfo, s->scratch, kJpegOutputChunkBytes, &s->total, &s->context, &JpgWriteToBufferFunc);
    s->cinfo.image_width = width;
    s->cinfo.image_height = height;
    s->cinfo.input_components = 3;
    s->cinfo.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, because the defaults are chosen from it, and it must
    // precede the quality call, whose tables it would otherwise reset.
    jpeg_set_defaults(&s->cinfo);
    // FALSE leaves quantizer values above 255 allowed. Quality 1 scales the tables by 5000
    // percent, so an entry of 16 becomes 800.
    jpeg_set_quality(&s->cinfo, quality, FALSE);
    jpeg_start_compress(&s->cinfo, TRUE);
    for (unsigned y = height; y-- > 0;)
    {
        JSAMPROW row = const_cast<JSAMPROW>(data + size_t(rowBytes) * y);
        jpeg_write_scanlines(&s->cinfo, &row, 1);
    }
    jpeg_finish_compress(&s->cinfo);
    const JpegMemoryDestination* dest = reinterpret_cast<const JpegMemoryDestination*>(s->cinfo.dest);
    // Valid only after jpeg_finish_compress has set the count. It is 0 when the stream ended just
    // as the buffer was emptied, and then nothing is left to write.
    if (dest->lastChunkBytes != 0 && !s->context.write(s->context.user, s->scratch, static_cast<unsigned long>(dest->lastChunkBytes)))
        return false;
    return true;
}
}

bool ConvertBufferToJPGBuffer(const unsigned char* data, unsigned width, unsigned height, unsigned rowBytes, int quality,
                              void* user, ImageWriteFunction write)
{
    if (!data || !write)
        return false;
    JpegEncodeState* s = new JpegEncodeState();
    std::memset(&s->cinfo, 0, sizeof(s->cinfo));
    // Set before jpeg_create_compress, which can already raise errors. jpeg_std_error fills the
    // whole table, so the two overrides must follow it.
    s->cinfo.err = jpeg_std_error(&s->error.pub);
    s->error.pub.error_exit = &JpegErrorExit;
    s->error.pub.output_message = &JpegOutputMessage;
    s->context = {write, user};
    s->total = 0;
    s->scratch = static_cast<unsigned char*>(malloc_internal(kJpegOutputChunkBytes, 16, kMemMallocFree, kAllocateOptionNone, __FILE__, __LINE__));
    bool ok = false;
    // Covers errors raised while the compress object is being created; CompressJpeg arms its own
    // target for the rest.
    if (!setjmp(s->error.jump))
    {
        jpeg_create_compress(&s->cinfo);
        ok = CompressJpeg(s, data, width, height, rowBytes, quality);
    }
    // Every outcome passes through here. The library object goes first, then the scratch buffer
    // its destination pointed to, then the state that holds both.
    jpeg_destroy_compress(&s->cinfo);
    free_alloc_internal(s->scratch, kMemMallocFree);
    delete s;
    return ok;
}

bool ConvertImageToJPGBuffer(const ImageReference& image, dynamic_array<unsigned char>& out, int quality)
{
    if (!image.GetImageData())
        return false;
    Image temp;
    const ImageReference& source = InFormat(image, kTexFormatRGB24, temp);
    if (!source.GetImageData())
        return false;
    const bool finished = ConvertBufferToJPGBuffer(source.GetImageData(), unsigned(source.GetWidth()), unsigned(source.GetHeight()),
                                                   unsigned(source.GetRowBytes()), quality, &out, &WriteToBufferFunc);
    return finished && out.size() > 0;
}
