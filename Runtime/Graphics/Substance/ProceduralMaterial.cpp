/*
 * Takes a procedural material through loading, generation, cloning, freezing and clean-up.
 * Awakening fills m_MaterialData from the package, the image inputs and the textures, then hands
 * the material to the SubstanceSystem queue, and RebuildTextures queues it again on demand.
 * Results come back as a snapshot that SetData merges with values set in the meantime. A clone
 * starts on its source's textures and gets its own at its first rebuild. Flags in m_MaterialData
 * steer all this, so the order in which they are set and tested matters.
 */
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"

#include <cstring>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/PreloadManager/PreloadManager.h"
#include "Runtime/Serialize/ProxyTransfer.h"
#include "Runtime/Serialize/SafeBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Utilities/Word.h"

// Notes the load counter as it stands at creation. CountLoad raises that counter, so a later
// difference shows that loads have been counted since.
ProceduralMaterial::ProceduralMaterial(MemLabelIdentifier label, ObjectCreationMode mode) : Derud::Material(label, mode)
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        m_LoadCounterSnapshot = system->m_LoadCounter;
}

ProceduralMaterial::~ProceduralMaterial() = default;

namespace
{
// With no system nothing can be processing, so the answer is false; the two hooks below likewise
// do nothing then.
bool IsSystemProcessing()
{
    SubstanceSystem* system = GetSubstanceSystemPtr();
    return system != nullptr && system->IsProcessing();
}

void UpdateSystem(bool noAnimation)
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->Update(noAnimation);
}

void CountLoad()
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        ++system->m_LoadCounter;
}

// Static because only its address is registered: the table has to stay valid until CleanupClass
// takes the hooks away.
const PreloadProceduralHooks kPreloadHooks = {&IsSystemProcessing, &UpdateSystem, &CountLoad};

// A renderer's own copy of a procedural material is a clone of it, not a plain material.
Derud::Material* CloneForInstance(Derud::Material& source)
{
    // The cast is unchecked, so source must really be a ProceduralMaterial. The result is null
    // when Clone refuses, for instance on a frozen material.
    return static_cast<ProceduralMaterial&>(source).Clone();
}
}

// The system is created before the hooks that reach it are registered.
void ProceduralMaterial::PostInitializeClass()
{
    SubstanceSystem::Initialize();
    Texture::SetProceduralReload(&ProceduralMaterial::ReloadAll);
    SetPreloadProceduralHooks(&kPreloadHooks);
    Derud::Material::SetProceduralCloneFunction(&CloneForInstance);
}

// Undoes PostInitializeClass in the opposite direction: the hooks go first, so none of them can be
// called while the system is being shut down.
void ProceduralMaterial::CleanupClass()
{
    SetPreloadProceduralHooks(nullptr);
    Derud::Material::SetProceduralCloneFunction(nullptr);
    Texture::SetProceduralReload(nullptr);
    SubstanceSystem::Shutdown();
}

// Makes the next generation push every input, changed or not, and rebuild everything. Used where
// earlier results no longer count: after Clean, for a clone's new textures and on a reload.
void ProceduralMaterial::ForceEveryInput()
{
    for (SubstanceInput& input : m_MaterialData.m_Inputs)
        input.flags |= kSubstanceInputForce;
    m_MaterialData.m_Flags |= kProceduralFullRebuild;
}

void ProceduralMaterial::GiveArchiveDataFromPackage()
{
    SubstanceArchiveData* archive = ResolveSubstancePackage(m_SubstancePackage.GetInstanceID());
    if (archive == nullptr)
        return;
    m_MaterialData.SetArchiveData(archive);
    // Drops the reference that came with resolving the package. It must follow SetArchiveData, so
    // that the archive is still held when the record takes it.
    archive->Release(kMemSubstance);
}

void ProceduralMaterial::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Derud::Material::AwakeFromLoad(mode);
    m_MaterialData.materialID = GetInstanceID();
    // Must come before FixAlphaSourcesUIDs, which works on the textureData filled here, and before
    // the broken test below, since this call can set that flag.
    AwakeDependencies(false);
    FixAlphaSourcesUIDs();
    SubstanceSystem* system = GetSubstanceSystemPtr();
    const int behavior = m_MaterialData.m_LoadingBehavior;
    if (system != nullptr && behavior != kProceduralDoNothing && behavior != kProceduralDoNothingAndCache &&
        (m_MaterialData.m_Flags & kProceduralBroken) == 0)
    {
        // In play a bake-and-discard material is still queued, but no generation is counted as
        // pending for it.
        if (!(IsWorldPlaying() && behavior == kProceduralBakeAndDiscard))
            m_PendingGenerations = 1;
        system->QueueSubstance(this, false);
    }
    // Reached for broken and do-nothing materials too, which were not queued above.
    if (system != nullptr)
        system->NotifySubstanceCreation(this);
}

