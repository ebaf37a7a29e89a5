/*
 * Keeps a material's saved values, keywords and shader reference in step with a reference-counted
 * record that holds what setting up a pass needs. Setters update the saved entry if there is one,
 * make the record private, write its sheet and mark what went stale. Setting up a pass, or
 * acquiring the record for another holder, then settles the marks in a fixed order: build the
 * sheet, recompute the hashes, drop the cached passes. A write to the record has to follow
 * UnshareMaterialData, because another holder may still be reading the old one.
 */
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Shaders/Material/ActiveSubShaderPass.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Resources/GarbageCollectSharedAssets.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderImpl/ShaderState.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Utilities/CRC.h"

using DuvoraDod::FastPropertyName;
using DuvoraDod::IntShader;

namespace Derud
{
namespace
{
// Exists from InitializeClass to CleanupClass and is null outside that span, which
// ResetAllMaterialsCachedPasses checks for.
List<ListNode<Material>>* s_AllCachedMaterials = nullptr;

// Null both for a null shader and for one without a parsed form, so callers need a single test.
IntShader* ParsedShader(Shader* shader)
{
    return shader != nullptr ? shader->GetShaderLabShader() : nullptr;
}

// Merges the material's keywords into the pass context for one pass and puts the context's own
// back on every way out.
class ApplyKeywords
{
public:
    // The context's keywords are copied in the initialiser list, before the body changes them; the
    // destructor can then restore exactly what was there.
    ApplyKeywords(ShaderPassContext& context, const ShaderKeywordSet& material) : m_Context(context), m_Saved(context.keywords)
    {
        // A bitwise or lets the material add keywords but never switch off one the context has on:
        // context bits 0101 and material bits 0011 give 0111 for the pass.
        for (int i = 0; i < 4; ++i)
            context.keywords.m_Bits[i] |= material.m_Bits[i];
    }
    ~ApplyKeywords() { m_Context.keywords = m_Saved; }
    // A copy would write the saved keywords back a second time, at the end of its own life.
    ApplyKeywords(const ApplyKeywords&) = delete;
    ApplyKeywords& operator=(const ApplyKeywords&) = delete;

private:
    ShaderPassContext& m_Context;
    ShaderKeywordSet m_Saved;
};
} // namespace

// --- SharedMaterialData ---------------------------------------------------------------------------

SharedMaterialData::SharedMaterialData() : properties(kMemMaterial) {}

// The flags are copied along with the values, so a copy taken halfway through a change owes the
// same work as its source: stale hashes stay marked stale.
SharedMaterialData::SharedMaterialData(const SharedMaterialData& other, Material*)
    : shader(other.shader),
      properties(kMemMaterial, other.properties),
      keywords(other.keywords),
      passValuesHash(other.passValuesHash),
      stateBlockHash(other.stateBlockHash),
      displayListDirty(other.displayListDirty),
      built(other.built),
      hashDirty(other.hashDirty)
{
}

// Drops the device objects of one cached pass and puts its slots back in the empty state.
void Material::CachedShaderPass::ReleaseAll()
{
    for (Entry& entry : entries)
    {
        if (entry.object != nullptr)
            entry.object->Release(kMemGfxDevice);
        // Cleared so that a second call finds nothing left to release.
        entry.object = nullptr;
        entry.data = 0;
    }
    order[0] = 3;
    order[1] = 2;
    order[2] = 1;
    order[3] = 0;
}

// --- object life cycle -------------------------------------------------------------------------------

Material::Material(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode), m_CachedPasses(kMemDynamicArray), m_CacheListNode(this)
{
}

// Harmless after an earlier cleanup: the record pointer is null by then, so its reference is
// dropped only once.
Material::~Material()
{
    ThreadedCleanup();
}

namespace
{
// Materials are swept often and hold few references: a direct visit instead of a whole transfer.
void MarkMaterial(Object& object, bool, GarbageCollectorThreadState& thread)
{
    static_cast<const Material&>(object).MarkDependencies(thread);
}
}

void Material::InitializeClass()
{
    if (s_AllCachedMaterials == nullptr)
        s_AllCachedMaterials = DERUD_NEW(List<ListNode<Material>>, kMemMaterial)();
    SetGarbageCollectorMarkFunction(CLASS_Material, &MarkMaterial);
    Shader::SetResetMaterialsCachedPasses(&Material::ResetAllMaterialsCachedPasses);
}

// Marks by instance id, without resolving, so a sweep does not load anything. A new kind of object
// reference held by the material has to be marked here too, or what it names could be collected
// while still in use.
void Material::MarkDependencies(GarbageCollectorThreadState& thread) const
{
    MarkInstanceIDAsRoot(m_Shader.GetInstanceID(), thread);
    for (const auto& entry : m_SavedProperties.m_TexEnvs)
        MarkInstanceIDAsRoot(entry.second.m_Texture.GetInstanceID(), thread);
}

void Material::CleanupClass()
{
    // The callbacks are taken away before the state they work on is torn down.
    SetGarbageCollectorMarkFunction(CLASS_Material, nullptr);
    Shader::SetResetMaterialsCachedPasses(nullptr);
    ForgetDefaultMaterials();
    if (s_AllCachedMaterials != nullptr)
    {
        s_AllCachedMaterials->clear();
        DERUD_DELETE(s_AllCachedMaterials, kMemMaterial);
        s_AllCachedMaterials = nullptr;
    }
}

void Material::ReleaseSharedMaterialData()
{
    // A render queue may still hold the record: drop this material's reference only, the last
    // holder frees it.
    if (m_SharedMaterialData != nullptr)
        m_SharedMaterialData->Release(kMemMaterial);
    // Cleanup can come here more than once, and a pointer left behind would give up a reference
    // the material no longer owns.
    m_SharedMaterialData = nullptr;
}

void Material::MainThreadCleanup()
{
    ReleaseSharedMaterialData();
    // Once unlinked, the material cannot be reached by ResetAllMaterialsCachedPasses while it is
    // being destroyed.
    m_CacheListNode.RemoveFromList();
    Super::MainThreadCleanup();
}

void Material::ThreadedCleanup()
{
    ReleaseSharedMaterialData();
}

void Material::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The order matters. The record is made private before it is written, and the keywords are
    // parsed from the loaded text before BuildProperties, whose hashes depend on them.
    // ClearProperties in between empties the sheet but leaves the keywords alone.
    UnshareMaterialData();
    keywords::StringToKeywordSet(m_ShaderKeywords, GetSharedMaterialData().keywords);
    ClearProperties();
    BuildProperties();
}

