#pragma once

#include <atomic>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "External/ProceduralMaterials/SubstanceEngine.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceInput.h"
#include "Runtime/Utilities/Hash128.h"

class ProceduralMaterial;
class SubstanceArchiveData;

// ProceduralCacheSize: the memory budget steps of a linked graph.
typedef int ProceduralCacheSize;

// The linked graph of one packing and its engine handle, shared by the material data of every
// material linked together. Made by the linker (label Substance, 32-byte aligned).
//
// Threads: any; the counts change atomically with full barriers.
struct SubstanceData
{
    unsigned char* graphData = nullptr;
    SubstanceHandle_* engineHandle = nullptr;
    std::atomic<int> referenceCount{0};
    std::atomic<int> loadingCount{0};
    bool borrowed = false;  // the graph data belongs to the package's archive data
    int budgetLevel = 0;
    ProceduralCacheSize cacheSize = 4;

    void Init();
    void AddRef() { referenceCount.fetch_add(1, std::memory_order_seq_cst); }
    // The last release releases the engine handle, the graph data (unless borrowed) and the record.
    void Release();
    void SetProceduralMemoryBudget(ProceduralCacheSize size);
    void OnMaterialBeginLoading() { loadingCount.fetch_add(1, std::memory_order_seq_cst); }
    void OnMaterialFinishedLoading() { loadingCount.fetch_sub(1, std::memory_order_seq_cst); }
};

// One image input of a material: the texture that feeds it and the pixels the engine reads.
struct TextureInput
{
    int textureID = 0;
    SubstanceTextureInput_ inputParameters;
    Image* image = nullptr;            // owned, made on demand
    unsigned char* wideBuffer = nullptr;  // owned, 16 bits per channel formats only

    TextureInput() = default;
    TextureInput(const TextureInput& other);
    TextureInput& operator=(const TextureInput& other);
    ~TextureInput();

    Image* GetImage();
    void ClearImage();
    void Clean();
    void CheckFor16bOrGrayscaleConversion(bool grey, bool wide, int bytesPerPixel);
};

// Material flag bits (m_Flags).
enum ProceduralMaterialFlags : unsigned
{
    kProceduralLegacyLoad = 0x1,
    kProceduralAnimated = 0x4,
    kProceduralCloneRebuild = 0x8,
    kProceduralConstSizeAndSeed = 0x20,
    kProceduralForcedGeneration = 0x40,
    kProceduralClone = 0x80,
    kProceduralReloaded = 0x200,
    kProceduralBroken = 0x800,
    kProceduralReadable = 0x1000,
    kProceduralLoadingCounted = 0x8000,
    kProceduralCacheWritten = 0x10000,
    kProceduralInputsChanged = 0x20000,
    kProceduralFrozen = 0x40000,
    kProceduralFullRebuild = 0x80000,
};

enum ProceduralLoadingBehavior : int
{
    kProceduralDoNothing = 0,
    kProceduralGenerate = 1,
    kProceduralBakeAndKeep = 2,
    kProceduralBakeAndDiscard = 3,
    kProceduralCache = 4,
    kProceduralDoNothingAndCache = 5,
};

typedef std::map<int, SubstanceTexture_> SubstanceTextureResults;

// The generation state of one procedural material. The material embeds one; the processing
// system copies it for each request, the worker links the copy and runs passes on it, and the
// main thread hands the processed copy back to the material.
//
// Threads: the material's own record is main-thread business; a copy belongs to one message
// and is used by one thread at a time.
class ProceduralMaterialData
{
public:
    ProceduralMaterialData() = default;
    ProceduralMaterialData(const ProceduralMaterialData&) = delete;
    ProceduralMaterialData& operator=(const ProceduralMaterialData&) = delete;
    ~ProceduralMaterialData();

    // Drops the substance data and the archive data.
    void Clean();
    void SetArchiveData(SubstanceArchiveData* data);
    SubstanceArchiveData* GetArchiveData() const { return m_ArchiveData; }
    SubstanceData* GetSubstanceData() const { return m_SubstanceData; }
    // Takes a reference on `data`.
    void SetSubstanceData(SubstanceData* data);

    void CopyFromData(const ProceduralMaterialData& other);
    void CopyFromMaterial(ProceduralMaterial* material);
    void SyncMaterial(ProceduralMaterial* material);

    // --- worker: one generation pass -------------------------------------------------------
    bool ProcessTextures(const SubstanceTextureResults& results);
    void ApplyInputs(bool& changed, bool hintPass, std::set<unsigned>& touched);
    void ApplyOutputs(bool& changed, bool hintPass, std::set<unsigned>& touched, const std::set<unsigned>& cached);
    void ApplyTextureInput(int inputIndex, const SubstanceTextureInput_& wanted);
    void ReleaseTextureInputs();

    // --- the texture cache (ProceduralTextureCache.cpp) --------------------------------------
    bool IsCachedDataAvailable();
    std::string GetCacheFolder() const;
    std::string GetCacheFilename(const ProceduralTextureData& data) const;
    bool ReadCachedTexture(std::string& path, SubstanceTextureResults& results, const std::string& folder,
                           const ProceduralTextureData& data, bool checkOnly);
    bool WriteCachedTexture(std::string& path, const std::string& folder, const ProceduralTextureData& data,
                            const SubstanceTexture_& texture);
    bool PreProcess(std::set<unsigned>& cached);
    void PostProcess(const SubstanceTextureResults& results, const std::set<unsigned>& cached);

    int materialID = 0;
    DerudStr m_PrototypeName;
    unsigned m_Flags = 0;
    SubstanceInputs m_Inputs;
    std::vector<TextureInput> textureInputs;
    std::vector<ProceduralTextureData> textureData;
    Hash128 m_Hash;
    int m_LoadingBehavior = kProceduralGenerate;

private:
    SubstanceData* m_SubstanceData = nullptr;
    SubstanceArchiveData* m_ArchiveData = nullptr;
};

// The size of one cache file's pixels: the mip chain of the texture's format (0 mipmaps: the
// full chain).
size_t GetSubstanceCachePixelBytes(int width, int height, TextureFormat format, int mipmaps);
constexpr uint32_t kSubstanceCachePreamble = 0xF0000D01u;
