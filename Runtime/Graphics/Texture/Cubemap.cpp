/*
 * Six-faced textures are kept as one block of pixel data, face after face, each face with its
 * whole mip chain. Creation checks the shape and leaves the storage to Texture2D, asking it for
 * six images. Mipmap building and edge blending rewrite the CPU pixels in place and upload nothing
 * themselves; UploadTexture hands the whole block to the device. Blend after building mipmaps: a
 * rebuild derives the smaller levels from level 0 again and so replaces their blended texels.
 */
#include "Runtime/Graphics/Texture/Cubemap.h"

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/CubemapEdgeFixup.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/ColorSpace.h"
#include "Runtime/Math/FloatConversion.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS(Cubemap)
IMPLEMENT_OBJECT_SERIALIZE(Cubemap)

Cubemap::Cubemap(MemLabelIdentifier label, ObjectCreationMode mode) : Texture2D(label, mode), m_SourceTextures(6) {}

bool Cubemap::InitTexture(int width, int height, TextureFormat format, int flags, int, int mipCount, intptr_t nativeTexture)
{
    // Both shape tests are needed: 64 x 32 passes this one and fails the next, while 100 x 100 is
    // square but fails here. Either failure returns before the base class is reached, so the
    // texture keeps what it held.
    if (!IsPowerOfTwo(static_cast<uint32_t>(width)) || !IsPowerOfTwo(static_cast<uint32_t>(height)))
    {
        ErrorStringObject("Texture has non-power of two size", GetInstanceID());
        return false;
    }
    if (width != height)
    {
        ErrorStringObject("Cubemap faces must be square", GetInstanceID());
        return false;
    }
    return Texture2D::InitTexture(width, width, format, flags, 6, mipCount, nativeTexture);
}

void Cubemap::UploadTexture(bool forceCreate)
{
    GfxDevice* device = GetUncheckedGfxDevice();
    if (device == nullptr || m_TexData == nullptr || !m_TexData->HasBuffer())
        return;
    if (GetGLWidth() != GetGLHeight() || GetImageCount() != 6)
    {
        // Fewer than six faces would have the device read past the data: nothing is uploaded.
        ErrorStringObject("GetGLWidth() != GetGLHeight() || GetImageCount() != 6", GetInstanceID());
        return;
    }
    UnshareTextureData();
    SharedTextureData* data = m_TexData;
    // This extra reference is for the device, which gives it back through ReleaseSharedTextureData
    // once it has read the pixels. Without it, the ReleaseTextureData at the end could free the
    // pixels of a non-readable texture while a threaded device still needs them.
    data->AddRef();
    // The first upload asks for creation even when the caller does not force it; later ones only
    // replace the contents.
    const uint32_t flags = (forceCreate || !m_TextureUploaded) ? (kUploadAlways | kUploadCreate) : kUploadAlways;
    const size_t faceSize = data->GetImageSize();
    device->UploadTextureCube(m_TexID, data->GetData(), static_cast<int>(faceSize * 6), static_cast<int>(faceSize), GetGLWidth(),
                              data->GetFormat(), data->GetMipCount(), flags, GetActiveTextureColorSpace());
    device->ReleaseSharedTextureData(data);  // read by pointer, maybe later (threaded device)
    if (FindTextureByID(m_TexID) == nullptr)
        RegisterTextureID(m_TexID, this);
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    ApplySettings();
    m_TextureUploaded = true;
    device->SetTextureName(m_TexID, GetName());
    if (!m_IsReadable)
        ReleaseTextureData();
}

void Cubemap::UpdateFileTextureUploadInstruction(FileTextureUploadInstruction* in)
{
    // The six faces are read as one image and go to the device as stored: clamped, never
    // converted or rescaled.
    in->faceSize = m_TexData->GetImageSize();
    // With 64 x 64 RGBA32 faces and no mipmaps, faceSize is 16384 and imageSize 98304, read as a
    // single image.
    in->imageSize = in->faceSize * static_cast<size_t>(m_TexData->GetImageCount());
    in->imageCount = 1;
    in->width = GetGLWidth();
    in->height = GetGLHeight();
    m_TextureSettings.m_WrapMode = kTexWrapClamp;
    in->SetField(static_cast<uint32_t>(kTexWrapClamp), FileTextureUploadInstruction::kWrapMask,
                 FileTextureUploadInstruction::kWrapShift);
    in->settings &= ~(FileTextureUploadInstruction::kConversionBit | FileTextureUploadInstruction::kUnscaledBit);
}