void Material::Reset()
{
    Super::Reset();
    ResetWithShader(m_Shader.Resolve());
}

int Material::GetRuntimeMemorySize() const
{
    int size = Super::GetRuntimeMemorySize();
    // A sheet that has not been built is left out of the size.
    if (m_SharedMaterialData != nullptr && m_SharedMaterialData->built)
        size += (int)m_SharedMaterialData->properties.GetSerializeSize() + (int)sizeof(ShaderPropertySheet);
    return size;
}

// --- shared record ---------------------------------------------------------------------------------

SharedMaterialData& Material::MakeSharedMaterialData() const
{
    // The pointer is overwritten without a release, so this may run only while the material has no
    // record.
    m_SharedMaterialData = DERUD_NEW(SharedMaterialData, kMemMaterial)();
    return *m_SharedMaterialData;
}

// Gives the material a record nobody else holds. With a count of 1 nothing happens; with a count
// of 3 the material moves to a fresh copy and the old record keeps its 2 other holders, who go on
// seeing the old values. A reference to the record taken before this call may name the old one
// afterwards, so fetch it again.
void Material::UnshareMaterialData()
{
    if (m_SharedMaterialData == nullptr || m_SharedMaterialData->GetRefCount() == 1)
        return;
    // Copy first, release second: the other holders may let go in the meantime, and the release
    // could then free the source.
    SharedMaterialData* copy = DERUD_NEW(SharedMaterialData, kMemMaterial)(*m_SharedMaterialData, this);
    m_SharedMaterialData->Release(kMemMaterial);
    m_SharedMaterialData = copy;
}

// Hands out the record for use apart from the material, such as in a render queue. The caller owns
// one reference and must release it. While it is held, the next setter sees a count above 1 and
// writes to a copy, so the holder's values do not change. Without a parsed shader the record comes
// back unbuilt.
SharedMaterialData* Material::AcquireSharedMaterialData()
{
    SharedMaterialData& data = GetSharedMaterialData();
    if (!data.built)
        BuildProperties();
    if (GetSharedMaterialData().hashDirty)
        UpdateHashes();
    if (GetSharedMaterialData().displayListDirty)
        InvalidateDisplayLists();
    // Fetched again because each step above may have replaced the record with a private copy.
    SharedMaterialData& current = GetSharedMaterialData();
    current.AddRef();
    return &current;
}

