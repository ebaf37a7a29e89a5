#include "Tools/DataBuilder/BuiltinResources.h"

#include <cmath>
#include <cstdint>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Resources/BuiltinResourceManager.h"

// The splash screen's built-in images (drawn by the engine's splash overlay, and by the VR splash on
// the built-in "Quad.fbx"): "DerudSplash-cube.png",
// a 256 x 256 cube in three shades of orange on transparency; "DerudSplash-text.png", 512 x 108,
// the word DERUD in blocky white letters.
bool AddSplashImages(BuiltinResourceContext& context, std::string& error)
{
    auto makeTexture = [&](const char* name, int width, int height, const std::vector<ColorRGBA32>& pixels) {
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
        const int left = (width - (5 * 6 - 1) * cell) / 2, top = (height - 7 * cell) / 2;
        std::vector<ColorRGBA32> pixels((size_t)width * height, ColorRGBA32(255, 255, 255, 0));
        for (int letter = 0; letter < 5; ++letter)
            for (int row = 0; row < 7; ++row)
                for (int column = 0; column < 5; ++column)
                {
                    if (kLetters[word[letter]][row][column] != '1')
                        continue;
                    const int x0 = left + (letter * 6 + column) * cell;
                    const int y0 = height - top - (row + 1) * cell;  // rows run upwards
                    for (int y = y0; y < y0 + cell; ++y)
                        for (int x = x0; x < x0 + cell; ++x)
                            pixels[(size_t)y * width + x] = ColorRGBA32(255, 255, 255, 255);
                }
        if (!makeTexture("DerudSplash-text.png", width, height, pixels))
            return false;
    }
    return true;
}
