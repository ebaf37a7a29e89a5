/*
 * Places the solver's output textures inside lightmap atlases and builds the engine textures used
 * for GI. AllocateSolutionSpace asks the registered source for a pitch and an address, wraps them
 * in an updater and hands the solver a texture that owns it. Results are written through that
 * address, and UpdateGpuTexture turns the system's pending flags into dirty flags on the atlas,
 * which leaves the upload to the runtime. The atlas's useCount follows which outputs a system
 * holds. A source must be set before solution space is asked for, otherwise the system gets no
 * output.
 */
#include "Runtime/GI/Enlighten/GIOutputTextures.h"

#include <cstring>
#include <new>

#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Logging/LogAssert.h"

namespace
{
std::atomic<IGISystemTextureSource*> gSource{nullptr};

// Objects made here must go back through DeleteAligned: the memory comes from the solver's
// allocator, so a plain delete would give it to the wrong heap. Alignment is raised to at least 4,
// and a failed allocation gives null without running a constructor.
template <typename T>
T* NewAligned()
{
    void* memory = Geo::AlignedMalloc(sizeof(T), alignof(T) < 4 ? 4 : alignof(T), __FILE__, __LINE__, "GI texture");
    return memory != nullptr ? new (memory) T() : nullptr;
}

template <typename T>
void DeleteAligned(T* object)
{
    object->~T();
    Geo::AlignedFree(object);
}

constexpr int kHideAndDontSave = 61;
constexpr MemLabelIdentifier kTextureLabel = static_cast<MemLabelIdentifier>(50);

void ZeroAndUpload(Texture2D& texture)
{
    // Done before the write, so that the zeroing cannot reach texels shared with another texture.
    texture.UnshareTextureData();
    if (SharedTextureData* data = texture.GetTextureData())
        std::memset(data->GetData(), 0, data->GetDataSize());
    texture.UpdateImageDataDontTouchMipmap();
}
}

// Slot 2 is never returned, so UpdateGpuTexture does not mark the directionality texture dirty.
DynamicTextureType GetDynamicTextureType(Enlighten::OutputTextureType type)
{
    return type == Enlighten::ENLIGHTEN_OUTPUT_DIRECTIONAL ? kDynamicDirectional : kDynamicIrradiance;
}

void SetGISystemTextureSource(IGISystemTextureSource* source)
{
    gSource.store(source);
}

IGISystemTextureSource* GetGISystemTextureSource()
{
    return gSource.load();
}

DerudGPUTextureUpdater* DerudGPUTextureUpdater::Create(Enlighten::TextureFormat format, int rowPitch, void* pointer, int width, int height,
                                                       ColorSpace colorSpace, RGBMRanges ranges, Enlighten::OutputTextureType type)
{
    DerudGPUTextureUpdater* updater = NewAligned<DerudGPUTextureUpdater>();
    if (updater == nullptr)
        return nullptr;
    updater->m_Format = format;
    updater->m_RowPitch = rowPitch;
    // Kept as given and not owned: Release frees the updater but leaves the atlas texels alone.
    updater->m_CpuAccessiblePointer = pointer;
    updater->m_Width = width;
    updater->m_Height = height;
    updater->m_ColorSpace = colorSpace;
    updater->m_RGBMRanges = ranges;
    updater->m_OutputTextureType = type;
    return updater;
}

void DerudGPUTextureUpdater::Release()
{
    DeleteAligned(this);
}

DerudGPUTexture* DerudGPUTexture::Create(DerudGPUTextureUpdater* updater)
{
    // Passing null through lets AllocateSolutionSpace nest the two Create calls without a check
    // between them.
    if (updater == nullptr)
        return nullptr;
    DerudGPUTexture* texture = NewAligned<DerudGPUTexture>();
    if (texture != nullptr)
        texture->m_Updater = updater;
    return texture;
}

void DerudGPUTexture::Release()
{
    // The updater goes first because the last step frees this object, after which no member may be
    // read.
    if (m_Updater != nullptr)
        m_Updater->Release();
    m_Updater = nullptr;
    DeleteAligned(this);
}

Enlighten::IGpuTexture* DerudGPUTextureAllocator::CreateCubeMap(int size, Enlighten::TextureFormat)
{
    if (BuildSystemTexture(size, true) == nullptr)
        ErrorString("Error allocating texture for dynamic cubemap.");
    return nullptr;
}

