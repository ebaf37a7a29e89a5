#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/ImageDecoder.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Utilities/Fuzz/GuardedRoom.h"

// Entry points of the image fuzz harnesses (Fuzz/*Fuzzer.cpp, run by `make fuzz`), also called by
// the corpus replay tests (Tests/ImageFuzzCorpusTests.cpp). Each checks what must hold on any
// input; the answer is null when it held, else what did not. Outputs sit in guarded rooms.
namespace imagefuzz
{
// Pictures above this are refused by the harness (the property is about bounds, not size).
constexpr int64_t kMaxPixels = int64_t(1) << 22;

typedef fuzzcorpus::GuardedRoom Guarded;

// The loading rules over arbitrary bytes, then each decoder into each of its targets.
inline const char* FuzzImageDecode(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> input(data, data + size);  // an exact copy: no reading past it
    std::vector<Guarded> targets;
    targets.reserve(1);
    int asked = 0;
    const bool ok = DecodeImageFileIntoView(input.empty() ? nullptr : input.data(), input.size(),
                                            [&](int w, int h, TextureFormat f) -> ImageReference {
                                                ++asked;
                                                if (w <= 0 || h <= 0 || int64_t(w) * h > kMaxPixels || !targets.empty())
                                                    return ImageReference();
                                                const int bpp = GetBytesFromTextureFormat(f);
                                                targets.emplace_back(size_t(w) * h * bpp);
                                                return ImageReference(w, h, w * bpp, f, targets.back().Data());
                                            });
    if (!targets.empty() && !targets.back().GuardsIntact())
        return "decode: a write outside the image";
    if (ok && (asked == 0 || targets.empty()))
        return "decode: success without a filled image";
    if (asked > 1)
        return "decode: the image was asked for twice (the first byte picks one decoder)";

    // Each decoder straight, into every target format it accepts; the header size must be the
    // one the loader saw.
    const TextureFormat jpegTargets[] = {kTexFormatRGBA32, kTexFormatBGR24, kTexFormatARGB32};
    const TextureFormat pngTargets[] = {kTexFormatRGBA32, kTexFormatBGRA32};
    for (int kind = 0; kind < 2; ++kind)
    {
        const TextureFormat* formats = kind == 0 ? jpegTargets : pngTargets;
        const int count = kind == 0 ? 3 : 2;
        for (int i = 0; i < count; ++i)
        {
            JpegDecoder jpeg;
            PngDecoder png;
            ImageDecoder& decoder = kind == 0 ? static_cast<ImageDecoder&>(jpeg) : static_cast<ImageDecoder&>(png);
            decoder.SetData(input.empty() ? nullptr : input.data(), input.size());
            if (decoder.failed && (decoder.width != 0 || decoder.height != 0))
                return "decoder: failed but kept a size";
            if (decoder.failed || int64_t(decoder.width) * decoder.height > kMaxPixels)
                continue;
            const int bpp = GetBytesFromTextureFormat(formats[i]);
            Guarded target(size_t(decoder.width) * decoder.height * bpp);
            decoder.DecodePixelsImpl(target.Data(), size_t(decoder.width) * bpp, i % 2 == 0, formats[i]);
            if (!target.GuardsIntact())
                return "decoder: a write outside the image";
            if (decoder.failed && (decoder.width != 0 || decoder.height != 0))
                return "decoder: failed but kept a size";
        }
    }
    return nullptr;
}

// One byte of format choice, one byte each of log2 width and height, then the level's blocks.
inline const char* FuzzCompressedBlocks(const uint8_t* data, size_t size)
{
    if (size < 3)
        return nullptr;
    static const TextureFormat kFormats[] = {kTexFormatETC1RGB,     kTexFormatETC2RGB8,    kTexFormatETC2RGB8A1,
                                             kTexFormatETC2RGBA8,   kTexFormatPVRTC2RGB,   kTexFormatPVRTC4RGBA,
                                             kTexFormatASTCRGB4x4,  kTexFormatASTCRGBA5x5, kTexFormatASTCRGB8x8,
                                             kTexFormatASTCRGBA12x12, kTexFormatDXT5};
    const TextureFormat format = kFormats[data[0] % (sizeof(kFormats) / sizeof(kFormats[0]))];
    const int width = 1 << (data[1] % 8), height = 1 << (data[2] % 8);
    const size_t needed = CalculateImageSize(width, height, format);
    std::vector<uint8_t> level(needed, 0);
    std::memcpy(level.data(), data + 3, std::min(needed, size - 3));
    const int dw = (width + 11) / 12 * 12, dh = (height + 11) / 12 * 12;  // room for every block edge
    Guarded out(size_t(dw) * dh * 4);
    std::vector<uint32_t> aligned((needed + 3) / 4);
    std::memcpy(aligned.data(), level.data(), needed);
    DecompressNativeTextureFormat(format, width, height, aligned.data(), dw, dh, reinterpret_cast<uint32_t*>(out.Data()));
    if (!out.GuardsIntact())
        return "blocks: a write outside the destination";
    return nullptr;
}
}
