#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/opengles/GLFunctions.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Graphics/TextureFormat.h"

class ApiGLES;
class GfxDevice;

// Sparse textures of the OpenGL ES back end: what a tile upload needs to know of each one. The
// records are process-wide (main thread only, unguarded); the device empties them when it goes.
struct SparseTextureInfoGLES
{
    int width = 0, height = 0;
    int tileWidth = 0, tileHeight = 0;
    int sparseLevels = 0;  // levels below this one are committed page by page
    gl::TexFormat format = gl::kGLFormatNone;
    TextureFormat textureFormat = kTexFormatRGBA32;  // sizes the tile data a caller hands in
};

// Makes sparse storage under the id's GL texture; the tile size, or (1, 1) when the device
// cannot make it (the reason is logged by the GL layer) and no record is kept.
void CreateSparseTextureGLES(ApiGLES& api, GfxDevice& device, TextureID texture, int width, int height, TextureFormat format,
                             gl::TexFormat glFormat, int levels, int& tileWidth, int& tileHeight);
// Forgets the record (the device deletes the GL texture).
void DeleteSparseTextureGLES(TextureID texture);
// Commits and fills one tile, or releases it when data is null. Data smaller than the tile is
// refused: GL would read past it.
void UploadSparseTextureTileGLES(ApiGLES& api, GfxDevice& device, TextureID texture, int tileX, int tileY, int level,
                                 const uint8_t* data, int size, int rowPitch);
const SparseTextureInfoGLES* FindSparseTextureGLES(TextureID texture);
void ClearSparseTexturesGLES();
