// Linking procedural materials: a batch of materials whose first load was queued is linked into
// one graph with one engine handle, shared through one SubstanceData. Runs on the procedural
// worker only (m_PackedSubstance is a static the collision callback works on: not re-entrant).

#include <cstring>

#include "External/ProceduralMaterials/SubstanceLinker.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Graphics/Substance/ProceduralMaterial.h"
#include "Runtime/Graphics/Substance/SubstanceArchiveData.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Utilities/Word.h"

// Record whose package is being pushed right now. PushToLinker sets it before any push,
// ProceduralHandleUIDConflict reads it to learn whose ids to rename, and ReleasePacking sets it
// back to null. The callback gets no record argument, so this static is its only way to find one.
ProceduralMaterialData* ProceduralMaterial::m_PackedSubstance = nullptr;

namespace
{
constexpr unsigned kLinkerVersion = 0x10001;
constexpr unsigned kLinkerTarget = 27;

// Translates a texture format into the code handed to substanceLinkerHandleCreateOutput. Formats
// 32 and 33, the two compressed results of GetSubstanceTextureFormat, share code 7, and a format
// not listed here becomes 0 instead of an error.
unsigned LinkerFormatCode(TextureFormat format)
{
    switch (static_cast<int>(format))
    {
        case 10: return 1;
        case 12: return 17;
        case 32: case 33: return 7;
        case 34: return 11;
        default: return 0;
    }
}

// Failure is only a flag on the record: PackSubstances passes over a record that carries it, and
// AwakeFromLoad does not queue one.
void Break(ProceduralMaterialData& data)
{
    data.m_Flags |= kProceduralBroken;
}

// Marks the records but leaves the list as it was, so callers can still walk it afterwards.
void BreakAll(std::vector<ProceduralMaterialData*>& list)
{
    for (ProceduralMaterialData* data : list)
        Break(*data);
}

// Owns one linker context and the handle made from it. Both pointers start null, so a Linker whose
// Init stopped halfway still releases exactly what it got. The handle goes first because it was
// created from the context. It must not be copied, as both copies would release the same pointers.
struct Linker
{
    SubstanceLinkerContext_* context = nullptr;
    SubstanceLinkerHandle_* handle = nullptr;
    bool Init(bool collisions);
    ~Linker()
    {
        if (handle != nullptr)
            substanceLinkerHandleRelease(handle);
        if (context != nullptr)
            substanceLinkerContextRelease(context);
    }
};

// Records linked without identifiers learn them from a link of their package alone.
bool FillInputIdentifiers(ProceduralMaterialData& r, SubstanceArchiveData& a)
{
    // No collision callback here: m_PackedSubstance already points at this record, so a callback
    // from this throwaway link would rename ids that belong to the main link.
    Linker temporary;
    const unsigned char* linked = nullptr;
    size_t size = 0;
    if (!temporary.Init(false) ||
        substanceLinkerHandlePushAssemblyMemory(temporary.handle, reinterpret_cast<const char*>(a.GetAssemblyData()), a.GetAssemblySize()) != 0 ||
        substanceLinkerHandleLink(temporary.handle, &linked, &size) != 0)
        return false;
    SubstanceHandle_* engine = nullptr;
    if (substanceHandleInit(&engine, GetSubstanceSystem().GetEngineContext(), linked, size, nullptr) != 0)
        return true;
    // The stored internalIndex still follows the input order of the package linked alone, which is
    // why this separate handle can be asked by index. BindBatchToData later replaces the index
    // with the position in the shared handle.
    for (SubstanceInput& input : r.m_Inputs)
    {
        SubstanceInputDesc_ desc;
        if (substanceHandleGetInputDesc(engine, input.internalIndex, &desc) == 0)
            input.internalIdentifier = desc.inputId;
    }
    // Released while the temporary linker is still in scope, so the linked bytes the engine handle
    // was built on outlive it.
    substanceHandleRelease(engine);
    return true;
}

void ReleasePacking(std::vector<ProceduralMaterialData*>& list)
{
    // Walks the whole list, not just the surviving batch, because a record that broke after its
    // push has marked its archive too. The marks describe one linker only: if they stayed set, the
    // next batch would skip a push that its own new linker needs.
    for (ProceduralMaterialData* data : list)
        if (SubstanceArchiveData* archive = data->GetArchiveData())
        {
            archive->m_Pushed = false;
            archive->m_PushedNames.clear();
        }
    ProceduralMaterial::m_PackedSubstance = nullptr;
}
}

