/*
 * Reads and writes RGBA8 PNG files through libpng's simplified API. Loading hands pixels to the
 * caller's image only once all of them are decoded; saving replaces the target in one rename. Both
 * answer false with a short reason on failure.
 */
#include "Host/UI/ImageFile.h"

#include <png.h>

#include <cstdio>

namespace host
{
bool LoadImagePNG(const std::string& path, Image& image, std::string& error)
{
    image = Image();
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
    {
        error = png.message[0] ? png.message : "cannot be read";
        png_image_free(&png);
        return false;
    }
    // Checked between the header and the pixels, before the buffer is allocated. The 64-bit
    // product of two 32-bit sides cannot wrap: 8192 x 8192 is exactly the limit and passes, 8193 x
    // 8192 is refused.
    if (uint64_t(png.width) * png.height > kMaxImagePixels)
    {
        error = "image too large (" + std::to_string(png.width) + " x " + std::to_string(png.height) + ")";
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr))
    {
        error = png.message[0] ? png.message : "cannot be decoded";
        png_image_free(&png);
        return false;
    }
    image.width = (int)png.width;
    image.height = (int)png.height;
    image.rgba = std::move(pixels);
    return true;
}

bool SaveImagePNG(const std::string& path, const Image& image, std::string& error)
{
    if (image.Empty() || image.rgba.size() < (size_t)image.width * image.height * 4)
    {
        error = "no pixels";
        return false;
    }
    png_image png = {};
    png.version = PNG_IMAGE_VERSION;
    png.width = (png_uint_32)image.width;
    png.height = (png_uint_32)image.height;
    png.format = PNG_FORMAT_RGBA;
    // In the target's own folder, so the rename stays on one file system; a file already at `path`
    // keeps its content until then.
    const std::string temp = path + ".tmp";
    if (!png_image_write_to_file(&png, temp.c_str(), 0, image.rgba.data(), 0, nullptr))
    {
        error = png.message[0] ? png.message : "cannot be written";
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), path.c_str()) != 0)
    {
        error = "cannot be renamed into place";
        std::remove(temp.c_str());
        return false;
    }
    return true;
}
}