// Rebuilds everything the record derives from references: archive, image input ids and texture
// data. It marks the material broken and stops when there are no textures, when the package is
// gone (unless the behavior is bake-and-discard, which carries on with a null archive), or when a
// texture does not resolve.
void ProceduralMaterial::AwakeDependencies(bool)
{
    ProceduralMaterialData& data = m_MaterialData;
    if (m_Textures.empty())
    {
        data.m_Flags |= kProceduralBroken;
        return;
    }
    SubstanceArchiveData* archive = ResolveSubstancePackage(m_SubstancePackage.GetInstanceID());
    if (archive == nullptr)
    {
        m_SubstancePackage.SetInstanceID(0);
        if (data.m_LoadingBehavior != kProceduralBakeAndDiscard)
        {
            data.m_Flags |= kProceduralBroken;
            return;
        }
    }
    data.SetArchiveData(archive);
    if (archive != nullptr)
        archive->Release(kMemSubstance);
    // Counts image inputs only, so textureInputs[k] belongs to the k-th image input and not to the
    // k-th input. With inputs number, image, number, image, the two images use entries 0 and 1.
    // Entries that exist are reused and just get a new id; an image that does not resolve gets id
    // 0.
    size_t k = 0;
    for (SubstanceInput& input : data.m_Inputs)
    {
        if (input.internalType != kSubstanceInternalImage)
            continue;
        Texture2D* texture = input.value.texture.Resolve();
        if (texture == nullptr)
            input.value.texture = PPtr<Texture2D>();
        const int id = texture != nullptr ? texture->GetInstanceID() : 0;
        if (k < data.textureInputs.size())
            data.textureInputs[k].textureID = id;
        else
        {
            data.textureInputs.emplace_back();
            data.textureInputs.back().textureID = id;
        }
        ++k;
    }
    data.textureData.resize(m_Textures.size());
    for (size_t i = 0; i < m_Textures.size(); ++i)
    {
        ProceduralTexture* texture = m_Textures[i].Resolve();
        if (texture == nullptr)
        {
            m_Textures[i] = PPtr<ProceduralTexture>();
            data.textureData[i].CopyFromTexture(nullptr);
            data.m_Flags |= kProceduralBroken;
            // Stops at the first missing texture, so those after it are neither copied nor given
            // this owner.
            return;
        }
        data.textureData[i].CopyFromTexture(texture);
        texture->SetOwner(this);
    }
}

// Fills in the upper 32 bits of alphaSourceUID, the alpha source's output identifier, where they
// are still zero. The first texture whose type equals alphaSource supplies it and the lower half
// is kept: identifier 0x12 with lower half 0x34 gives 0x0000001200000034. If no type matches, the
// value stays as it is.
void ProceduralMaterial::FixAlphaSourcesUIDs()
{
    for (ProceduralTextureData& data : m_MaterialData.textureData)
    {
        if (data.alphaSource == 0 || (data.alphaSourceUID >> 32) != 0)
            continue;
        for (const ProceduralTextureData& other : m_MaterialData.textureData)
            if (other.type == data.alphaSource)
            {
                data.alphaSourceUID = (static_cast<uint64_t>(other.GetOutputIdentifier()) << 32) | (data.alphaSourceUID & 0xFFFFFFFFull);
                break;
            }
    }
}

void ProceduralMaterial::RebuildTextures()
{
    // Tested before anything else because a fresh clone still refers to its source's textures;
    // queuing it directly would generate into those.
    if ((m_MaterialData.m_Flags & kProceduralCloneRebuild) != 0)
    {
        RebuildClone();
        return;
    }
    if (IsWorldPlaying() && m_MaterialData.m_LoadingBehavior == kProceduralBakeAndDiscard)
        return;
    // One more generation is pending per call, whereas awakening sets the count to 1.
    ++m_PendingGenerations;
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->QueueSubstance(this, false);
}

// Blocks the caller until the system has finished with this material.
void ProceduralMaterial::RebuildTexturesImmediately()
{
    RebuildTextures();
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->WaitFinished(this);
}