void Material::RecordShaderInSharedData(Shader* shader)
{
    // Other holders keep the shader pointer their record was handed out with.
    UnshareMaterialData();
    GetSharedMaterialData().shader = shader;
}

// The cached passes belong to the material, while the flag that calls them stale sits in the
// record. That is why the record must be made private before the flag is cleared.
void Material::InvalidateDisplayLists()
{
    for (CachedShaderPass& pass : m_CachedPasses)
        pass.ReleaseAll();
    if (m_SharedMaterialData != nullptr)
    {
        UnshareMaterialData();
        m_SharedMaterialData->displayListDirty = false;
    }
}

void Material::ResetAllMaterialsCachedPasses()
{
    if (s_AllCachedMaterials == nullptr)
        return;
    while (!s_AllCachedMaterials->empty())
    {
        ListNode<Material>& node = s_AllCachedMaterials->front();
        // Invalidate through the node before unlinking it. The unlinking is what shortens the list
        // and ends the loop.
        node->InvalidateDisplayLists();
        node.RemoveFromList();
    }
}

// --- shader and queue ------------------------------------------------------------------------------

Shader* Material::GetShader() const
{
    Shader* shader = m_Shader.Resolve();
    // The default shader may be null as well, so the result still needs a test.
    return shader != nullptr ? shader : Shader::GetDefault();
}

// Asks about the assigned shader, not the fallback: a material drawn with the default shader
// because its own is gone reports errors.
bool Material::ShaderHasErrors() const
{
    Shader* shader = m_Shader.Resolve();
    return shader == nullptr || !shader->IsSupported();
}

int Material::GetActualRenderQueue() const
{
    // Zero counts as a custom queue; only a negative value defers to the shader. With -1 and a
    // shader queue of 2001 the answer is 2001, and 2000 is left for the case with no parsed shader
    // at all.
    if (m_CustomRenderQueue >= 0)
        return m_CustomRenderQueue;
    IntShader* parsed = ParsedShader(GetShader());
    return parsed != nullptr ? parsed->m_RenderQueue : 2000;
}

void Material::SetShader(Shader* shader)
{
    // Assigned before the build, which finds its shader through this member.
    m_Shader = shader;
    BuildProperties();
    IntShader* parsed = ParsedShader(shader);
    // A queue set earlier is replaced by the new shader's own. Without a parsed shader it becomes
    // -1, and GetActualRenderQueue then asks the fallback.
    m_CustomRenderQueue = parsed != nullptr ? parsed->m_RenderQueue : -1;
    InvalidateDisplayLists();
}

// --- properties ------------------------------------------------------------------------------------

void Material::BuildProperties()
{
    // GetShader includes the fallback, so a material whose shader is missing is built against the
    // default one.
    Shader* shader = GetShader();
    IntShader* parsed = ParsedShader(shader);
    // Nothing to build against: the record and its `built` flag stay as they were, so callers
    // cannot assume a built sheet afterwards.
    if (parsed == nullptr)
        return;
    UnshareMaterialData();
    SharedMaterialData& data = GetSharedMaterialData();
    if (parsed->m_DefaultProperties != nullptr)
    {
        // The defaults bring both the layout and the starting values, so they must be in place
        // before the saved values, which are written only to declared names. With a default
        // _Glossiness of 0.5 and a saved 0.8 the sheet ends at 0.8; with nothing saved it stays
        // 0.5, and 0.5 joins the saved values.
        data.properties.CopyFrom(*parsed->m_DefaultProperties);
        m_SavedProperties.AddNewDuvoradodProps(*parsed->m_DefaultProperties);
    }
    else
        data.properties.Clear(false);
    m_SavedProperties.AssignDefinedPropertiesTo(data.properties);
    data.shader = shader;
    // Set before the hashes are computed, since UpdateHashes leaves them at zero for an unbuilt
    // record.
    data.built = true;
    UpdateHashes();
}

// Empties the runtime sheet only. Saved values, keywords and the recorded shader remain, and the
// next reader that finds the record unbuilt fills it again from the saved values.
void Material::ClearProperties()
{
    UnshareMaterialData();
    SharedMaterialData& data = GetSharedMaterialData();
    data.properties.Clear(false);
    data.built = false;
    data.displayListDirty = true;
}

