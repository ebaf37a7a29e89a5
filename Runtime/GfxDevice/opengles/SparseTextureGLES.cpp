/*
 * Creates sparse textures and uploads or releases their tiles. Creation stores the tile size and
 * the number of paged levels per texture id, and each tile upload reads that record to turn tile
 * coordinates into texels, so an upload for an id without a record does nothing. GL work is done
 * on the texture bound on unit 0 through the device.
 */
#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"

#include <algorithm>
#include <map>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
// Keyed by the id's number. Map nodes do not move, so a pointer from FindSparseTextureGLES stays
// valid until that id is erased or the map is cleared.
std::map<int, SparseTextureInfoGLES> s_SparseTexturesGLES;

// The id's GL texture record with a name, bound on unit 0 through the device.
GLESTexture& BindSparseTexture(ApiGLES& api, GfxDevice& device, TextureID texture)
{
    GLESTexture* record = gles::FindOrCreateTexture(texture);
    if (record->name == 0)
    {
        api.glGenTextures(1, &record->name);
        record->dim = kTexDim2D;
    }
    GfxTextureParam param;
    param.textureUnit = 0;
    param.samplerUnit = 0;
    param.texture = texture;
    device.SetTextures(kShaderFragment, 1, &param);
    return *record;
}
}

void CreateSparseTextureGLES(ApiGLES& api, GfxDevice& device, TextureID texture, int width, int height, TextureFormat format,
                             gl::TexFormat glFormat, int levels, int& tileWidth, int& tileHeight)
{
    // Set before anything can fail, so an early return reports (1, 1).
    tileWidth = tileHeight = 1;
    // A failed re-creation must not leave the old record describing storage that no longer
    // matches.
    s_SparseTexturesGLES.erase(texture.m_ID);
    GLESTexture& record = BindSparseTexture(api, device, texture);
    int tw = 0, th = 0, sparseLevels = 0;
    if (!api.CreateSparseTexture(record.name, kTexDim2D, glFormat, levels, width, height, 1, tw, th, sparseLevels))
        return;
    record.width = width;
    record.height = height;
    record.depth = 1;
    record.levels = record.allocatedLevels = levels;
    SparseTextureInfoGLES info;
    info.width = width;
    info.height = height;
    info.tileWidth = tw;
    info.tileHeight = th;
    info.sparseLevels = sparseLevels;
    info.format = glFormat;
    info.textureFormat = format;
    s_SparseTexturesGLES[texture.m_ID] = info;
    tileWidth = tw;
    tileHeight = th;
}

void DeleteSparseTextureGLES(TextureID texture)
{
    s_SparseTexturesGLES.erase(texture.m_ID);
}

const SparseTextureInfoGLES* FindSparseTextureGLES(TextureID texture)
{
    const auto it = s_SparseTexturesGLES.find(texture.m_ID);
    return it == s_SparseTexturesGLES.end() ? nullptr : &it->second;
}

void ClearSparseTexturesGLES()
{
    s_SparseTexturesGLES.clear();
}

void UploadSparseTextureTileGLES(ApiGLES& api, GfxDevice& device, TextureID texture, int tileX, int tileY, int level,
                                 const uint8_t* data, int size, int rowPitch)
{
    const SparseTextureInfoGLES* info = FindSparseTextureGLES(texture);
    if (!info)
        return;
    // The clamp keeps the shift defined, because a negative level is rejected only further down. A
    // width of 1024 at level 3 gives 128.
    const int levelWidth = std::max(1, info->width >> std::clamp(level, 0, 31));
    const int levelHeight = std::max(1, info->height >> std::clamp(level, 0, 31));
    const int x = tileX * info->tileWidth, y = tileY * info->tileHeight;
    if (level < 0 || tileX < 0 || tileY < 0 || x >= levelWidth || y >= levelHeight)
        return;  // outside the level: GL would refuse it, the record would not
    // A tile at the edge is cut to what is left: with tiles 128 wide and a level 192 wide, tile 1
    // starts at 128 and uploads 64 texels.
    const int w = std::min(info->tileWidth, levelWidth - x), h = std::min(info->tileHeight, levelHeight - y);
    if (data)
    {
        // The tile's rows as the caller lays them out: rowPitch bytes apart, the last one whole.
        const size_t rowBytes = CalculateImageSize(w, 1, info->textureFormat);
        const size_t pitch = rowPitch > 0 ? static_cast<size_t>(rowPitch) : rowBytes;
        // The last row needs no padding. A 128x64 RGBA32 tile has rows of 512 bytes, so packed
        // data needs 512 * 63 + 512 = 32768 bytes. A negative size is tested first, since the cast
        // would turn it into a huge number.
        if (size < 0 || pitch < rowBytes || static_cast<size_t>(size) < pitch * (h - 1) + rowBytes)
        {
            ErrorString("Sparse texture tile upload refused: the data is smaller than the tile");
            return;
        }
    }
    GLESTexture& record = BindSparseTexture(api, device, texture);
    // Pages are committed before the upload, as writes to uncommitted pages are lost. Levels from
    // sparseLevels on belong to the mip tail and are skipped.
    if (level < info->sparseLevels)
        api.CommitSparseTexturePages(record.name, kTexDim2D, level, x, y, info->tileWidth, info->tileHeight, 1, data != nullptr);
    if (!data)
        return;
    const size_t rowBytes = CalculateImageSize(w, 1, info->textureFormat);
    const int bytesPerPixel = static_cast<int>(rowBytes / static_cast<size_t>(w));
    const bool padded = rowPitch > 0 && static_cast<size_t>(rowPitch) != rowBytes && bytesPerPixel > 0;
    // GL counts the row length in pixels: a pitch of 1024 bytes at 4 bytes per pixel gives 256.
    if (padded)
        api.glPixelStorei(GL_UNPACK_ROW_LENGTH, rowPitch / bytesPerPixel);
    api.TextureSubImage(record.name, kTexDim2D, info->format, level, x, y, 0, w, h, 1, 0, data);
    // The row length is context state, so it goes back to 0 or later uploads would read their rows
    // with this pitch.
    if (padded)
        api.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}