void Cubemap::RebuildMipMap()
{
    if (!HasMipMap())
        return;
    if (IsCompressedTextureFormat(GetTextureFormat()))
    {
        ErrorStringObject("Rebuilding mipmaps of compressed textures is not supported", GetInstanceID());
        return;
    }
    if (m_TexData == nullptr || !m_TexData->HasBuffer() || m_TexData->GetImageCount() != 6)
    {
        ErrorStringObject("Cubemap must have 6 faces", GetInstanceID());
        return;
    }
    UnshareTextureData();
    // GetImageSize spans a face's whole mip chain, so it is the step from one face's level 0 to
    // the next. Each face is filtered on its own, which is why seams can show until FixupEdges
    // runs.
    for (int face = 0; face < 6; ++face)
        CreateMipMap(m_TexData->GetData() + m_TexData->GetImageSize() * face, m_TexData->GetWidth(), m_TexData->GetWidth(), 1,
                     m_TexData->GetFormat());
}

void Cubemap::FixupEdges(int fixupWidth)
{
    UnshareTextureData();
    if (fixupWidth == 0 || !HasMipMap() || m_TexData == nullptr || !m_TexData->HasBuffer())
        return;
    const int size = m_TexData->GetWidth();
    // Starting from null lets the failure path below free just the buffers that were obtained.
    float* buffers[6] = {};
    for (float*& buffer : buffers)
    {
        // One RGBA float buffer per face, sized for level 0 and reused by the smaller levels: a
        // 256 x 256 face takes 256 * 256 * 16 bytes, 1 MiB, so six take 6 MiB.
        buffer = static_cast<float*>(malloc_internal(size_t(size) * size * 4 * sizeof(float), 16, kMemTexture,
                                                     kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
        if (buffer == nullptr)
        {
            ErrorStringObject("Unable to allocate enough memory to process 'Fixup Edge Seemless' operation", GetInstanceID());
            for (float* allocated : buffers)
                if (allocated != nullptr)
                    DERUD_FREE(kMemTexture, allocated);
            return;
        }
    }
    // Colour space 2 (the piecewise curve) has no enumerator here but may come from a stored file.
    const int space = GetStoredColorSpace();
    const ChannelConversion sRGBToLinear = &GammaToLinearSpace, linearToSRGB = &LinearToGammaSpace;
    // Averaging is only right on linear values, so texels are decoded before the blend and encoded
    // after it. Any space other than 1 or 2 leaves both pointers null and the values unchanged.
    const ChannelConversion toLinear = space == 1 ? sRGBToLinear : space == 2 ? &GammaToLinearSpaceXenon : nullptr;
    const ChannelConversion toGamma = space == 1 ? linearToSRGB : space == 2 ? &LinearToGammaSpaceXenon : nullptr;
    int levelSize = size;
    // The level size halves down to 1, as in 8, 4, 2, 1. The same fixupWidth goes to each level,
    // and the blend itself limits it to half of that level's face.
    for (int mip = 0; mip < m_MipCount; ++mip, levelSize = std::max(levelSize / 2, 1))
    {
        CImageSurface faces[6];
        ImageReference views[6];
        for (int face = 0; face < 6; ++face)
            faces[face] = CImageSurface{levelSize, levelSize, 4, buffers[face]};
        for (int face = 0; face < 6; ++face)
        {
            if (!GetWriteImageReference(&views[face], face, mip))
            {
                ErrorStringObject("Can't draw into cubemap", GetInstanceID());
                break;
            }
            ConvertGammaImageToFloatArray(buffers[face], views[face], toLinear);
        }
        // All the faces have to be in float form before this call and are written back only after
        // it, because an edge changes two faces and a corner three.
        FixupCubeEdges(faces, kCubeEdgeFixupPullHermite, fixupWidth);
        for (int face = 0; face < 6; ++face)
            if (views[face].GetImageData() != nullptr)
                ConvertFloatArrayToGammaImage(views[face], buffers[face], toGamma);
    }
    for (float* buffer : buffers)
        DERUD_FREE(kMemTexture, buffer);
}

bool UploadCubemapData(TextureID id, const uint8_t* data, size_t dataSize, size_t faceSize, int width, int, int mipCount,
                       TextureFormat format, uint32_t uploadFlags, TextureColorSpace colorSpace, GfxDevice& device)
{
    // Both sizes are narrowed to int, so they must stay below 2 GiB. The result is true whatever
    // the device does with the data.
    device.UploadTextureCube(id, data, static_cast<int>(dataSize), static_cast<int>(faceSize), width, format, mipCount, uploadFlags,
                             colorSpace);
    return true;
}