ProceduralMaterial* ProceduralMaterial::Clone()
{
    if (ThrowOrWarnIfMaterialIsFrozen("Clone"))
        return nullptr;
    // Creation already runs AwakeFromLoad, at a point where the clone has no textures, so
    // AwakeDependencies marks it broken. The flag assignment below replaces that mark with the
    // source's flags.
    ProceduralMaterial* clone = CreateObjectFromCode<ProceduralMaterial>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    if (clone == nullptr)
        return nullptr;
    clone->m_SubstancePackage = m_SubstancePackage;
    clone->m_MaterialData.m_PrototypeName = m_MaterialData.m_PrototypeName;
    clone->m_Width = m_Width;
    clone->m_Height = m_Height;
    clone->m_GenerateMipmaps = m_GenerateMipmaps;
    // The references are copied, not the textures. kProceduralCloneRebuild, set below, makes the
    // first rebuild replace them.
    clone->m_Textures = m_Textures;
    clone->m_AnimationUpdateRate = m_AnimationUpdateRate;
    clone->m_MaterialData.m_Inputs = m_MaterialData.m_Inputs;
    // The constant size-and-seed flag is removed, so PushToLinker leaves those inputs adjustable
    // in the clone's own graph. The clone flag is what lets LinkBatch use the archive's stored
    // link.
    clone->m_MaterialData.m_Flags = (m_MaterialData.m_Flags & ~kProceduralConstSizeAndSeed) | kProceduralClone | kProceduralCloneRebuild;
    clone->m_MaterialData.SetArchiveData(m_MaterialData.GetArchiveData());
    clone->m_MaterialData.m_LoadingBehavior = m_MaterialData.m_LoadingBehavior;
    clone->m_MaterialData.m_Hash = m_MaterialData.m_Hash;
    clone->m_MaterialData.materialID = clone->GetInstanceID();
    // Second run, now with the package, inputs and textures in place; the archive, image ids and
    // texture data are filled from them.
    clone->AwakeDependencies(false);
    // Its own awakening saw none of the flags copied above: an animated source's clone is
    // listed only now.
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->NotifySubstanceCreation(clone);
    return clone;
}

void ProceduralMaterial::RebuildClone()
{
    // Cleared first so that the textures are cloned once only; later calls to RebuildTextures take
    // the ordinary route. For a bake-and-discard material in play it is cleared too, and the
    // shared textures stay.
    m_MaterialData.m_Flags &= ~kProceduralCloneRebuild;
    if (IsWorldPlaying() && m_MaterialData.m_LoadingBehavior == kProceduralBakeAndDiscard)
        return;
    for (PPtr<ProceduralTexture>& reference : m_Textures)
    {
        ProceduralTexture* texture = reference.Resolve();
        ProceduralTexture* clone = texture != nullptr ? texture->Clone(this) : nullptr;
        // A texture that cannot be resolved or cloned leaves a null reference, which
        // AwakeDependencies below turns into the broken flag.
        reference = PPtr<ProceduralTexture>(clone);
    }
    ForceEveryInput();
    // Needed again because textureData still describes the source's textures, not the new ones.
    AwakeDependencies(false);
    const int behavior = m_MaterialData.m_LoadingBehavior;
    // These two behaviors are not queued at awakening, so the request has to be marked as forced:
    // the clone's new textures have no generated content of its own yet.
    if (behavior == kProceduralDoNothing || behavior == kProceduralDoNothingAndCache)
        m_MaterialData.m_Flags |= kProceduralForcedGeneration;
    // A generation is counted as pending only when the system answers false; if it reports the
    // clone as already loading, the count stays as it is.
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        if (!system->IsAlreadyLoadingOrQueueIfNot(this))
            ++m_PendingGenerations;
}

void ProceduralMaterial::Clean()
{
    // The registration for image inputs is keyed by the engine handle, so it must be removed
    // before the record's Clean lets go of the data that holds the handle.
    if (SubstanceData* data = m_MaterialData.GetSubstanceData())
        if (SubstanceSystem* system = GetSubstanceSystemPtr())
            system->RemoveMaterialWithImageInput(data->engineHandle, GetInstanceID());
    m_MaterialData.Clean();
    ForceEveryInput();
}