// Called by the linker during a push when an id is already taken. Matching is done on the original
// identifiers and only the shuffled ones are rewritten, so the original stays available for later
// lookups. With previous 100 and fresh 205, the texture whose output is 100 gets shuffled id 205.
void ProceduralHandleUIDConflict(SubstanceLinkerHandle_*, SubstanceLinkerUIDCollisionType type, unsigned previous, unsigned fresh)
{
    ProceduralMaterialData* data = ProceduralMaterial::m_PackedSubstance;
    if (data == nullptr)
        return;
    if (type == Substance_Linker_UIDCollision_Output)
    {
        for (ProceduralTextureData& texture : data->textureData)
        {
            if (texture.GetOutputIdentifier() == previous)
                texture.SetSubstanceShuffledUID(fresh);
            // A texture can take its alpha from another output, so the renamed id must also reach
            // every texture that refers to it as alpha source. That is why this loop does not stop
            // at the first match, unlike the one for inputs.
            if (texture.GetAlphaSourceOutputIdentifier() == previous)
                texture.SetAlphaSourceShuffledUID(fresh);
        }
    }
    else if (type == Substance_Linker_UIDCollision_Input)
    {
        for (SubstanceInput& input : data->m_Inputs)
            if (input.internalIdentifier == previous)
            {
                input.shuffledIdentifier = fresh;
                break;
            }
    }
}

// Returns false at the first step that fails and leaves the clean-up to the destructor. With
// collisions set, the callback is installed on the context before the handle is made from it, so
// it is in place for the first push.
bool Linker::Init(bool collisions)
{
    if (substanceLinkerContextInit(&context, kLinkerVersion, kLinkerTarget) != 0)
        return false;
    if (collisions && substanceLinkerContextSetCallback(context, kSubstanceLinkerCallbackUIDCollision,
                                                        reinterpret_cast<void*>(&ProceduralHandleUIDConflict)) != 0)
        return false;
    return substanceLinkerHandleInit(&handle, context) == 0;
}

// Replaces each texture's graph output with a newly created one whose four channels are picked
// from existing outputs. It must run after the push, since it starts from ids the collision
// callback may have changed. The result is 0 or the linker's error code; on an error the textures
// before the failing one already carry their new ids, and PushToLinker breaks the material.
unsigned ProceduralShuffleOutputs(SubstanceLinkerHandle_* linker, std::vector<ProceduralTextureData>& textures, std::vector<SubstanceInput>& inputs)
{
    for (ProceduralTextureData& texture : textures)
    {
        const unsigned own = texture.GetShuffledIdentifier();
        // Kept because SetSubstanceShuffledUID overwrites the shuffled id at the end of this pass,
        // while SelectBatchOutputs still needs the id the new output was built from.
        texture.sourceOutputIdentifier = own;
        SubstanceLinkerOutputCreate_ create;
        auto set = [&](int channel, unsigned source, unsigned component, float l0, float l1) {
            create.channels[channel].outputUID = source;
            create.channels[channel].component = component;
            create.channels[channel].levelMin = l0;
            create.channels[channel].levelMax = l1;
        };
        // Channel entries in the byte order of the format: ARGB for format 5.
        const bool argb = texture.textureFormat == kTexFormatARGB32;
        // Position of each colour channel in create.channels. For ARGB alpha is entry 0 and red
        // entry 1; otherwise red is entry 0 and alpha entry 3.
        const int r = argb ? 1 : 0, g = argb ? 2 : 1, b = argb ? 3 : 2, a = argb ? 0 : 3;
        // Mode 3 fills red, green and blue from component 1 with the range reversed (levels 1 to
        // 0) and alpha from component 0 as it is. Mode 4 keeps all four components in place and
        // reverses component 1 alone.
        if (texture.recordedUsageMode == 3)
        {
            create.useLevels = 1;
            set(r, own, 1, 1, 0);
            set(g, own, 1, 1, 0);
            set(b, own, 1, 1, 0);
            set(a, own, 0, 0, 1);
        }
        else if (texture.recordedUsageMode == 4)
        {
            create.useLevels = 1;
            set(r, own, 0, 0, 1);
            set(g, own, 1, 1, 0);
            set(b, own, 2, 0, 1);
            set(a, own, 3, 0, 1);
        }
        else
        {
            create.useLevels = 0;
            set(r, own, 0, 0, 1);
            set(g, own, 1, 0, 1);
            set(b, own, 2, 0, 1);
            const unsigned alphaShuffled = texture.GetAlphaSourceShuffledIdentifier();
            // Alpha comes from the other output only if a source is set and its id is known;
            // otherwise the texture's own output supplies it. A grayscale source has its value in
            // component 0, any other in component 3.
            const unsigned alphaFrom = texture.alphaSource != 0 && alphaShuffled != 0 ? alphaShuffled : own;
            set(a, alphaFrom, texture.alphaSourceIsGrayscale ? 0 : 3, 0, 1);
            if (texture.alphaSourceIsInverted)
            {
                // useLevels is one switch for all four channels, so turning it on for alpha needs
                // a plain 0 to 1 range on the colour channels, which must not change. Alpha runs
                // from 1 to 0: a source value of 0.25 comes out as 0.75.
                create.useLevels = 1;
                for (int c : {r, g, b})
                    create.channels[c].levelMin = 0, create.channels[c].levelMax = 1;
                create.channels[a].levelMin = 1;
                create.channels[a].levelMax = 0;
            }
        }
        unsigned created = 0;
        if (const unsigned result = substanceLinkerHandleCreateOutput(linker, &created, LinkerFormatCode(texture.textureFormat),
                                                                      static_cast<unsigned>(texture.mipmaps), 2, &create))
            return result;
        texture.SetSubstanceShuffledUID(created);
        // An input that alters the alpha source now alters this texture as well, so its output id
        // joins that input's set. Both ids are the original ones, not the shuffled ones.
        if (texture.alphaSource != 0)
            for (SubstanceInput& input : inputs)
                if (input.alteredTexturesUID.count(texture.GetAlphaSourceOutputIdentifier()) != 0)
                    input.alteredTexturesUID.insert(texture.GetOutputIdentifier());
    }
    return 0;
}

