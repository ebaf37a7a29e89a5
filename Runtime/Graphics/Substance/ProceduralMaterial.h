/*
 * Declares a material that keeps its generation state in one embedded data record, and defines how
 * that material is serialized. Most accessors read or write the record in place, so a change made
 * through them is part of the next copy taken from it. Serialization takes one of two paths: a
 * reference remap visits just the object references, while the other transfers walk the whole
 * state in a fixed order. Reading also upgrades older layouts and marks the material for a full
 * rebuild. Pending generations are counted on the material itself, outside the record that gets
 * copied.
 */
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Graphics/Substance/ProceduralMaterialData.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceInput.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector4.h"
#include "Runtime/Shaders/Material/Material.h"

// The package class behind "m_SubstancePackage". It is not registered here, so references to it
// never resolve through the object model; ResolveSubstancePackage answers instead.
class SubstanceArchive
{
public:
    static int GetClassIDStatic() { return -1; }
    static const char* GetClassStringStatic() { return "SubstanceArchive"; }
};

// A material whose textures are the outputs of a procedural graph (class 185). Its generation
// state lives in an embedded ProceduralMaterialData, which the processing system copies for
// every request and hands back through SetData.
//
// Threads: main thread only; the worker sees only copies of the material data.
class ProceduralMaterial : public Derud::Material
{
    REGISTER_DERIVED_CLASS(ProceduralMaterial, Derud::Material)
    DECLARE_OBJECT_SERIALIZE()

public:
    ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode);

    static void InitializeClass() {}
    static void PostInitializeClass();
    static void CleanupClass();

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override {}

    ProceduralMaterial* Clone();
    void RebuildTextures();
    void RebuildTexturesImmediately();
    void RebuildClone();
    static void ReloadAll(bool unload, bool load);
    void FreezeAndReleaseSourceData();
    // True (with the script exception pending) when the material is frozen: the caller stops.
    bool ThrowOrWarnIfMaterialIsFrozen(const char* operation) const;
    void ClearCache();
    void AwakeDependencies(bool unused);
    void FixAlphaSourcesUIDs();
    void Clean();
    SubstanceHandle_* GetSubstanceHandle() const;
    void SetData(const ProceduralMaterialData& data);

    static void SetProceduralProcessorUsage(ProceduralProcessorUsage usage);
    static ProceduralProcessorUsage GetProceduralProcessorUsage();
    static void StopProcessing(bool wait);

    // --- inputs (ProceduralMaterialInputs.cpp) --------------------------------------------------
    bool HasSubstanceProperty(const std::string& name) const;
    SubstanceInput* FindSubstanceInput(const std::string& name);
    const SubstanceInput* FindSubstanceInput(const std::string& name) const;
    bool GetSubstanceBoolean(const std::string& name) const;
    float GetSubstanceFloat(const std::string& name) const;
    Vector4f GetSubstanceVector(const std::string& name) const;
    ColorRGBAf GetSubstanceColor(const std::string& name) const;
    int GetSubstanceEnum(const std::string& name) const;
    Texture2D* GetSubstanceTexture(const std::string& name) const;
    void SetSubstanceVector(const std::string& name, const Vector4f& value);
    void SetSubstanceFloat(const std::string& name, float value);
    void SetSubstanceBoolean(const std::string& name, bool value);
    void SetSubstanceColor(const std::string& name, const ColorRGBAf& value);
    void SetSubstanceEnum(const std::string& name, int index);
    void SetSubstanceTexture(const std::string& name, Texture2D* texture);
    void Callback_SetSubstanceInput(SubstanceInput* input, SubstanceValue& value);
    bool IsSubstancePropertyCached(const std::string& name) const;
    void CacheSubstanceProperty(const std::string& name, bool cached);
    bool IsProceduralInputVisible(const std::string& name) const;
    void UpdateAnimation(float time);

    // --- presets (ProceduralPresets.cpp) ---------------------------------------------------------
    std::string GetPreset() const;
    bool SetPreset(const std::string& preset);
    ProceduralTexture* GetGeneratedTexture(const std::string& name) const;

    // --- linking (ProceduralLinker.cpp; worker) ------------------------------------------------
    static void PackSubstances(std::vector<ProceduralMaterialData*>& list);
    static bool AddSubstanceGraphData(SubstanceData* data, const unsigned char* linked, unsigned long size,
                                      std::vector<ProceduralMaterialData*>& batch);
    static ProceduralMaterialData* m_PackedSubstance;

    // --- state ------------------------------------------------------------------------------
    ProceduralMaterialData& GetMaterialData() { return m_MaterialData; }
    const ProceduralMaterialData& GetMaterialData() const { return m_MaterialData; }
    unsigned GetFlags() const { return m_MaterialData.m_Flags; }
    // Replaces the whole flag word. To set one bit, read GetFlags(), OR the bit in and store the
    // result, or the other bits are lost.
    void SetFlags(unsigned flags) { m_MaterialData.m_Flags = flags; }
    int GetLoadingBehavior() const { return m_MaterialData.m_LoadingBehavior; }
    void SetLoadingBehavior(int behavior) { m_MaterialData.m_LoadingBehavior = behavior; }
    SubstanceInputs& GetInputs() { return m_MaterialData.m_Inputs; }
    const SubstanceInputs& GetInputs() const { return m_MaterialData.m_Inputs; }
    // The instance IDs in this list are what CopyFromMaterial compares with the texture ID of each
    // output record to learn which textures exist.
    std::vector<PPtr<ProceduralTexture>>& GetTextures() { return m_Textures; }
    const std::vector<PPtr<ProceduralTexture>>& GetTextures() const { return m_Textures; }
    // Works on the bare instance ID, because the reference cannot be resolved to an object of this
    // class.
    int GetSubstancePackageID() const { return m_SubstancePackage.GetInstanceID(); }
    void SetSubstancePackageID(int id) { m_SubstancePackage.SetInstanceID(id); }
    int GetPendingGenerationCount() const { return m_PendingGenerations; }
    // Pairs with DecrementPendingGenerations. The count is a plain int without locking, which
    // relies on the main-thread rule of the class.
    void IncrementPendingGenerations() { ++m_PendingGenerations; }
    // Never below none: a refused request of a material loaded frozen (its count already 0)
    // gives back what it never took, and a wait on -1 would never end.
    void DecrementPendingGenerations()
    {
        if (m_PendingGenerations > 0)
            --m_PendingGenerations;
    }
    // Drops the whole count at once. Decrements that arrive afterwards find 0 and leave it there.
    void ClearPendingGenerations() { m_PendingGenerations = 0; }
    int GetAnimationUpdateRate() const { return m_AnimationUpdateRate; }
    void SetAnimationUpdateRate(int rate) { m_AnimationUpdateRate = rate; }
    float GetLastAnimationTime() const { return m_LastAnimationTime; }
    void SetLastAnimationTime(float time) { m_LastAnimationTime = time; }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetLoadCounterSnapshot() const { return m_LoadCounterSnapshot; }