void Material::ResetWithShader(Shader* shader)
{
    m_CustomRenderQueue = -1;
    ClearProperties();
    // With the saved values gone, the rebuild below takes its values from the shader's defaults
    // alone.
    m_SavedProperties.Clear();
    RecordShaderInSharedData(shader);
    if (shader == nullptr && Shader::GetDefault() == nullptr)
        return;
    // Parsed before the build because the pass hash includes the keywords.
    keywords::StringToKeywordSet(m_ShaderKeywords, GetSharedMaterialData().keywords);
    BuildProperties();
}

void Material::AddDefaultShaderPropertiesToSavedProperties()
{
    // A built record means BuildProperties has already merged the defaults.
    if (m_SharedMaterialData != nullptr && m_SharedMaterialData->built)
        return;
    IntShader* parsed = ParsedShader(m_Shader.Resolve());
    if (parsed != nullptr && parsed->m_DefaultProperties != nullptr)
        m_SavedProperties.AddNewDuvoradodProps(*parsed->m_DefaultProperties);
}

// Steps 2 to 5 of every setter: build when needed, make the record private, mark the passes
// stale, write, and see whether the hashes depend on the name.
template<class Write>
void Material::SetRuntimeProperty(FastPropertyName name, Write write)
{
    // Build before writing: a build that came later would copy the defaults over the sheet and
    // lose a value that has no saved entry.
    if (!GetSharedMaterialData().built)
        BuildProperties();
    UnshareMaterialData();
    // The record is this material's own from here on (made above, unshared just now).
    SharedMaterialData& data = *m_SharedMaterialData;
    data.displayListDirty = true;
    write(data.properties);
    UpdateHashesOnPropertyChange(name);
}

void Material::SetFloat(FastPropertyName name, float value)
{
    // Only an existing saved entry is updated. A name without one gets its value in the runtime
    // sheet alone and does not become part of the stored material.
    auto saved = m_SavedProperties.m_Floats.find(name);
    if (saved != m_SavedProperties.m_Floats.end())
        saved->second = value;
    SetRuntimeProperty(name, [&](ShaderPropertySheet& sheet) { sheet.SetFloat(name, value, false); });
}

void Material::SetColor(FastPropertyName name, const ColorRGBAf& color)
{
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second = color;
    SetRuntimeProperty(name, [&](ShaderPropertySheet& sheet) { sheet.SetVector(name, Vector4f(color.r, color.g, color.b, color.a), false); });
}

void Material::SetColorIndexed(FastPropertyName name, int component, float value)
{
    // Components 0 to 3 are r, g, b and a. Others are refused before the saved colour is indexed
    // or the record touched.
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_Colors.find(name);
    if (saved != m_SavedProperties.m_Colors.end())
        saved->second[component] = value;
    SetRuntimeProperty(name, [&](ShaderPropertySheet& sheet) { sheet.SetVectorIndexed(name, component, value, Vector4f(0, 0, 0, 0), false); });
}

void Material::SetMatrix(FastPropertyName name, const Matrix4x4f& matrix)
{
    // There is no saved map for matrices, so the value lives in the runtime sheet and has to be
    // set again after a load.
    SetRuntimeProperty(name, [&](ShaderPropertySheet& sheet) { sheet.SetMatrix(name, matrix); });
}

void Material::SetTexture(FastPropertyName name, Texture* texture)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        saved->second.m_Texture = texture;
    // Without a parsed shader of its own the material changes only the saved reference; a later
    // build carries it into the sheet if the shader declares the name.
    if (ParsedShader(m_Shader.Resolve()) != nullptr)
    {
        if (!GetSharedMaterialData().built)
            BuildProperties();
        UnshareMaterialData();
        GetSharedMaterialData().displayListDirty = true;
        ShaderTextureInfo info;
        if (texture != nullptr)
            FillShaderTextureInfo(*texture, info);
        GetSharedMaterialData().properties.SetTexture(name, texture != nullptr ? &info : nullptr);
    }
    // Called in either case, as it returns by itself when there is no parsed shader.
    UpdateHashesOnPropertyChange(name);
}

void Material::SetTextureScaleAndOffset(FastPropertyName name, const Vector2f& scale, const Vector2f& offset)
{
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        saved->second.m_Scale = scale;
        saved->second.m_Offset = offset;
    }
    SetRuntimeProperty(name, [&](ShaderPropertySheet& sheet) { sheet.SetTextureScaleAndOffset(name, scale, offset); });
}