void ProceduralMaterial::MainThreadCleanup()
{
    Derud::Material::MainThreadCleanup();
    // Breaks the back link made by SetOwner, so that no texture keeps a pointer to a material that
    // is going away.
    for (const PPtr<ProceduralTexture>& entry : m_Textures)
        if (ProceduralTexture* texture = dynamic_pptr_cast<ProceduralTexture>(Object::IDToPointer(entry.GetInstanceID())))
            texture->ForgetOwner(this);
    Clean();
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        if ((m_MaterialData.m_Flags & kProceduralAnimated) != 0)
            system->RemoveFromAnimatedSubstanceList(GetInstanceID());
}

void ProceduralMaterial::FreezeAndReleaseSourceData()
{
    if ((m_MaterialData.m_Flags & kProceduralFrozen) != 0)
        return;
    // The worker may still be using the inputs and the data, so its work has to end before
    // anything below is released.
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->WaitFinished(this);
    m_MaterialData.ReleaseTextureInputs();
    m_MaterialData.Clean();
    // With the package id gone the archive cannot be found again, so freezing is final. Input
    // values other than images survive; a second call returns at the top.
    m_SubstancePackage.SetInstanceID(0);
    for (SubstanceInput& input : m_MaterialData.m_Inputs)
        if (input.internalType == kSubstanceInternalImage)
            input.value.texture = PPtr<Texture2D>();
    m_MaterialData.m_Flags |= kProceduralFrozen;
    // A frozen material can never be generated again: an animation step would only be refused.
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        if ((m_MaterialData.m_Flags & kProceduralAnimated) != 0)
            system->RemoveFromAnimatedSubstanceList(GetInstanceID());
}

// Returns true for a frozen material, and the caller must then leave without doing its work.
// Operation is the script-facing name that appears in the message.
bool ProceduralMaterial::ThrowOrWarnIfMaterialIsFrozen(const char* operation) const
{
    if ((m_MaterialData.m_Flags & kProceduralFrozen) == 0)
        return false;
    static const char kMessage[] = "ProceduralMaterial %s has been frozen with FreezeAndReleaseSourceData() and %s() cannot be used anymore.";
    // Script callers get the exception; without a script domain (tools, native tests) the
    // message is logged instead.
    if (scripting_domain_get() != nullptr)
        Scripting::RaiseInvalidOperationException(kMessage, GetName(), operation);
    else
        ErrorString(Format(kMessage, GetName(), operation));
    return true;
}

void ProceduralMaterial::ClearCache()
{
    if (ThrowOrWarnIfMaterialIsFrozen("ClearCache"))
        return;
    // Clearing the flag here is enough even while a generation is running: SetData takes each
    // input's cached setting from the material and not from the returning snapshot.
    for (SubstanceInput& input : m_MaterialData.m_Inputs)
        input.flags &= ~kSubstanceInputCached;
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->QueryClearCache(this);
}

// Null until a link has given the material its data. The handle may be shared with other materials
// of the same batch.
SubstanceHandle_* ProceduralMaterial::GetSubstanceHandle() const
{
    const SubstanceData* data = m_MaterialData.GetSubstanceData();
    return data != nullptr ? data->engineHandle : nullptr;
}

// Merges a returning snapshot into the live record: generated state comes from the snapshot, input
// values from the material. If an input was 0.5 in the snapshot and has since been set to 0.8, the
// result is 0.8 with the modified flag set.
void ProceduralMaterial::SetData(const ProceduralMaterialData& data)
{
    // Copied before CopyFromData overwrites the inputs, as the loop below compares against it.
    const SubstanceInputs current = m_MaterialData.m_Inputs;
    // Set on the main thread only, so the snapshot cannot know of a change made meanwhile: the
    // inputs-changed mark, the readable setting and each input's cached setting.
    const unsigned inputsChanged = m_MaterialData.m_Flags & kProceduralInputsChanged;
    const unsigned readable = m_MaterialData.m_Flags & kProceduralReadable;
    m_MaterialData.CopyFromData(data);
    // The readable bit is replaced by the live one, so a snapshot cannot turn it back on. The
    // inputs-changed bit is only added: it ends up set if either side had it.
    m_MaterialData.m_Flags = (m_MaterialData.m_Flags & ~kProceduralReadable) | readable | inputsChanged;
    // Inputs are matched by position, and the smaller count keeps both lists within bounds if
    // their sizes differ.
    const size_t n = std::min(current.size(), m_MaterialData.m_Inputs.size());
    for (size_t i = 0; i < n; ++i)
    {
        SubstanceInput& input = m_MaterialData.m_Inputs[i];
        input.flags = (input.flags & ~kSubstanceInputCached) | (current[i].flags & kSubstanceInputCached);
        // A value set while the snapshot was away is pushed by the next pass: without the mark
        // the pass would skip it (or a cached pass would show the old pixels).
        if (std::memcmp(input.value.scalar, current[i].value.scalar, sizeof(input.value.scalar)) != 0 ||
            input.value.texture != current[i].value.texture)
            input.flags |= kSubstanceInputModified;
        for (int c = 0; c < 4; ++c)
            input.value.scalar[c] = current[i].value.scalar[c];
        input.value.texture = current[i].value.texture;
    }
    m_MaterialData.SyncMaterial(this);
}

