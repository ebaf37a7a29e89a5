#pragma once

#include <atomic>
#include <string>

#include "External/GISolver/EnlightenSolver.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/ColorSpace.h"

class Texture2D;
class Cubemap;

// The kinds of GI texture (the value the debug views pass).
enum GITextureType
{
    kGIChartingTexture = 0,
    kGIAlbedoTexture = 1,
    kGIEmissiveTexture = 2,
    kGIIrradianceTexture = 3,
    kGIDirectionalityTexture = 4,
    kGILitInputPointsTexture = 7,
};

// Slots of an atlas: 0 irradiance, 1 directional output, 2 directionality.
enum DynamicTextureType
{
    kDynamicIrradiance = 0,
    kDynamicDirectional = 1,
    kDynamicDirectionality = 2,
    kDynamicTextureTypeCount = 3,
};

// Output type 1 goes to slot 1, every other to slot 0.
DynamicTextureType GetDynamicTextureType(Enlighten::OutputTextureType type);

// One realtime lightmap atlas shared by a group of systems. The runtime owns it; each system
// output writing into it holds one use (changed atomically: systems go on the solver's thread).
struct DynamicOutputTextures
{
    PPtr<Texture2D> textures[kDynamicTextureTypeCount];
    bool dirty[kDynamicTextureTypeCount] = {false, false, false};
    std::atomic<int> useCount{1};
};

// Where a system's rectangle of its atlas lies: the runtime's atlases answer.
class IGISystemTextureSource
{
public:
    virtual ~IGISystemTextureSource() = default;
    // Address of the system's first texel (null without an atlas); the atlas is given back.
    virtual void* GetSystemTexturePointer(const Geo::GeoGuid& id, DynamicOutputTextures*& atlas, Enlighten::OutputTextureType type,
                                          int width, int height) = 0;
    // Bytes per row of the atlas, 0 when the system has none.
    virtual int GetSystemTexturePitch(const Geo::GeoGuid& id, Enlighten::OutputTextureType type) = 0;
};

// The source AtlasedSystems ask (the runtime manager sets itself; null: systems get no output).
void SetGISystemTextureSource(IGISystemTextureSource* source);
IGISystemTextureSource* GetGISystemTextureSource();

struct RGBMRanges
{
    float irradiance = 5.0f;
    float directional = 5.0f;
};

// Hands the solver an address inside an atlas; the upload is the runtime's (Update does nothing,
// so no GPU call happens on a solver thread).
class DerudGPUTextureUpdater : public Enlighten::IGpuTextureUpdater
{
public:
    static DerudGPUTextureUpdater* Create(Enlighten::TextureFormat format, int rowPitch, void* pointer, int width, int height,
                                          ColorSpace colorSpace, RGBMRanges ranges, Enlighten::OutputTextureType type);
    void Release() override;
    ~DerudGPUTextureUpdater() override = default;
    void* GetCpuAccessiblePointer(int) override { return m_CpuAccessiblePointer; }
    int GetRowPitch() const override { return m_RowPitch; }
    int GetSlicePitch() const override { return 0; }
    int GetNumMipLevels() const override { return 1; }
    void Update() override {}
    void Update(int, int, int, int) override {}
    void UpdateOnWorkerThread() override {}
    void UpdateOnWorkerThread(int, int, int, int) override {}
    bool IsFormat(Enlighten::TextureFormat format) const override { return format == m_Format; }

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    ColorSpace GetColorSpace() const { return m_ColorSpace; }
    const RGBMRanges& GetRGBMRanges() const { return m_RGBMRanges; }
    Enlighten::OutputTextureType GetOutputTextureType() const { return m_OutputTextureType; }

    // Made by Create (the solver's aligned allocator).
    DerudGPUTextureUpdater() = default;

private:
    Enlighten::TextureFormat m_Format = Enlighten::TextureFormat_A8R8G8B8;
    int m_RowPitch = 0;
    int m_Width = 0;
    int m_Height = 0;
    void* m_CpuAccessiblePointer = nullptr;
    ColorSpace m_ColorSpace = kGammaColorSpace;
    RGBMRanges m_RGBMRanges;
    Enlighten::OutputTextureType m_OutputTextureType = Enlighten::ENLIGHTEN_OUTPUT_IRRADIANCE;
};

class DerudGPUTexture : public Enlighten::IGpuTexture
{
public:
    // Owns the updater; null (nothing allocated) without one.
    static DerudGPUTexture* Create(DerudGPUTextureUpdater* updater);
    void Release() override;
    ~DerudGPUTexture() override = default;
    Enlighten::IGpuTextureUpdater* GetUpdater() override { return m_Updater; }

    DerudGPUTexture() = default;

private:
    DerudGPUTextureUpdater* m_Updater = nullptr;
};

// The solver gets no textures of its own from the engine: outputs live in atlases.
class DerudGPUTextureAllocator : public Enlighten::IGpuTextureAllocator
{
public:
    Enlighten::IGpuTexture* CreateRenderable(int, int, Enlighten::TextureFormat) override { return nullptr; }
    Enlighten::IGpuTexture* Create(int, int, Enlighten::TextureFormat) override { return nullptr; }
    // Builds a cube map (logging when that fails) but answers null all the same.
    Enlighten::IGpuTexture* CreateCubeMap(int size, Enlighten::TextureFormat format) override;
    Enlighten::IGpuTexture* Create3D(int, int, int, Enlighten::TextureFormat) override { return nullptr; }
};

// The solver's system as the engine builds it: its outputs are rectangles of an atlas.
class AtlasedSystem : public Enlighten::CpuSystem
{
public:
    AtlasedSystem() : Enlighten::CpuSystem(0) {}
    ~AtlasedSystem() override;

    Enlighten::IGpuTexture* AllocateSolutionSpace(Enlighten::IGpuTextureAllocator* allocator, Enlighten::OutputTextureType type,
                                                  Enlighten::TextureFormat format) override;
    void UpdateGpuTexture() override;
    // The atlas counts one use per output texture the system holds: a texture dropped here gives
    // its use back (the destructor gives back those still held).
    void SetGpuTexture(Enlighten::OutputTextureType type, Enlighten::IGpuTexture* texture) override;
    DynamicOutputTextures* GetDynamicOutputTextures() const { return m_DynamicOutputTextures; }

private:
    DynamicOutputTextures* m_DynamicOutputTextures = nullptr;
};

// Engine textures for GI: an atlas or runtime image (format RGBA32, zero texels) of a kind, and
// the GI cube map. Null when the texture cannot be made.
Texture2D* BuildSystemTexture(int width, int height, GITextureType kind, const std::string& name);
Cubemap* BuildSystemTexture(int size, bool mipmaps);
