#pragma once

#include <cstdint>
#include <string>

#include "Host/UI/View.h"

// PNG files for the images the host shows (launch images) and the frames the headless runs
// save, over libpng. Rows top-down, RGBA8. Any thread.
namespace host
{
// The largest image the host decodes: 64 Mpx (256 MiB as RGBA). A file's header states its own
// size, so a few bytes could otherwise ask for gigabytes before a pixel is read.
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 26;

// False with a reason (missing file, not a PNG, truncated, larger than kMaxImagePixels) and an
// empty image.
bool LoadImagePNG(const std::string& path, Image& image, std::string& error);
// Written to a temporary name and renamed, so a failed write leaves no partial file.
bool SaveImagePNG(const std::string& path, const Image& image, std::string& error);
}
