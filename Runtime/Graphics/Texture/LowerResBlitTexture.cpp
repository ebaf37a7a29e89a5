/*
 * Builds a texture object that owns no pixels: UpdateFromNative records the size and points the
 * engine's id at a native texture, and MainThreadCleanup withdraws that entry before the base
 * class cleans up.
 */
#include "Runtime/Graphics/Texture/LowerResBlitTexture.h"

#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
constexpr int kApiMetal = 4;
}

LowerResBlitTexture::LowerResBlitTexture(MemLabelIdentifier label, ObjectCreationMode mode) : Texture(label, mode) {}

LowerResBlitTexture::~LowerResBlitTexture() = default;

LowerResBlitTexture* LowerResBlitTexture::CreateFromCode()
{
    LowerResBlitTexture* texture = DERUD_NEW_ALIGNED(LowerResBlitTexture, kMemTexture, 16)(kMemTexture, kObjectCreateAndRegister);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return texture;
}

void LowerResBlitTexture::UpdateFromNative(int api, intptr_t nativeTexture, int width, int height)
{
    m_Width = width;
    m_Height = height;
    // A 1280 x 720 frame gives 1/1280 and 1/720; a side of zero or less gives 1, which avoids
    // dividing by zero.
    m_TexelSizeX = width > 0 ? 1.0f / (float)width : 1.0f;
    m_TexelSizeY = height > 0 ? 1.0f / (float)height : 1.0f;
    // Metal's texture rows run top-down.
    if (api == kApiMetal)
        m_TexelSizeY = -m_TexelSizeY;
    // Without a device only the size and texel size are stored.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->RegisterNativeTexture(m_TexID, nativeTexture, kTexDim2D);
}

void LowerResBlitTexture::MainThreadCleanup()
{
    // Only the id's entry goes: the native texture is the platform's.
    if (GfxDevice* device = GetUncheckedGfxDevice())
        device->UnregisterNativeTexture(m_TexID);
    Super::MainThreadCleanup();
}
