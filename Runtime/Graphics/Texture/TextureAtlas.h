#pragma once

#include "Runtime/Math/Rect.h"

class Texture2D;

// Packs readable 2D textures into one atlas texture (Texture2D.PackTextures). Main thread: the
// atlas is re-initialised and uploaded.

// rects receives one rectangle per input in atlas UV units; a null input gets (0, 0, 0, 0), a
// repeated one the rectangle of its first appearance. The maximum size is lowered to the
// device's. On failure every rectangle is (0, 0, 0, 0) and false is returned (nothing uploaded).
bool PackTextureAtlasSimple(Texture2D* atlas, int maxAtlasSize, int textureCount, Texture2D** textures, Rectf* rects,
                            int padding, bool upload, bool markNoLongerReadable);

// The packing itself: at least one texture, none null or repeated. Grows the atlas by doubling
// up to the maximum, then scales the textures by 3/4 (at most 100 times). DXT1/DXT5 inputs at
// their full size keep a block-compressed atlas (blocks copied); otherwise the atlas is
// uncompressed and blitted level by level.
bool PackTextureAtlas(Texture2D* atlas, int maxAtlasSize, int textureCount, Texture2D** textures, Rectf* rects,
                      int padding, int extraInitFlags);

// Rebuilds the mips of an uncompressed atlas, optionally drops its CPU copy, and uploads it.
void UploadTextureAtlas(Texture2D* atlas, bool markNoLongerReadable);
