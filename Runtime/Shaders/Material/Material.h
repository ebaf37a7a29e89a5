#pragma once

#include <map>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/GameCode/LinkedList.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Misc/ThreadSharedObject.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/ShaderTags.h"

struct ShaderPassContext;
struct GarbageCollectorThreadState;
struct ChannelAssigns;
namespace DuvoraDod
{
class Pass;
}

namespace Derud
{
class Material;

// The run-time record of a material: the sheet drawing reads, the keyword set, the shader the
// sheet was built for and the two hashes. Render queues hold a reference for the frame; a
// material writes the record only while it is the one holder (copy-on-write), so a queued draw
// keeps the values it captured. Allocated under kMemMaterial and released under it.
class SharedMaterialData : public ThreadSharedObject
{
public:
    SharedMaterialData();
    // A deep copy with a count of 1 (the material argument is not used).
    SharedMaterialData(const SharedMaterialData& other, Material* owner);

    Shader* shader = nullptr;
    ShaderPropertySheet properties;
    ShaderKeywordSet keywords;
    uint32_t passValuesHash = 0;
    uint32_t stateBlockHash = 0;
    // Values changed since the cached passes were recorded.
    bool displayListDirty = false;
    // The runtime sheet holds the shader's defaults overlaid with the saved values.
    bool built = false;
    // The hashes must be recomputed before the next draw.
    bool hashDirty = false;
};

// A shader bound to property values and keywords (class 21). The saved properties are what
// files store; the runtime sheet in the shared record is what draws read, built lazily from the
// shader's defaults and the saved values.
//
// Threads: main thread only. Other threads see only SharedMaterialData references handed out by
// AcquireSharedMaterialData.
class Material : public NamedObject
{
    REGISTER_DERIVED_CLASS(Material, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializeVersion = 6;
    // Hidden and not saved: the engine's own materials.
    static constexpr int kDefaultMaterialHideFlags = 61;

    // Per-pass cache records of a device state; nothing fills them here yet, but their release
    // points (InvalidateDisplayLists, ResetAllMaterialsCachedPasses) are kept so a cache can be
    // added without touching the callers.
    struct CachedShaderPass
    {
        struct Entry
        {
            const ThreadSharedObject* object = nullptr;
            uintptr_t data = 0;
        };
        Entry entries[4];
        uint8_t order[4] = {3, 2, 1, 0};
        void ReleaseAll();
    };

    Material(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    int GetRuntimeMemorySize() const override;

    // --- shader and queue --------------------------------------------------------------------
    // The shader, or the default shader when the reference does not resolve.
    Shader* GetShader() const;
    PPtr<Shader> GetShaderPPtr() const { return m_Shader; }
    void SetShader(Shader* shader);
    bool ShaderHasErrors() const;
    int GetActualRenderQueue() const;
    int GetCustomRenderQueue() const { return m_CustomRenderQueue; }
    void SetCustomRenderQueue(int queue) { m_CustomRenderQueue = queue; }
    unsigned GetGlobalIlluminationFlags() const { return m_LightmapFlags; }
    void SetGlobalIlluminationFlags(unsigned flags) { m_LightmapFlags = flags; }

    // --- properties ----------------------------------------------------------------------------
    void BuildProperties();
    void ClearProperties();
    void ResetWithShader(Shader* shader);
    void AddDefaultShaderPropertiesToSavedProperties();
    // The unused-asset sweep's visit: the shader and every saved texture stay while the
    // material does. Main thread, during the sweep.
    void MarkDependencies(GarbageCollectorThreadState& thread) const;
    bool HasProperty(DuvoraDod::FastPropertyName name);
    void SetFloat(DuvoraDod::FastPropertyName name, float value);
    float GetFloat(DuvoraDod::FastPropertyName name);
    void SetColor(DuvoraDod::FastPropertyName name, const ColorRGBAf& color);
    ColorRGBAf GetColor(DuvoraDod::FastPropertyName name);
    // Components outside 0..3 change nothing (script code passes them).
    void SetColorIndexed(DuvoraDod::FastPropertyName name, int component, float value);
    void SetMatrix(DuvoraDod::FastPropertyName name, const Matrix4x4f& matrix);
    const Matrix4x4f& GetMatrix(DuvoraDod::FastPropertyName name);
    void SetTexture(DuvoraDod::FastPropertyName name, Texture* texture);
    Texture* GetTexture(DuvoraDod::FastPropertyName name);
    void SetTextureScaleAndOffset(DuvoraDod::FastPropertyName name, const Vector2f& scale, const Vector2f& offset);
    void SetTextureScaleAndOffsetIndexed(DuvoraDod::FastPropertyName name, int component, float value);
    Vector4f GetTextureScaleAndOffset(DuvoraDod::FastPropertyName name);
    void SetComputeBuffer(DuvoraDod::FastPropertyName name, ComputeBufferID buffer);
    void ApplyMaterialPropertyDrawers() {}

    DerudPropertySheet& GetSavedProperties() { return m_SavedProperties; }
    const DerudPropertySheet& GetSavedProperties() const { return m_SavedProperties; }
    // The runtime sheet as it stands (no build); for draws and tests.
    const ShaderPropertySheet& GetProperties() const { return GetSharedMaterialData().properties; }

    // --- hashes --------------------------------------------------------------------------------
    void UpdateHashes();
    void UpdateHashesOnPropertyChange(DuvoraDod::FastPropertyName name);
    void InvalidateHashes();
    // CRC-32 over the shader id, the keyword set and the saved values.
    uint32_t ComputeCRC() const;

    // --- keywords ------------------------------------------------------------------------------
    void SetShaderKeywords(const ShaderKeywordSet& keywords);
    const ShaderKeywordSet& GetShaderKeywords() const { return GetSharedMaterialData().keywords; }
    void EnableKeyword(const std::string& name);
    void DisableKeyword(const std::string& name);
    bool IsKeywordEnabled(const char* name) const;
    void GetShaderKeywordNames(std::vector<std::string>& names) const;
    void SetShaderKeywordNames(const std::vector<std::string>& names);
    const DerudStr& GetShaderKeywordsString() const { return m_ShaderKeywords; }

    // --- tags ----------------------------------------------------------------------------------
    // An override first, then the shader's subshaders: only the active one when
    // activeSubShaderOnly, else every one in order.
    int GetTag(int tag, bool activeSubShaderOnly) const;
    std::string GetTag(const std::string& tag, bool activeSubShaderOnly, const std::string& defaultValue) const;
    int GetOverrideTag(int tag) const;
    void SetOverrideTag(const std::string& tag, const std::string& value);
    void SetOverrideTag(int tag, int value);
    const std::map<int, int>& GetOverrideTags() const { return m_OverrideTags; }

    // --- passes --------------------------------------------------------------------------------
    int GetPassCount() const;
    // Sets up one pass for drawing; returns what the pass hands back (the vertex program's
    // channel assignments) or null. The flag has no effect.
    const ChannelAssigns* SetPassFast(DuvoraDod::Pass* pass, ShaderPassContext& context, Shader* shader, int passIndex, bool flag = false);
    // Resolves the pass by index first: null, drawing nothing, when the subshader or the pass
    // index lies outside the shader (indexes come from script code and render paths).
    const ChannelAssigns* SetPassSlow(int passIndex, ShaderPassContext& context, int subShaderIndex, bool flag = false);

    // --- shared record ----------------------------------------------------------------------------
    // Made on first use; every property read and write goes through here.
    SharedMaterialData& GetSharedMaterialData() const
    {
        return m_SharedMaterialData != nullptr ? *m_SharedMaterialData : MakeSharedMaterialData();
    }
    void UnshareMaterialData();
    // Brings the record up to date and returns it with one more reference, which the caller
    // gives back with Release(kMemMaterial).
    SharedMaterialData* AcquireSharedMaterialData();

    void InvalidateDisplayLists();
    static void ResetAllMaterialsCachedPasses();

    // --- creation and instances (MaterialInstances.cpp) ------------------------------------------
    static Material* CreateMaterial(Shader& shader, int hideFlags, bool unused = false);
    static Material* CreateMaterial(const Material& source, int hideFlags, bool unused = false);
    static Material* CreateMaterialFromString(const char* text, int hideFlags, bool unused = false);
    static Material* GetDefault();
    static Material* GetDefaultDiffuseMaterial();
    // The owner's own copy of `material` (the default diffuse material for null): the material
    // itself when it already is that owner's instance, else a new one named "<name> (Instance)".
    // Null when a procedural source refuses its clone (frozen; the script exception is pending).
    static Material* GetInstantiatedMaterial(Material* material, Object& owner, bool allowInEditMode);
    void CopySettingsFromOther(const Material& other);
    void CopyPropertiesFromMaterial(Material& other);
    // How an instance of a procedural material (class 185) is made: its own clone, which keeps
    // the graph and its inputs. The procedural materials' class installs it when it starts
    // (it lives above this module); null answers from it mean the clone was refused.
    typedef Material* ProceduralCloneFunction(Material& source);
    static void SetProceduralCloneFunction(ProceduralCloneFunction* clone);
    int GetOwnerInstanceID() const { return m_OwnerInstanceID; }

protected:
    ~Material() override;

private:
    static void ForgetDefaultMaterials();
    void ThreadedCleanup();
    void ReleaseSharedMaterialData();
    void UpdateKeywordString();
    void RecordShaderInSharedData(Shader* shader);
    SharedMaterialData& MakeSharedMaterialData() const;
    template<class Write>
    void SetRuntimeProperty(DuvoraDod::FastPropertyName name, Write write);

    PPtr<Shader> m_Shader;
    dynamic_array<CachedShaderPass> m_CachedPasses;
    ListNode<Material> m_CacheListNode;
    int m_CustomRenderQueue = -1;
    int m_OwnerInstanceID = 0;
    DerudPropertySheet m_SavedProperties;
    DerudStr m_ShaderKeywords;
    unsigned m_LightmapFlags = 5;
    mutable SharedMaterialData* m_SharedMaterialData = nullptr;
    std::map<int, int> m_OverrideTags;
};

// Installs what the graphics settings ask of materials (pass count, creating a material, its
// shader); done by this module's run-time initialisation, and by tests that make their own.
void InstallMaterialGraphicsSettingsHooks();
// One pass drawn with a shared material record (what SetPassFast does for its material): the
// record's keywords merged into the context for the pass, its values and state key applied.
// For passes set up from render nodes, which hold the shared record and not the material.
const ChannelAssigns* ApplySharedMaterialPass(const SharedMaterialData& data, DuvoraDod::Pass* pass,
                                              ShaderPassContext& context, Shader* shader, int passIndex);

} // namespace Derud

template<class TransferFunction>
void Derud::Material::Transfer(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsWriting())
        AddDefaultShaderPropertiesToSavedProperties();
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializeVersion);
    transfer.Transfer(m_Shader, "m_Shader");
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        for (auto& entry : m_SavedProperties.m_TexEnvs)
            transfer.Transfer(entry.second.m_Texture, "m_Texture");
        return;
    }
    else
    {
        transfer.Transfer(m_ShaderKeywords, "m_ShaderKeywords");
        transfer.Transfer(m_LightmapFlags, "m_LightmapFlags");
        transfer.Transfer(m_CustomRenderQueue, "m_CustomRenderQueue");

        // Tags are ids in memory and names in files.
        std::map<std::string, std::string> tagNames;
        if constexpr (!TransferFunction::IsReading())
            for (const auto& [tag, value] : m_OverrideTags)
                tagNames.emplace(shadertag::GetShaderTagName(tag), shadertag::GetShaderTagName(value));
        transfer.Transfer(tagNames, "stringTagMap");
        if constexpr (TransferFunction::IsReading())
        {
            m_OverrideTags.clear();
            for (const auto& [tag, value] : tagNames)
                m_OverrideTags[shadertag::GetShaderTagID(tag)] = shadertag::GetShaderTagID(value);
        }
        transfer.Transfer(m_SavedProperties, "m_SavedProperties");
    }
}
