#pragma once

namespace TextRenderingPrivate
{
class Font;

// What a rebuilt atlas tells the script side: the scripting layer installs the call of the
// script class's "InvokeTextureRebuilt_Internal" with the font's wrapper (null: nobody listens).
// Main thread; the callback may request characters again.
typedef void (*FontTextureRebuiltCallback)(Font& font);
void SetFontTextureRebuiltCallback(FontTextureRebuiltCallback callback);
FontTextureRebuiltCallback GetFontTextureRebuiltCallback();

// Frees the buffer glyph bitmaps are copied into before upload (the font class's cleanup).
void ReleaseGlyphScratch();

// Drops every cached generated text mesh and reapplies every text mesh component: cached
// texture coordinates are stale after an atlas rebuild.
void ApplyToMeshes();
}
