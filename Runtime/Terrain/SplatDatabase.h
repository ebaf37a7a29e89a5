#pragma once

#include <memory>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

class TerrainData;
#include "Runtime/Graphics/Texture/Texture2D.h"

// One texture layer of a terrain.
struct SplatPrototype
{
    DECLARE_SERIALIZE(SplatPrototype)

    PPtr<Texture2D> texture;
    PPtr<Texture2D> normalMap;
    Vector2f tileSize = Vector2f(15.0f, 15.0f);
    Vector2f tileOffset = Vector2f(0.0f, 0.0f);
    Vector4f specularMetallic = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
    float smoothness = 0.0f;
};

template<class TransferFunction>
void SplatPrototype::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(texture, "texture");
    transfer.Transfer(normalMap, "normalMap");
    transfer.Transfer(tileSize, "tileSize");
    transfer.Transfer(tileOffset, "tileOffset");
    transfer.Transfer(specularMetallic, "specularMetallic");
    transfer.Transfer(smoothness, "smoothness");
}

// The texture layers of a terrain and their weights, four layers to an alpha texture (one per
// colour channel, ARGB32 with mipmaps): ceil(layers / 4) alpha textures. From both it computes
// the two low-resolution maps distant terrain is drawn with: the base map (the weighted blend of
// the layer textures, smoothness in alpha) and the specular-metallic map. Those two are owned
// here, hidden and never saved.
//
// Threads: main thread; the read runs on the loading thread on an asset no one else holds.
class SplatDatabase
{
public:
    DECLARE_SERIALIZE(SplatDatabase)

    static constexpr int kMinResolution = 16;
    static constexpr int kMaxResolution = 2048;

    explicit SplatDatabase(TerrainData* owner) : m_Owner(owner) {}
    ~SplatDatabase();
    SplatDatabase(const SplatDatabase&) = delete;
    SplatDatabase& operator=(const SplatDatabase&) = delete;

    void SetSplatPrototypes(const std::vector<SplatPrototype>& splats);
    const std::vector<SplatPrototype>& GetSplatPrototypes() const { return m_Splats; }
    int GetAlphaTextureCount() const { return static_cast<int>(m_AlphaTextures.size()); }
    Texture2D* GetAlphaTexture(int index) const { return m_AlphaTextures[static_cast<size_t>(index)]; }
    // Alpha textures a set of layers needs: ceil(layers / 4).
    static int AlphaTexturesForLayers(int layers) { return layers > 0 ? (layers + 3) / 4 : 0; }

    int GetAlphamapResolution() const { return m_AlphamapResolution; }
    int GetBaseMapResolution() const { return m_BaseMapResolution; }
    // Clamped to [16, 2048]; the alpha textures are resized and cleared (the first to full
    // weight of layer 0), the base map computed again.
    void SetAlphamapResolution(int resolution);
    void SetBaseMapResolution(int resolution);
    void SetMaterialRequiresMetallic(bool required);
    void SetMaterialRequiresSmoothness(bool required);
    bool IsBaseMapDirty() const { return m_BaseMapDirty; }
    void SetBaseMapDirty() { m_BaseMapDirty = true; }
    void SetBaseMapDirty(bool dirty) { m_BaseMapDirty = dirty; }

    void RecalculateBasemapIfDirty();
    void RecalculateBasemap();
    // Computed again first when the active colour space changed since.
    Texture2D* GetBasemap();
    Texture2D* GetSpecularMetallicMap() const { return m_SpecularMetallicMap.Resolve(); }

    // Weights in 0..1, out[(j * width + i) * layers + layer] for texel (x + i, y + j).
    void GetAlphamaps(int x, int y, int width, int height, float* out) const;
    void SetAlphamaps(int x, int y, int width, int height, const float* in);
    // All weights as bytes, layers per texel, after checking the textures against the stored
    // resolution (which follows texture 0 when they differ). Returns the resolution used.
    int GetAlphamaps(std::vector<uint8_t>& out);

    // Creates the missing alpha textures; true when it created one.
    bool CheckConsistency();
    // Loading thread, after the read: the base map's pixels computed from what is already
    // loaded (nothing when a texture is missing), kept without textures or upload until
    // AwakeFromLoad takes them.
    void AwakeFromLoadThreaded();
    void AwakeFromLoad();
    void MainThreadCleanup();
    // Every splat texture and alpha texture is there without loading it.
    bool CheckResourcesAvailable() const;
    bool HasThreadedBasemap() const { return m_ThreadedBasemap != nullptr; }

private:
    struct BasemapPixels
    {
        int size = 0;
        int specularSize = 0;
        std::vector<ColorRGBA32> base;
        std::vector<ColorRGBA32> specular;
        bool sRGB = false;
        int colorSpace = 0;
    };

    static Texture2D* FindTexture(const PPtr<Texture2D>& texture, bool threaded);
    int GetAlphamaps(std::vector<uint8_t>& out, bool threaded);
    void ComputeBasemap(bool threaded, BasemapPixels& result);
    void ApplyBasemap(const BasemapPixels& computed);
    void ClampResolutions();
    Texture2D* CreateAlphaTexture(bool firstLayerFull);
    void FillAlphaTexture(Texture2D& texture, bool firstLayerFull);
    Texture2D* PrepareMap(PPtr<Texture2D>& map, int size);
    int OwnerID() const;

    TerrainData* m_Owner;
    std::vector<SplatPrototype> m_Splats;
    std::vector<PPtr<Texture2D>> m_AlphaTextures;
    // Held by id: the maps are objects of their own, which a scene or object-model teardown may
    // destroy before the asset.
    PPtr<Texture2D> m_BaseMap;
    PPtr<Texture2D> m_SpecularMetallicMap;
    int m_AlphamapResolution = 512;
    int m_BaseMapResolution = 512;
    int m_ColorSpace = -1;
    bool m_MaterialRequiresMetallic = true;
    bool m_MaterialRequiresSmoothness = true;
    bool m_BaseMapDirty = true;
    std::unique_ptr<BasemapPixels> m_ThreadedBasemap;
};

template<class TransferFunction>
void SplatDatabase::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Splats, "m_Splats");
    transfer.Transfer(m_AlphaTextures, "m_AlphaTextures");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
        return;
    else
    {
        transfer.Transfer(m_AlphamapResolution, "m_AlphamapResolution");
        transfer.Transfer(m_BaseMapResolution, "m_BaseMapResolution");
        transfer.Transfer(m_ColorSpace, "m_ColorSpace");
        transfer.Transfer(m_MaterialRequiresMetallic, "m_MaterialRequiresMetallic");
        transfer.Transfer(m_MaterialRequiresSmoothness, "m_MaterialRequiresSmoothness");
        transfer.Align();
    }
}
