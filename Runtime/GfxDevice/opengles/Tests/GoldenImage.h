#pragma once

#include <png.h>

#include <cstdio>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Reference images beside the tests: RGBA8 PNG files, compared with a tolerance per channel.
// A missing reference is written from the run when DERUD_WRITE_GOLDENS is set (then checked by
// eye before it is committed); otherwise a missing reference fails the test.
namespace golden
{
struct Image
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows bottom-up, as GL reads them
};

inline bool WritePNG(const std::string& path, const Image& image)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = image.height - 1; y >= 0; --y)  // PNG rows go top-down
        png_write_row(png, const_cast<png_bytep>(image.rgba.data() + static_cast<size_t>(y) * image.width * 4));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

inline bool ReadPNG(const std::string& path, Image& image)
{
    png_image img;
    std::memset(&img, 0, sizeof(img));
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str()))
        return false;
    img.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> topDown(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, topDown.data(), 0, nullptr))
        return false;
    image.width = static_cast<int>(img.width);
    image.height = static_cast<int>(img.height);
    image.rgba.resize(topDown.size());
    const size_t row = static_cast<size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        std::memcpy(image.rgba.data() + static_cast<size_t>(image.height - 1 - y) * row, topDown.data() + y * row, row);
    return true;
}

// Empty when equal within the tolerance; else what differs.
inline std::string Compare(const Image& actual, const std::string& referencePath, int tolerance = 2)
{
    Image reference;
    if (!ReadPNG(referencePath, reference))
    {
        if (std::getenv("DERUD_WRITE_GOLDENS"))
            return WritePNG(referencePath, actual) ? "" : "cannot write " + referencePath;
        return "missing reference " + referencePath + " (set DERUD_WRITE_GOLDENS to write it)";
    }
    if (reference.width != actual.width || reference.height != actual.height)
        return "size differs from " + referencePath;
    for (size_t i = 0; i < actual.rgba.size(); ++i)
        if (std::abs(int(actual.rgba[i]) - int(reference.rgba[i])) > tolerance)
        {
            const size_t p = i / 4;
            char buf[160];
            std::snprintf(buf, sizeof(buf), "pixel (%zu, %zu) channel %zu: %d, reference %d", p % actual.width,
                          p / actual.width, i % 4, actual.rgba[i], reference.rgba[i]);
            return buf;
        }
    return "";
}
}
