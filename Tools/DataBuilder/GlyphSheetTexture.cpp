/*
 * Copies a glyph sheet's coverage into the alpha of a white, readable texture, turning the row
 * order over on the way.
 */
#include "Tools/DataBuilder/GlyphSheetTexture.h"

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture/Texture2D.h"

bool WriteGlyphSheetTexture(const GlyphSheet& sheet, Texture2D& texture)
{
    if (!texture.InitTexture(sheet.width, sheet.height, kTexFormatRGBA32, 0, 1, -1, 0))
        return false;
    ImageReference level;
    texture.GetWriteImageReference(&level, 0, 0);
    for (int y = 0; y < sheet.height; ++y)
    {
        // Sheet rows count from the top, texture rows from the bottom: at height 256, y 0 lands in
        // row 255.
        uint8_t* row = level.GetRowPtr(sheet.height - 1 - y);
        for (int x = 0; x < sheet.width; ++x)
        {
            uint8_t* pixel = row + 4 * x;
            pixel[0] = pixel[1] = pixel[2] = 255;
            pixel[3] = sheet.coverage[size_t(y) * size_t(sheet.width) + size_t(x)];
        }
    }
    texture.SetFilterMode(1);
    texture.SetWrapMode(1);
    texture.SetIsReadable(true);
    return true;
}
