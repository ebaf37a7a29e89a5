#include "Tools/DataBuilder/BuiltinResources.h"

#include <cmath>
#include <cstdint>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Resources/BuiltinResourceManager.h"

namespace
{
// One RGBA32 texture of the built-in file, at its table row; rows run upwards.
bool AddImage(BuiltinResourceContext& context, const char* name, int width, int height, const std::vector<ColorRGBA32>& pixels,
              std::string& error)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    context.made.Add(*texture);
    texture->SetName(name);
    if (!texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0))
    {
        error = std::string("cannot make ") + name;
        return false;
    }
    texture->SetPixels32(0, pixels.data(), width * height);
    texture->Apply(false, false);
    context.file.objects.push_back({texture, BuiltinResourceManager::GetTableFileID(CLASS_Texture2D, name)});
    return true;
}

// Letters of 5 x 7 cells ('1' lit), drawn in `color` into `pixels` (width x height, rows upwards)
// with cells of `cell` pixels, centred.
void DrawBlockText(const char* const (*letters)[7], const int* word, int count, int cell, ColorRGBA32 color, int width,
                   int height, std::vector<ColorRGBA32>& pixels)
{
    const int left = (width - (count * 6 - 1) * cell) / 2, top = (height - 7 * cell) / 2;
    for (int letter = 0; letter < count; ++letter)
        for (int row = 0; row < 7; ++row)
            for (int column = 0; column < 5; ++column)
            {
                if (letters[word[letter]][row][column] != '1')
                    continue;
                const int x0 = left + (letter * 6 + column) * cell;
                const int y0 = height - top - (row + 1) * cell;
                for (int y = y0; y < y0 + cell; ++y)
                    for (int x = x0; x < x0 + cell; ++x)
                        pixels[(size_t)y * width + x] = color;
            }
}
}

// The splash screen's built-in images (drawn by the engine's splash overlay, and by the VR splash on
// the built-in "Quad.fbx"): "DerudSplash-cube.png",
// a 256 x 256 cube in three shades of orange on transparency; "DerudSplash-text.png", 512 x 108,
// the word DERUD in blocky white letters; "DerudSplashBack.png", 32 x 32 of opaque near-black, the
// ground behind them.
bool AddSplashImages(BuiltinResourceContext& context, std::string& error)
{
    auto makeTexture = [&](const char* name, int width, int height, const std::vector<ColorRGBA32>& pixels) {
        return AddImage(context, name, width, height, pixels, error);
    };
    {
        // Three faces meeting at the centre: the top one spanned by the up-right and up-left
        // edges, the sides by one of them and the downward edge.
        const int size = 256;
        const float r = 110.0f, c30 = 0.8660254f;
        const float ax = c30 * r, ay = 0.5f * r;
        std::vector<ColorRGBA32> pixels((size_t)size * size, ColorRGBA32(0, 0, 0, 0));
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
            {
                const float px = x + 0.5f - size * 0.5f, py = y + 0.5f - size * 0.5f;  // rows run upwards
                // p = s * (ax, ay) + t * (-ax, ay): the top face.
                const float s = (px / ax + py / ay) * 0.5f, t = (py / ay - px / ax) * 0.5f;
                // p = s * (+-ax, ay) + u * (0, -r): a side face.
                const float side = std::fabs(px) / ax;
                const float u = (side * ay - py) / r;
                uint8_t shade = 0;
                if (s >= 0.0f && s <= 1.0f && t >= 0.0f && t <= 1.0f)
                    shade = 255;
                else if (side <= 1.0f && u >= 0.0f && u <= 1.0f)
                    shade = px < 0.0f ? 200 : 150;
                if (shade != 0)
                    pixels[(size_t)y * size + x] = ColorRGBA32(shade, (uint8_t)(shade * 0.45f), (uint8_t)(shade * 0.15f), 255);
            }
        if (!makeTexture("DerudSplash-cube.png", size, size, pixels))
            return false;
    }
    {
        static const char* const kLetters[4][7] = {
            {"1110.", "1001.", "1001.", "1001.", "1001.", "1001.", "1110."},   // D
            {"11111", "1....", "1....", "1111.", "1....", "1....", "11111"},   // E
            {"1110.", "1001.", "1001.", "1110.", "1010.", "1001.", "1001."},   // R
            {"1001.", "1001.", "1001.", "1001.", "1001.", "1001.", "0110."},   // U
        };
        const int word[5] = {0, 1, 2, 3, 0};
        const int width = 512, height = 108, cell = 12;
        std::vector<ColorRGBA32> pixels((size_t)width * height, ColorRGBA32(255, 255, 255, 0));
        DrawBlockText(kLetters, word, 5, cell, ColorRGBA32(255, 255, 255, 255), width, height, pixels);
        if (!makeTexture("DerudSplash-text.png", width, height, pixels))
            return false;
    }
    const std::vector<ColorRGBA32> back((size_t)32 * 32, ColorRGBA32(34, 34, 34, 255));
    return makeTexture("DerudSplashBack.png", 32, 32, back);
}

// The player's notices: "EscToExit_back.png", 256 x 64, a half-transparent black panel with a lit
// one-pixel rim; "EscToExit_text.png", 256 x 64, the word ESC in blocky white letters on
// transparency; "WarningSign.psd", 64 x 64, a yellow triangle with a black bar and dot on
// transparency.
bool AddNoticeImages(BuiltinResourceContext& context, std::string& error)
{
    {
        const int width = 256, height = 64;
        std::vector<ColorRGBA32> pixels((size_t)width * height, ColorRGBA32(0, 0, 0, 160));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
                    pixels[(size_t)y * width + x] = ColorRGBA32(255, 255, 255, 200);
        if (!AddImage(context, "EscToExit_back.png", width, height, pixels, error))
            return false;
    }
    {
        static const char* const kLetters[3][7] = {
            {"11111", "1....", "1....", "1111.", "1....", "1....", "11111"},   // E
            {"01111", "1....", "1....", "0111.", "....1", "....1", "1111."},   // S
            {"01111", "1....", "1....", "1....", "1....", "1....", "01111"},   // C
        };
        const int word[3] = {0, 1, 2};
        const int width = 256, height = 64;
        std::vector<ColorRGBA32> pixels((size_t)width * height, ColorRGBA32(255, 255, 255, 0));
        DrawBlockText(kLetters, word, 3, 6, ColorRGBA32(255, 255, 255, 255), width, height, pixels);
        if (!AddImage(context, "EscToExit_text.png", width, height, pixels, error))
            return false;
    }
    const int size = 64;
    std::vector<ColorRGBA32> pixels((size_t)size * size, ColorRGBA32(0, 0, 0, 0));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            // Apex at the top centre, base along the bottom rows (rows run upwards).
            const float px = x + 0.5f - size * 0.5f, py = y + 0.5f;
            const float halfWidth = (size - 4 - py) * 0.5f;
            if (py < 4.0f || std::fabs(px) > halfWidth)
                continue;
            const bool bar = std::fabs(px) < 3.0f && py > 22.0f && py < 44.0f;
            const bool dot = std::fabs(px) < 3.0f && py > 10.0f && py < 16.0f;
            pixels[(size_t)y * size + x] = bar || dot ? ColorRGBA32(0, 0, 0, 255) : ColorRGBA32(255, 204, 0, 255);
        }
    return AddImage(context, "WarningSign.psd", size, size, pixels, error);
}