// Copies the linked graph into memory of its own, because the bytes come from a linker that is
// released when PackSubstances returns. On failure it has already broken the batch and released
// data, so the caller must just return and not touch data again.
bool ProceduralMaterial::AddSubstanceGraphData(SubstanceData* data, const unsigned char* linked, unsigned long size,
                                               std::vector<ProceduralMaterialData*>& batch)
{
    unsigned char* copy = static_cast<unsigned char*>(malloc_internal(size, 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__));
    if (copy == nullptr)
    {
        ErrorString("Could not allocate memory for Substance linked data");
        BreakAll(batch);
        data->Release();
        return false;
    }
    std::memcpy(copy, linked, size);
    data->graphData = copy;
    return true;
}

namespace
{
// An input id the engine handle does not list.
constexpr unsigned kNoInputIndex = static_cast<unsigned>(-1);
// A constant size or seed input holds four integers.
constexpr int kConstifiedValues = 4;

// One material's graph pushed to the linker with its outputs and inputs renamed apart from the
// others'; false, the material broken, when any step fails.
bool PushToLinker(Linker& main, ProceduralMaterialData& r)
{
    SubstanceArchiveData* a = r.GetArchiveData();
    if (a == nullptr)
    {
        Break(r);
        return false;
    }
    // Has to be set before the push below, which is when the collision callback runs.
    ProceduralMaterial::m_PackedSubstance = &r;
    // Shuffled ids start out equal to the original ones, and the callback then changes just those
    // that collide. Resetting them after the push would throw its renames away; the inputs and
    // alpha sources below follow the same order.
    for (ProceduralTextureData& texture : r.textureData)
        texture.SetSubstanceShuffledUID(texture.GetOutputIdentifier());
    // The first input stands for all of them: an identifier of 0 there means the record was stored
    // without identifiers.
    if (!r.m_Inputs.empty() && r.m_Inputs[0].internalIdentifier == 0 && !FillInputIdentifiers(r, *a))
    {
        ErrorStringObject("Failed to initialize substance linker", r.materialID);
        Break(r);
        return false;
    }
    for (SubstanceInput& input : r.m_Inputs)
        input.shuffledIdentifier = input.internalIdentifier;
    for (ProceduralTextureData& texture : r.textureData)
        texture.SetAlphaSourceShuffledUID(texture.GetAlphaSourceOutputIdentifier());
    // Materials of different prototypes from one package share a single push, while a repeated
    // prototype needs its own copy of the graph. With prototypes A, B, A from one package, the
    // first A pushes, B does not, and the second A pushes again, its colliding ids being renamed
    // by the callback.
    if (!a->m_Pushed || a->m_PushedNames.count(r.m_PrototypeName) != 0)
    {
        if (substanceLinkerHandlePushAssemblyMemory(main.handle, reinterpret_cast<const char*>(a->GetAssemblyData()), a->GetAssemblySize()) != 0)
        {
            ErrorStringObject("Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)", r.materialID);
            Break(r);
            return false;
        }
        a->m_Pushed = true;
    }
    a->m_PushedNames.insert(r.m_PrototypeName);
    if (const unsigned result = ProceduralShuffleOutputs(main.handle, r.textureData, r.m_Inputs))
    {
        ErrorStringObject(Format("Failed to pack substance (ShuffleOutputs, %d)", static_cast<int>(result)), r.materialID);
        Break(r);
        return false;
    }
    // Size and seed are fixed in the graph under their shuffled ids, so this has to follow the
    // push. The stored floats are cut to integers, 9.7 becoming 9. A refusal ends the loop without
    // breaking the material.
    if ((r.m_Flags & kProceduralConstSizeAndSeed) != 0)
        for (const SubstanceInput& input : r.m_Inputs)
        {
            if (!input.IsSpecialSizeOrSeed())
                continue;
            int values[kConstifiedValues];
            for (int i = 0; i < kConstifiedValues; ++i)
                values[i] = static_cast<int>(input.value.scalar[i]);
            if (substanceLinkerConstifyInput(main.handle, input.shuffledIdentifier, values) != 0)
                break;
        }
    return true;
}

// The batch's outputs selected for the link; a material whose output is refused leaves the
// batch, broken. False, every material broken, when the selection cannot even be cleared.
bool SelectBatchOutputs(Linker& main, std::vector<ProceduralMaterialData*>& batch)
{
    if (substanceLinkerHandleSelectOutputs(main.handle, kSubstanceLinkerSelectNone, 0) != 0)
    {
        ErrorString("Failed to pack substances (substanceLinkerHandleSelectOutputs)");
        BreakAll(batch);
        return false;
    }
    // Runs backwards so that an erase moves only entries already handled: in a batch of three,
    // dropping entry 1 shifts entry 2 down and the loop goes on with entry 0. The break after the
    // erase is needed because batch[i] no longer names the same material.
    for (size_t i = batch.size(); i-- > 0;)
        for (const ProceduralTextureData& texture : batch[i]->textureData)
            if (const unsigned result = substanceLinkerHandleSelectOutputs(main.handle, kSubstanceLinkerSelectOne, texture.sourceOutputIdentifier))
            {
                ErrorString(Format("Failed to pack substance (Substance_Linker_Select_Select, %d)", static_cast<int>(result)));
                Break(*batch[i]);
                batch.erase(batch.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    return true;
}

// Each material of the batch finds its inputs in the engine handle and takes the data; one
// missing a non-constant input is broken instead.
void BindBatchToData(SubstanceData* data, std::vector<ProceduralMaterialData*>& batch)
{
    for (ProceduralMaterialData* r : batch)
    {
        bool missing = false;
        for (SubstanceInput& input : r->m_Inputs)
        {
            // Indices are looked up afresh, since the shared handle lists the inputs of the whole
            // batch. The search goes by shuffled id, the one the graph was linked with, and ends
            // when the handle refuses an index.
            input.internalIndex = kNoInputIndex;
            SubstanceInputDesc_ desc;
            for (unsigned index = 0; substanceHandleGetInputDesc(data->engineHandle, index, &desc) == 0; ++index)
                if (desc.inputId == input.shuffledIdentifier)
                {
                    input.internalIndex = index;
                    break;
                }
            // Size and seed inputs fixed by PushToLinker may be absent from the handle. They keep
            // kNoInputIndex, and that does not count as missing.
            const bool constant = (r->m_Flags & kProceduralConstSizeAndSeed) != 0 && input.IsSpecialSizeOrSeed();
            if (input.internalIndex == kNoInputIndex && !constant)
                missing = true;
        }
        if (missing)
        {
            ErrorStringObject("Failed to pack substances (SubstanceInputDesc)", r->materialID);
            Break(*r);
            continue;
        }
        // The loading count is raised before the material takes the data, and the flag records on
        // the material that it was counted. A broken material skips both steps.
        data->OnMaterialBeginLoading();
        r->m_Flags |= kProceduralLoadingCounted;
        r->SetSubstanceData(data);
    }
}
// The batch's linked graph in new data (one reference, the caller's): a single clone borrows
// the archive's stored link, made and stored on its first link; otherwise the link is copied.
// False, the batch broken and nothing held, when it cannot be made.
bool LinkBatch(Linker& main, std::vector<ProceduralMaterialData*>& batch, SubstanceData*& result, size_t& size)
{
    void* block = malloc_internal(sizeof(SubstanceData), 32, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory, __FILE__, __LINE__);
    if (block == nullptr)
    {
        ErrorString("Could not allocate memory for Substance data (PackSubstances)");
        BreakAll(batch);
        return false;
    }
    SubstanceData* data = new (block) SubstanceData();
    data->Init();
    data->AddRef();
    ProceduralMaterialData& first = *batch.front();
    SubstanceArchiveData* a = first.GetArchiveData();
    // Only a clone linked alone can share the archive's stored link: the link of a larger batch
    // holds other graphs too and could not be reused under one prototype name.
    const bool singleClone = batch.size() == 1 && (first.m_Flags & kProceduralClone) != 0;
    size = 0;
    if (singleClone && a->IsCloneDataAvailable(first.m_PrototypeName))
    {
        data->graphData = const_cast<unsigned char*>(a->GetLinkedBinaryData(first.m_PrototypeName));
        // Marks the graph bytes as the archive's property, not this object's.
        data->borrowed = true;
        result = data;
        return true;
    }
    const unsigned char* linked = nullptr;
    if (substanceLinkerHandleLink(main.handle, &linked, &size) != 0)
    {
        ErrorStringObject("Failed to pack substances (substanceLinkerHandleLink)", first.materialID);
        BreakAll(batch);
        data->Release();
        return false;
    }
    bool stored = false;
    if (singleClone)
    {
        if (a->SaveLinkedBinaryData(first.m_PrototypeName, linked, static_cast<int>(size)))
        {
            data->graphData = const_cast<unsigned char*>(a->GetLinkedBinaryData(first.m_PrototypeName));
            data->borrowed = true;
            stored = true;
        }
        else
            WarningString(Format("Failed to save SBSBIN data for material %s", first.m_PrototypeName.c_str()));
    }
    // A clone whose link could not be stored ends up here as well and gets a private copy, so a
    // failed store costs memory but not the material.
    if (!stored && !ProceduralMaterial::AddSubstanceGraphData(data, linked, size, batch))
        return false;
    result = data;
    return true;
}
} // namespace

void ProceduralMaterial::PackSubstances(std::vector<ProceduralMaterialData*>& list)
{
    if (list.empty())
        return;
    Linker main;
    if (!main.Init(true))
    {
        ErrorString("Failed to initialize substance linker");
        BreakAll(list);
        return;
    }
    // Survivors go into a separate vector so that list stays complete for ReleasePacking.
    std::vector<ProceduralMaterialData*> batch;
    batch.reserve(list.size());
    for (ProceduralMaterialData* r : list)
    {
        if ((r->m_Flags & kProceduralBroken) != 0 || r->m_LoadingBehavior == kProceduralBakeAndDiscard)
            continue;
        if (PushToLinker(main, *r))
            batch.push_back(r);
    }
    // The second empty check is not redundant: SelectBatchOutputs can succeed and still have
    // erased every material, and LinkBatch reads batch.front().
    if (batch.empty() || !SelectBatchOutputs(main, batch) || batch.empty())
    {
        ReleasePacking(list);
        return;
    }
    SubstanceData* data = nullptr;
    size_t size = 0;
    if (!LinkBatch(main, batch, data, size))
    {
        ReleasePacking(list);
        return;
    }
    ProceduralMaterialData& first = *batch.front();
    if (substanceHandleInit(&data->engineHandle, GetSubstanceSystem().GetEngineContext(), data->graphData, size, nullptr) != 0)
    {
        ErrorStringObject("Failed to pack substances (substanceHandleInit)", first.materialID);
        BreakAll(batch);
        // Cleared before Release so that nothing a failed init left in the field is taken for a
        // live handle.
        data->engineHandle = nullptr;
        data->Release();
        ReleasePacking(list);
        return;
    }
    BindBatchToData(data, batch);
    // Gives up the reference LinkBatch returned. It comes after the binding, so the data cannot go
    // away before the materials have taken it.
    data->Release();
    ReleasePacking(list);
}