Enlighten::IGpuTexture* AtlasedSystem::AllocateSolutionSpace(Enlighten::IGpuTextureAllocator*, Enlighten::OutputTextureType type,
                                                             Enlighten::TextureFormat format)
{
    int width = 0, height = 0;
    Enlighten::GetTextureSize(m_Core, 1.0f, width, height);
    // Read once into a local, so the null test and both calls below use the same source even if
    // another one is set meanwhile.
    IGISystemTextureSource* source = GetGISystemTextureSource();
    if (source == nullptr)
        return nullptr;
    const int pitch = source->GetSystemTexturePitch(m_Id, type);
    // The atlas pointer is passed by reference: the source fills in the atlas that later dirty
    // marks and use counts go to.
    void* pointer = source->GetSystemTexturePointer(m_Id, m_DynamicOutputTextures, type, width, height);
    RGBMRanges ranges;
    const ColorSpace space = GetActiveColorSpace() == kLinearColorSpace ? kLinearColorSpace : kGammaColorSpace;
    DerudGPUTexture* texture = DerudGPUTexture::Create(DerudGPUTextureUpdater::Create(format, pitch, pointer, width, height, space, ranges, type));
    m_Textures[type] = texture;
    return texture;
}

void AtlasedSystem::UpdateGpuTexture()
{
    for (int type = 0; type < Enlighten::NUM_OUTPUT_TEXTURE_TYPES; ++type)
    {
        const Enlighten::OutputTextureType output = static_cast<Enlighten::OutputTextureType>(type);
        // The exchange reads and clears the flag in one step, so a request made after it stays
        // pending for the next call instead of being lost.
        if (!m_UpdatePending[type].exchange(false))
            continue;
        if (m_Textures[type] != nullptr && m_Textures[type]->GetUpdater() != nullptr)
            m_Textures[type]->GetUpdater()->Update();
        if (m_DynamicOutputTextures != nullptr)
            m_DynamicOutputTextures->dirty[GetDynamicTextureType(output)] = true;
    }
}

void AtlasedSystem::SetGpuTexture(Enlighten::OutputTextureType type, Enlighten::IGpuTexture* texture)
{
    // Compared before the base call, while m_Textures still shows the old state. Only a change
    // between held and not held counts: null to a texture adds 1, a texture to null subtracts 1,
    // and one texture replaced by another leaves the count alone.
    if (m_DynamicOutputTextures != nullptr && (m_Textures[type] != nullptr) != (texture != nullptr))
        m_DynamicOutputTextures->useCount.fetch_add(texture != nullptr ? 1 : -1);
    Enlighten::CpuSystem::SetGpuTexture(type, texture);
}

AtlasedSystem::~AtlasedSystem()
{
    for (int type = 0; type < Enlighten::NUM_OUTPUT_TEXTURE_TYPES; ++type)
    {
        // The use is given back while m_Textures still tells whether the output was held. The
        // pointer is nulled below, so the base destructor, which runs afterwards, finds no
        // released texture.
        if (m_DynamicOutputTextures != nullptr && m_Textures[type] != nullptr)
            m_DynamicOutputTextures->useCount.fetch_add(-1);
        m_UpdatePending[type].store(false);
        if (m_Textures[type] != nullptr)
            m_Textures[type]->Release();
        m_Textures[type] = nullptr;
    }
}

Texture2D* BuildSystemTexture(int width, int height, GITextureType kind, const std::string& name)
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kInstantiateOrCreateFromCodeAwakeFromLoad, kTextureLabel);
    if (texture == nullptr)
        return nullptr;
    texture->SetHideFlags(kHideAndDontSave);
    if (!texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 1, 0))
    {
        // The object already exists when its initialisation fails, so it is destroyed here rather
        // than left without an owner.
        DestroySingleObject(texture);
        return nullptr;
    }
    texture->SetName(name.c_str());
    // Emissive and irradiance textures are stored linear with usage mode 2; the other kinds,
    // directionality included, are sRGB with mode 0.
    const bool output = kind == kGIEmissiveTexture || kind == kGIIrradianceTexture;
    texture->SetUsageMode(static_cast<TextureUsageMode>(output ? 2 : 0));
    texture->SetStoredColorSpace(output ? kTexColorSpaceLinear : kTexColorSpaceSRGB);
    ZeroAndUpload(*texture);
    // Irradiance and directionality textures keep the filter mode they were created with.
    if (kind == kGIChartingTexture || kind == kGIAlbedoTexture || kind == kGIEmissiveTexture || kind == kGILitInputPointsTexture)
        texture->SetFilterMode(0);
    return texture;
}

Cubemap* BuildSystemTexture(int size, bool mipmaps)
{
    Cubemap* cube = CreateObjectFromCode<Cubemap>(kInstantiateOrCreateFromCodeAwakeFromLoad, kTextureLabel);
    if (cube == nullptr)
        return nullptr;
    cube->SetHideFlags(kHideAndDontSave);
    // Six square faces. The mipmap flag and the count argument change together: the mask goes with
    // -1, no flag with 1.
    if (!cube->InitTexture(size, size, kTexFormatRGBA32, mipmaps ? Texture2D::kMipmapMask : 0, 6, mipmaps ? -1 : 1, 0))
    {
        DestroySingleObject(cube);
        return nullptr;
    }
    cube->SetFilterMode(2);
    cube->SetName("Derud GI cubemap");
    cube->SetUsageMode(static_cast<TextureUsageMode>(2));
    cube->SetStoredColorSpace(kTexColorSpaceLinear);
    ZeroAndUpload(*cube);
    return cube;
}
