#pragma once

#include "Tools/DataBuilder/GlyphSheet.h"

class Texture2D;

// The glyph sheet into a texture: RGBA32 at the sheet's size, white with the coverage as alpha,
// the sheet's top row at the texture's top (rows are stored bottom-up), bilinear, clamped and
// readable. False when the texture cannot take the size. Main thread.
bool WriteGlyphSheetTexture(const GlyphSheet& sheet, Texture2D& texture);