void Material::SetTextureScaleAndOffsetIndexed(FastPropertyName name, int component, float value)
{
    if (component < 0 || component > 3)
        return;
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
    {
        // The index runs over scale x, scale y, offset x, offset y, the same order as the packed
        // vector: component 2 with 0.25 moves only the x offset.
        float* placement[4] = {&saved->second.m_Scale.x, &saved->second.m_Scale.y, &saved->second.m_Offset.x, &saved->second.m_Offset.y};
        *placement[component] = value;
    }
    SetRuntimeProperty(name, [&](ShaderPropertySheet& sheet) { sheet.SetTextureScaleAndOffsetIndexed(name, component, value); });
}

// Buffers are not among the saved values either, so a loaded material needs them set again.
void Material::SetComputeBuffer(FastPropertyName name, ComputeBufferID buffer)
{
    if (!GetSharedMaterialData().built)
        BuildProperties();
    UnshareMaterialData();
    GetSharedMaterialData().displayListDirty = true;
    GetSharedMaterialData().properties.SetComputeBuffer(name, buffer);
}

bool Material::HasProperty(FastPropertyName name)
{
    if (!GetSharedMaterialData().built)
        BuildProperties();
    // Answers for the runtime sheet, not the saved maps: a value kept from another shader does not
    // count unless the sheet has that name too.
    return GetSharedMaterialData().properties.HasProperty(name);
}

namespace
{
// Returns a position for the sheet's by-position readers, not the offset that FindPropertyOffset
// gives; the two must not be mixed. The search covers one kind only, so a vector of the same name
// is not found when a float is asked for.
int FindPosition(const ShaderPropertySheet& sheet, FastPropertyName name, ShaderPropertySheet::PropertyType type)
{
    for (int i = sheet.GetBegin(type); i < sheet.GetEnd(type); ++i)
        if (sheet.GetName(i) == name)
            return i;
    return -1;
}
} // namespace

float Material::GetFloat(FastPropertyName name)
{
    if (!GetSharedMaterialData().built)
        BuildProperties();
    const ShaderPropertySheet& sheet = GetSharedMaterialData().properties;
    const int position = FindPosition(sheet, name, ShaderPropertySheet::kFloat);
    // A missing name reads as 0, the same as a stored 0; HasProperty tells them apart.
    return position >= 0 ? sheet.GetFloatValueInsRGBSpace(position) : 0.0f;
}

ColorRGBAf Material::GetColor(FastPropertyName name)
{
    if (!GetSharedMaterialData().built)
        BuildProperties();
    const ShaderPropertySheet& sheet = GetSharedMaterialData().properties;
    const int position = FindPosition(sheet, name, ShaderPropertySheet::kVector);
    if (position < 0)
        return ColorRGBAf(0, 0, 0, 0);
    const Vector4f v = sheet.GetVectorValueInsRGBSpace(position);
    return ColorRGBAf(v.x, v.y, v.z, v.w);
}

// The reference usually points into the runtime sheet, so it is good only until the material is
// next changed, rebuilt or destroyed. Copy the matrix to keep it. A missing name gives the shared
// identity.
const Matrix4x4f& Material::GetMatrix(FastPropertyName name)
{
    if (!GetSharedMaterialData().built)
        BuildProperties();
    const ShaderPropertySheet& sheet = GetSharedMaterialData().properties;
    const int offset = sheet.FindPropertyOffset(name, ShaderPropertySheet::kMatrix);
    return offset >= 0 ? sheet.GetMatrix(offset) : Matrix4x4f::identity;
}

Texture* Material::GetTexture(FastPropertyName name)
{
    if (!GetSharedMaterialData().built)
        BuildProperties();
    // The sheet is filled with a texture's ids and sizes, not the object, so the object comes from
    // the saved reference.
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    return saved != m_SavedProperties.m_TexEnvs.end() ? saved->second.m_Texture.Resolve() : nullptr;
}