// Drops the textures from the graphics device, brings them back, or both. The system is waited for
// first, so no generation is writing to textures while they are unloaded, and again at the end, so
// the rebuilds queued here are done on return.
void ProceduralMaterial::ReloadAll(bool unload, bool load)
{
    dynamic_array<Object*> materials(kMemTempAlloc);
    Object::FindObjectsOfType(GetClassIDStatic(), materials);
    if (materials.empty())
        return;
    SubstanceSystem* system = GetSubstanceSystemPtr();
    if (system != nullptr)
        system->WaitFinished(static_cast<LoadProgress*>(nullptr));
    for (Object* object : materials)
    {
        ProceduralMaterial* material = static_cast<ProceduralMaterial*>(object);
        // When unloading, one texture that was not in an uploaded state holds back the reload of
        // its whole material. A call that only loads skips that test.
        bool ready = load;
        if (unload)
            for (const PPtr<ProceduralTexture>& reference : material->m_Textures)
            {
                ProceduralTexture* texture = reference.Resolve();
                if (texture == nullptr)
                    continue;
                const int state = texture->GetTextureData().uploadState;
                if (state == kProceduralBakedUploaded || state == kProceduralGeneratedUploaded)
                {
                    texture->Invalidate();
                    texture->UnloadFromGfxDevice(false);
                }
                else
                    ready = false;
            }
        material->m_MaterialData.m_Flags |= kProceduralReloaded;
        if (load && ready)
        {
            // Bake-and-discard textures are uploaded from the pixels they hold, since
            // RebuildTextures does nothing for that behavior in play. The others are generated
            // anew with every input forced.
            if (material->m_MaterialData.m_LoadingBehavior == kProceduralBakeAndDiscard)
            {
                for (const PPtr<ProceduralTexture>& reference : material->m_Textures)
                    if (ProceduralTexture* texture = reference.Resolve())
                        texture->UploadToGfxDevice();
            }
            else
            {
                material->ForceEveryInput();
                material->m_MaterialData.m_Flags |= kProceduralReloaded;
                material->RebuildTextures();
            }
        }
    }
    if (system != nullptr)
        system->WaitFinished(static_cast<LoadProgress*>(nullptr));
}

void ProceduralMaterial::SetProceduralProcessorUsage(ProceduralProcessorUsage usage)
{
    if (SubstanceSystem* system = GetSubstanceSystemPtr())
        system->SetProcessorUsage(usage);
}

// Reports 1 when there is no system to ask.
ProceduralProcessorUsage ProceduralMaterial::GetProceduralProcessorUsage()
{
    SubstanceSystem* system = GetSubstanceSystemPtr();
    return system != nullptr ? system->GetProcessorUsage() : 1;
}

void ProceduralMaterial::StopProcessing(bool wait)
{
    SubstanceSystem* system = GetSubstanceSystemPtr();
    if (system == nullptr)
        return;
    // Emptied before the wait, so that waiting covers only the work already under way and not
    // everything still queued.
    system->ClearProcessingQueue();
    if (wait)
        system->WaitFinished(static_cast<LoadProgress*>(nullptr));
}

bool IsSubstanceSupported()
{
    return true;
}

// Formats 32 and 33 stand for compressed output without and with alpha, and LinkerFormatCode gives
// both the same linker code. Any other output format falls back to RGBA32.
TextureFormat GetSubstanceTextureFormat(int outputFormat, bool)
{
    if (outputFormat == kSubstanceCompressedWithAlpha)
        return static_cast<TextureFormat>(33);
    if (outputFormat == kSubstanceCompressedNoAlpha)
        return static_cast<TextureFormat>(32);
    return kTexFormatRGBA32;
}

IMPLEMENT_REGISTER_CLASS(ProceduralMaterial, ProceduralMaterial, &ProceduralMaterial::InitializeClass, &ProceduralMaterial::PostInitializeClass,
                         &ProceduralMaterial::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(ProceduralMaterial)