protected:
    ~ProceduralMaterial() override;

private:
    void ForceEveryInput();
    void GiveArchiveDataFromPackage();

    int m_PendingGenerations = 0;
    // Kept as a reference so that it serializes and remaps like the others, though just its ID is
    // used here.
    PPtr<SubstanceArchive> m_SubstancePackage;
    // These defaults also serve as the fallback when old data holds no m_MaximumSize.
    int m_Width = 9;
    int m_Height = 9;
    bool m_GenerateMipmaps = true;
    std::vector<PPtr<ProceduralTexture>> m_Textures;
    // Held by value, so its destructor gives back the archive and substance references together
    // with the material.
    ProceduralMaterialData m_MaterialData;
    int m_AnimationUpdateRate = 42;
    float m_LastAnimationTime = 0.0f;
    int m_LoadCounterSnapshot = 0;
};

bool IsSubstanceSupported();
TextureFormat GetSubstanceTextureFormat(int outputFormat, bool unused = false);

// The order of the calls is the stored layout, and some steps depend on earlier ones, so fields
// cannot be moved freely. The version test and the fix-ups of loaded values are compiled in for
// reading transfers alone.
template<class TransferFunction>
void ProceduralMaterial::Transfer(TransferFunction& transfer)
{
    // The base material goes first, ahead of the fields added here.
    Super::Transfer(transfer);
    // A remap rewrites object references and has no use for sizes, flags or hashes, so this branch
    // visits references and leaves before any flag is altered.
    if constexpr (TransferFunction::IsRemapPPtrTransfer())
    {
        transfer.Transfer(m_Textures, "m_Textures");
        transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
        // A texture assigned to an input is a reference too. Without this loop it would keep its
        // old ID after a remap.
        for (SubstanceInput& input : m_MaterialData.m_Inputs)
            transfer.Transfer(input.value.texture, "texture");
        return;
    }
    else
    {
        if constexpr (TransferFunction::IsReading())
        {
            // Version 2 and below stored one size for both sides. A stored 10 gives width 10 and
            // height 10; from version 3 on the two are read separately.
            if (transfer.IsVersionSmallerOrEqual(2))
            {
                // Starts from the current width so the local has a defined value, and is copied
                // back only if the property was really found. Otherwise width and height both stay
                // as they were.
                int maximumSize = m_Width;
                transfer.Transfer(maximumSize, "m_MaximumSize");
                if (transfer.DidReadLastProperty())
                    m_Width = m_Height = maximumSize;
            }
            else
            {
                transfer.Transfer(m_Width, "m_Width");
                transfer.Transfer(m_Height, "m_Height");
            }
        }
        else
        {
            transfer.Transfer(m_Width, "m_Width");
            transfer.Transfer(m_Height, "m_Height");
        }
        // Data without this field must end up with mipmaps on, whatever the object held before the
        // read.
        if constexpr (TransferFunction::IsReading())
            m_GenerateMipmaps = true;
        transfer.Transfer(m_GenerateMipmaps, "m_GenerateMipmaps");
        // The bool takes a single byte, so the stream is realigned before the next field.
        transfer.Align();
        transfer.Transfer(m_Textures, "m_Textures");
        transfer.Transfer(m_MaterialData.m_Flags, "m_Flags");
        if constexpr (TransferFunction::IsReading())
        {
            // Older data kept the loading behavior inside the flags. It is pulled out here, before
            // the mask below removes the bit, and acts as the default that a stored
            // m_LoadingBehavior then overrides. Moving this after that transfer would overwrite
            // the newer value.
            m_MaterialData.m_LoadingBehavior = static_cast<int>(m_MaterialData.m_Flags & kProceduralLegacyLoad);
            m_MaterialData.m_Flags &= ~(kProceduralLegacyLoad | kProceduralInputsChanged | kProceduralFullRebuild);
            // The stored state of this bit does not matter: a freshly read material has to
            // generate its outputs, so the bit is set on each read.
            m_MaterialData.m_Flags |= kProceduralFullRebuild;
        }
        transfer.Transfer(m_MaterialData.m_LoadingBehavior, "m_LoadingBehavior");
        transfer.Transfer(m_SubstancePackage, "m_SubstancePackage");
        transfer.Transfer(m_MaterialData.m_Inputs, "m_Inputs");
        transfer.Transfer(m_MaterialData.m_PrototypeName, "m_PrototypeName");
        transfer.Align();
        transfer.Transfer(m_AnimationUpdateRate, "m_AnimationUpdateRate");
        // The hash passes through a serializable 16-byte twin. It is filled first so that a write
        // sends the current value, and a read without the field copies the same bytes back.
        SerializedHash128 hash;
        std::memcpy(hash.bytes, m_MaterialData.m_Hash.hashData.bytes, 16);
        transfer.Transfer(hash, "m_Hash");
        if constexpr (TransferFunction::IsReading())
            std::memcpy(m_MaterialData.m_Hash.hashData.bytes, hash.bytes, 16);
        // Cleared in memory after m_Flags has gone through the transfer above. A read strips the
        // same bit, so it does not survive a save and load.
        if constexpr (!TransferFunction::IsReading())
            m_MaterialData.m_Flags &= ~kProceduralInputsChanged;
        // Runs last so that a stored prototype name wins; the object's own name fills in when
        // there is none.
        if (m_MaterialData.m_PrototypeName.empty())
            m_MaterialData.m_PrototypeName = GetName();
    }
}