Vector4f Material::GetTextureScaleAndOffset(FastPropertyName name)
{
    if (!GetSharedMaterialData().built)
        BuildProperties();
    const ShaderPropertySheet& sheet = GetSharedMaterialData().properties;
    const int offset = sheet.FindPropertyOffset(name, ShaderPropertySheet::kTexture);
    // The sheet's placement comes first, then the saved one, then scale 1 and offset 0. The result
    // packs scale in x and y and offset in z and w.
    if (offset >= 0)
        return sheet.GetTextureScaleAndOffsetValue(sheet.GetTexture(offset).scaleOffsetValue);
    auto saved = m_SavedProperties.m_TexEnvs.find(name);
    if (saved != m_SavedProperties.m_TexEnvs.end())
        return Vector4f(saved->second.m_Scale.x, saved->second.m_Scale.y, saved->second.m_Offset.x, saved->second.m_Offset.y);
    return Vector4f(1, 1, 0, 0);
}

// --- hashes ------------------------------------------------------------------------------------------

void Material::UpdateHashes()
{
    UnshareMaterialData();
    SharedMaterialData& data = GetSharedMaterialData();
    // The flag and both hashes are reset before the early return. A material without a parsed
    // shader, or with an unbuilt sheet, thus settles at zero and is not hashed again on each draw.
    data.hashDirty = false;
    data.passValuesHash = 0;
    data.stateBlockHash = 0;
    Shader* shader = m_Shader.Resolve();
    IntShader* parsed = ParsedShader(shader);
    if (parsed == nullptr || !data.built)
        return;
    // The global properties join the hashes only once the shared pass context exists.
    const ShaderPropertySheet* global = g_SharedPassContext.IsInitialized() ? &g_SharedPassContext->properties : nullptr;
    int passIndex = 0;
    // This hash covers the shadow caster pass; without such a pass it stays 0.
    if (DuvoraDod::Pass* caster = shader->GetShadowCasterPassToUse(parsed->m_ActiveSubShader, passIndex))
        data.passValuesHash = caster->ComputePassValuesHash(data.keywords, &data.properties, global);
    // Covers the properties that feed render state. With `ZWrite [_ZWrite]` in a pass, a change of
    // _ZWrite gives another key, while one of _Color does not.
    data.stateBlockHash = DuvoraDod::ComputeStateBlockValuesHash(parsed->m_PropsAffectingStateBlocks, &data.properties, global);
    // The state blocks for the new key are created here, before a draw passes that key to
    // ApplyPass.
    parsed->CreateStateBlocksForKey(data.stateBlockHash, &data.properties, global);
}

// Only marks the hashes stale; the recomputing waits for UpdateHashes. Ten writes in a row
// therefore cost one recomputation at the next pass set-up, and a property that neither hash reads
// costs none.
void Material::UpdateHashesOnPropertyChange(FastPropertyName name)
{
    // Every property write takes this path: a loaded object at the shader's id is taken as it
    // is when its class is a shader (what a full resolve would answer, without its loading
    // path). The recorded pointer proves nothing: the shader it named may be gone and another
    // object, of any class, may sit at its id and address after a reload.
    Object* named = Object::IDToPointer(m_Shader.GetInstanceID());
    Shader* shader = named != nullptr && named->IsDerivedFrom<Shader>() ? static_cast<Shader*>(named) : m_Shader.Resolve();
    IntShader* parsed = ParsedShader(shader);
    SharedMaterialData& current = GetSharedMaterialData();
    if (parsed == nullptr || !current.built)
        return;
    // An own record that already names the shader stays as it is: recording it again would
    // neither copy nor change anything.
    if (current.shader != shader || current.GetRefCount() != 1)
        RecordShaderInSharedData(shader);
    // Private by now: either the count was already 1 or RecordShaderInSharedData has just unshared
    // it.
    SharedMaterialData& data = *m_SharedMaterialData;
    int passIndex = 0;
    if (DuvoraDod::Pass* caster = shader->GetShadowCasterPassToUse(parsed->m_ActiveSubShader, passIndex))
    {
        const std::vector<int>& names = caster->GetPropertyNames().GetNames();
        // The binary search relies on the pass keeping its property ids in ascending order.
        if (std::binary_search(names.begin(), names.end(), name.index))
        {
            data.hashDirty = true;
            return;
        }
    }
    for (int32_t stateName : parsed->m_PropsAffectingStateBlocks)
        if (stateName == name.index)
        {
            data.hashDirty = true;
            return;
        }
}

void Material::InvalidateHashes()
{
    if (m_SharedMaterialData == nullptr)
        return;
    UnshareMaterialData();
    m_SharedMaterialData->hashDirty = true;
}

