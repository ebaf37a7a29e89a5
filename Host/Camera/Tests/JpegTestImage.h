/*
 * Encodes a single-colour RGB image to JPEG in memory with libjpeg and returns the bytes as a
 * vector.
 */
#pragma once

#include <cstdint>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

// A JPEG of one colour, encoded by libjpeg itself: the decoders are never tested only against
// images of their own making.
inline std::vector<uint8_t> EncodeSolidJpeg(int width, int height, uint8_t r, uint8_t g, uint8_t b, int quality = 95)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    // Both start empty so that jpeg_mem_dest allocates the output itself with malloc and grows it
    // as needed, which is why it is released with free.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = unsigned(width);
    info.image_height = unsigned(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    std::vector<uint8_t> row(size_t(width) * 3);
    for (int x = 0; x < width; ++x)
        row[size_t(x) * 3] = r, row[size_t(x) * 3 + 1] = g, row[size_t(x) * 3 + 2] = b;
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    // The copy waits for jpeg_finish_compress, which flushes the last bytes and sets out and size
    // to their final values.
    std::vector<uint8_t> bytes(out, out + size);
    jpeg_destroy_compress(&info);
    std::free(out);
    return bytes;
}