// Property ids depend on the order of registration, so the sum can be compared only within one
// process. Override tags, the custom queue and values held only by the runtime sheet are not part
// of it: materials that differ in nothing else get the same sum.
uint32_t Material::ComputeCRC() const
{
    uint32_t crc = CRCBegin();
    const int shaderID = m_Shader.GetInstanceID();
    crc = CRCFeed(crc, &shaderID, sizeof(shaderID));
    const ShaderKeywordSet& keywordSet = GetSharedMaterialData().keywords;
    crc = CRCFeed(crc, keywordSet.m_Bits, sizeof(keywordSet.m_Bits));
    for (const auto& [name, texEnv] : m_SavedProperties.m_TexEnvs)
    {
        const int textureID = texEnv.m_Texture.GetInstanceID();
        // The literal sizes follow the types: 4 bytes for an id or a float, 8 for two floats, 16
        // for the four of a colour. They have to change with them.
        crc = CRCFeed(crc, &name.index, 4);
        crc = CRCFeed(crc, &texEnv.m_Scale, 8);
        crc = CRCFeed(crc, &texEnv.m_Offset, 8);
        crc = CRCFeed(crc, &textureID, 4);
    }
    for (const auto& [name, value] : m_SavedProperties.m_Floats)
    {
        crc = CRCFeed(crc, &name.index, 4);
        crc = CRCFeed(crc, &value, 4);
    }
    for (const auto& [name, color] : m_SavedProperties.m_Colors)
    {
        crc = CRCFeed(crc, &name.index, 4);
        crc = CRCFeed(crc, color.GetPtr(), 16);
    }
    return CRCDone(crc);
}

// --- keywords --------------------------------------------------------------------------------------

void Material::UpdateKeywordString()
{
    // The text is what AwakeFromLoad parses the set from, so every change to the set has to be
    // followed by this call.
    keywords::KeywordSetToString(GetSharedMaterialData().keywords, m_ShaderKeywords);
}

void Material::SetShaderKeywords(const ShaderKeywordSet& keywordSet)
{
    UnshareMaterialData();
    // An equal set returns early and keeps the hashes valid.
    if (GetSharedMaterialData().keywords == keywordSet)
        return;
    GetSharedMaterialData().keywords = keywordSet;
    UpdateKeywordString();
    InvalidateHashes();
}

void Material::EnableKeyword(const std::string& name)
{
    UnshareMaterialData();
    const int index = keywords::Create(name.c_str());
    if (GetSharedMaterialData().keywords.IsEnabled(index))
        return;
    GetSharedMaterialData().keywords.Enable(index);
    UpdateKeywordString();
    // The shadow caster's hash takes the keywords as input, so it is stale after the change.
    InvalidateHashes();
}

void Material::DisableKeyword(const std::string& name)
{
    UnshareMaterialData();
    const int index = keywords::Create(name.c_str());
    if (!GetSharedMaterialData().keywords.IsEnabled(index))
        return;
    GetSharedMaterialData().keywords.Disable(index);
    UpdateKeywordString();
    InvalidateHashes();
}

bool Material::IsKeywordEnabled(const char* name) const
{
    return GetSharedMaterialData().keywords.IsEnabled(keywords::Create(name));
}

void Material::GetShaderKeywordNames(std::vector<std::string>& names) const
{
    keywords::KeywordSetToKeywordNames(GetSharedMaterialData().keywords, names);
}

void Material::SetShaderKeywordNames(const std::vector<std::string>& names)
{
    // Going through the text form gives the names the same parsing as the keywords of a loaded
    // material.
    DerudStr text;
    keywords::KeywordNamesToString(names, text);
    ShaderKeywordSet keywordSet;
    keywords::StringToKeywordSet(text, keywordSet);
    SetShaderKeywords(keywordSet);
}

// --- tags ------------------------------------------------------------------------------------------

int Material::GetTag(int tag, bool activeSubShaderOnly) const
{
    // An override wins over the shader's tag unless its value is negative. If neither has the tag
    // the answer is -1, which the text version below turns into the caller's default.
    auto found = m_OverrideTags.find(tag);
    if (found != m_OverrideTags.end() && found->second >= 0)
        return found->second;
    IntShader* parsed = ParsedShader(m_Shader.Resolve());
    return parsed != nullptr ? parsed->GetTag(tag, activeSubShaderOnly) : -1;
}

std::string Material::GetTag(const std::string& tag, bool activeSubShaderOnly, const std::string& defaultValue) const
{
    const int value = GetTag(shadertag::GetShaderTagID(tag), activeSubShaderOnly);
    return value < 0 ? defaultValue : std::string(shadertag::GetShaderTagName(value));
}

int Material::GetOverrideTag(int tag) const
{
    auto found = m_OverrideTags.find(tag);
    return found != m_OverrideTags.end() ? found->second : -1;
}

void Material::SetOverrideTag(const std::string& tag, const std::string& value)
{
    // Empty text becomes -1, which removes the override and lets the shader's own tag show again.
    SetOverrideTag(shadertag::GetShaderTagID(tag), value.empty() ? -1 : shadertag::GetShaderTagID(value));
}

void Material::SetOverrideTag(int tag, int value)
{
    if (value < 0)
        m_OverrideTags.erase(tag);
    else
        m_OverrideTags[tag] = value;
}

// --- passes ------------------------------------------------------------------------------------------

int Material::GetPassCount() const
{
    IntShader* parsed = ParsedShader(GetShader());
    // The active index may be out of range, which counts as no passes, so a loop over the count
    // does nothing.
    if (parsed == nullptr || parsed->m_ActiveSubShader < 0 || parsed->m_ActiveSubShader >= parsed->GetSubShaderCount())
        return 0;
    return parsed->GetSubShader(parsed->m_ActiveSubShader).GetPassCount();
}

const ChannelAssigns* Material::SetPassSlow(int passIndex, ShaderPassContext& context, int subShaderIndex, bool)
{
    Shader* shader = GetShader();
    IntShader* parsed = ParsedShader(shader);
    if (parsed == nullptr || subShaderIndex < 0 || subShaderIndex >= parsed->GetSubShaderCount())
        return nullptr;
    DuvoraDod::SubShader& sub = parsed->GetSubShader(subShaderIndex);
    // Valid indices stop one short of the count: with 2 passes, 0 and 1 are set up, while -1 and 2
    // give null.
    if (passIndex < 0 || passIndex >= sub.GetPassCount())
        return nullptr;
    return SetPassFast(&sub.GetPass(passIndex), context, shader, passIndex, false);
}

const ChannelAssigns* SetActiveSubShaderPass(Material& material, int pass, ShaderPassContext& context)
{
    IntShader* parsed = ParsedShader(material.GetShader());
    if (parsed == nullptr)
        return nullptr;
    // The active index goes on unchecked because SetPassSlow does the range test.
    return material.SetPassSlow(pass, context, parsed->m_ActiveSubShader);
}

// Does not check `pass`: the caller must give a non-null pass that belongs to `shader`. When
// nothing changed since the last draw the three tests below are all false and the pass is applied
// directly. Building comes first because the hashes need a built sheet.
const ChannelAssigns* Material::SetPassFast(DuvoraDod::Pass* pass, ShaderPassContext& context, Shader* shader, int passIndex, bool)
{
    if (!GetSharedMaterialData().built)
        BuildProperties();
    if (GetSharedMaterialData().hashDirty)
        UpdateHashes();
    if (GetSharedMaterialData().displayListDirty)
        InvalidateDisplayLists();
    // Fetched anew, as the steps above may have replaced the record.
    return ApplySharedMaterialPass(GetSharedMaterialData(), pass, context, shader, passIndex);
}

// Works from the record alone, so a holder of an acquired record can draw without the material.
// The record is const here and nothing stale gets repaired, so it must have been settled by
// AcquireSharedMaterialData or SetPassFast.
const ChannelAssigns* ApplySharedMaterialPass(const SharedMaterialData& data, DuvoraDod::Pass* pass,
                                              ShaderPassContext& context, Shader* shader, int passIndex)
{
    // Has to be a named local: a temporary would end with this statement and restore the context's
    // keywords before ApplyPass ran.
    ApplyKeywords scope(context, data.keywords);
    GetGfxDevice().AddSetPassStat();
    return pass->ApplyPass(data.stateBlockHash, &data.properties, context, shader, passIndex);
}
} // namespace Derud

IMPLEMENT_REGISTER_CLASS(Derud::Material, Material, &Derud::Material::InitializeClass, nullptr, &Derud::Material::CleanupClass)
IMPLEMENT_OBJECT_SERIALIZE(Derud::Material)
