// How materials are made: from a shader, from another material, from shader text, the two
// default materials, and the per-owner instances renderers ask for.
#include <string>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/RuntimeStatic.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/Material/Material.h"

namespace Derud
{
namespace
{
// Ids rather than pointers: the object registry destroys the defaults with every other object.
PPtr<Material> s_DefaultMaterial;
PPtr<Material> s_DefaultDiffuseMaterial;
// Stays null until SetProceduralCloneFunction is called; GetInstantiatedMaterial then copies a
// material of the procedural class like any other.
Material::ProceduralCloneFunction* s_ProceduralClone = nullptr;
}

void Material::SetProceduralCloneFunction(ProceduralCloneFunction* clone)
{
    s_ProceduralClone = clone;
}

// Drops only the references, not the materials. After this, the next GetDefault or
// GetDefaultDiffuseMaterial call finds nothing to resolve and makes a new material.
void Material::ForgetDefaultMaterials()
{
    s_DefaultDiffuseMaterial = PPtr<Material>();
    s_DefaultMaterial = PPtr<Material>();
}

Material* Material::CreateMaterial(Shader& shader, int hideFlags, bool)
{
    Material* material = CreateObjectFromCode<Material>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    material->SetHideFlags(hideFlags);
    material->SetName(shader.GetName());
    // The shader reference has to be set before the next two calls: GetShader resolves it, and
    // BuildProperties takes the sheet's defaults from that shader.
    material->m_Shader = &shader;
    material->RecordShaderInSharedData(material->GetShader());
    material->BuildProperties();
    return material;
}

Material* Material::CreateMaterial(const Material& source, int hideFlags, bool)
{
    Material* material = CreateObjectFromCode<Material>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    material->SetHideFlags(hideFlags);
    material->SetName(source.GetName());
    material->m_Shader = source.m_Shader;
    material->RecordShaderInSharedData(material->GetShader());
    // The saved values go in before BuildProperties, which overlays them on the shader's defaults;
    // added later, they would be missing from the sheet built here.
    material->m_SavedProperties.AddNewSerializedProps(source.m_SavedProperties);
    material->BuildProperties();
    material->CopySettingsFromOther(source);
    return material;
}

// Makes a new shader on every call, even for the same text, and gives it the same hide flags as
// the material. Null text counts as an empty script.
Material* Material::CreateMaterialFromString(const char* text, int hideFlags, bool)
{
    Shader* shader = static_cast<Shader*>(Shader::PRODUCE(kMemBaseObject, kObjectCreateAndRegister));
    Object::AllocateAndAssignInstanceID(shader);
    shader->Reset();
    shader->SetHideFlags(hideFlags);
    shader->SetScript(TextAsset::ScriptString(text != nullptr ? text : ""));
    // Awake comes after SetScript so that the shader already has its text when it wakes.
    shader->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return CreateMaterial(*shader, hideFlags, false);
}

Material* Material::GetDefault()
{
    // The stored id stops resolving once the material is destroyed, so a lost default is replaced
    // on the next call instead of leaving a dangling pointer.
    Material* material = s_DefaultMaterial.Resolve();
    if (material == nullptr)
    {
        material = CreateObjectFromCode<Material>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
        material->SetHideFlags(kDefaultMaterialHideFlags);
        s_DefaultMaterial = material;
    }
    return material;
}

Material* Material::GetDefaultDiffuseMaterial()
{
    Material* material = s_DefaultDiffuseMaterial.Resolve();
    if (material == nullptr)
    {
        ScriptMapper* mapper = GetScriptMapperPtr();
        // The mapper can be null, in which case the lookup is skipped and the shader falls back to
        // Shader::GetDefault.
        Shader* shader = mapper != nullptr ? mapper->FindShader("Standard") : nullptr;
        if (shader == nullptr)
            shader = Shader::GetDefault();
        if (shader != nullptr)
            material = CreateMaterial(*shader, kDefaultMaterialHideFlags, false);
        else
        {
            // No shader at all (a build without built-in resources): a material without one,
            // which draws nothing but is still a material.
            material = CreateObjectFromCode<Material>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
            material->SetHideFlags(kDefaultMaterialHideFlags);
        }
        s_DefaultDiffuseMaterial = material;
    }
    return material;
}

Material* Material::GetInstantiatedMaterial(Material* material, Object& owner, bool allowInEditMode)
{
    if (material == nullptr)
        material = GetDefaultDiffuseMaterial();
    // Makes repeated calls for one owner return the same instance. Another owner's instance is
    // copied again and its name grows: "Rock (Instance)" becomes "Rock (Instance) (Instance)".
    if (material->m_OwnerInstanceID == owner.GetInstanceID())
        return material;
    // Only logs an error against the owner; the instance is still made.
    if (!allowInEditMode && !IsWorldPlaying())
        DebugStringToFile("Instantiating material due to calling renderer.material during edit mode. This will leak materials into the "
                          "scene. You most likely want to use renderer.sharedMaterial instead.",
                          0, __FILE__, __LINE__, kLogModeError, owner.GetInstanceID());
    // The source is built first so that the record copied below carries a finished sheet and the
    // instance need not start from an unbuilt one.
    if (material->m_SharedMaterialData == nullptr || !material->m_SharedMaterialData->built)
        material->BuildProperties();

    Material* instance;
    if (material->GetClassID() == CLASS_ProceduralMaterial && s_ProceduralClone != nullptr)
    {
        // A plain material would lose the graph, its inputs and its generated textures.
        instance = s_ProceduralClone(*material);
        if (instance == nullptr)
            return nullptr;
    }
    else
        instance = CreateObjectFromCode<Material>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    instance->SetName((std::string(material->GetName()) + " (Instance)").c_str());
    instance->m_Shader = material->m_Shader;
    instance->m_OwnerInstanceID = owner.GetInstanceID();
    // The new object may already hold a record, from its creation or from the clone function. Its
    // reference is given back before the pointer is overwritten, or it would leak.
    instance->ReleaseSharedMaterialData();
    // A deep copy rather than a shared reference: its count of 1 belongs to the instance, so later
    // writes to the instance do not reach the source's values.
    if (material->m_SharedMaterialData != nullptr)
        instance->m_SharedMaterialData = DERUD_NEW(SharedMaterialData, kMemMaterial)(*material->m_SharedMaterialData, instance);
    instance->CopySettingsFromOther(*material);
    if (instance != material)
    {
        instance->m_SavedProperties.m_TexEnvs = material->m_SavedProperties.m_TexEnvs;
        instance->m_SavedProperties.m_Floats = material->m_SavedProperties.m_Floats;
        instance->m_SavedProperties.m_Colors = material->m_SavedProperties.m_Colors;
    }
    return instance;
}

// Copies keywords, render queue, override tags and lightmap flags, but neither the shader nor any
// property value; callers handle those themselves.
void Material::CopySettingsFromOther(const Material& other)
{
    m_ShaderKeywords = other.m_ShaderKeywords;
    m_CustomRenderQueue = other.m_CustomRenderQueue;
    if (&other != this)
        m_OverrideTags = other.m_OverrideTags;
    m_LightmapFlags = other.m_LightmapFlags;
    // A render queue may still hold this record, so it is unshared before the keywords in it are
    // replaced.
    UnshareMaterialData();
    const ShaderKeywordSet keywordSet = other.GetSharedMaterialData().keywords;
    GetSharedMaterialData().keywords = keywordSet;
}

// Replaces the saved textures, floats and colours outright, so entries found only in this material
// are lost. The shader reference is left as it was.
void Material::CopyPropertiesFromMaterial(Material& other)
{
    if (&other != this)
    {
        m_SavedProperties.m_TexEnvs = other.m_SavedProperties.m_TexEnvs;
        m_SavedProperties.m_Floats = other.m_SavedProperties.m_Floats;
        m_SavedProperties.m_Colors = other.m_SavedProperties.m_Colors;
    }
    UnshareMaterialData();
    // An unbuilt source would hand over an incomplete sheet, so it is built here; this is why the
    // parameter is not const.
    if (!other.GetSharedMaterialData().built)
        other.BuildProperties();
    if (&other != this)
        GetSharedMaterialData().properties.CopyFrom(other.GetSharedMaterialData().properties);
    // The copied sheet counts as built, so a lazy build need not run over it.
    GetSharedMaterialData().built = true;
    GetSharedMaterialData().displayListDirty = true;
    CopySettingsFromOther(other);
    // Comes last because both the values and the keywords feed the hashes, and
    // CopySettingsFromOther has just changed the keywords.
    InvalidateHashes();
}

// --- the graphics settings' hooks --------------------------------------------------------------------

namespace
{
int ActiveSubShaderPassCount(Object& object)
{
    Shader* shader = dynamic_pptr_cast<Shader>(&object);
    DuvoraDod::IntShader* parsed = shader != nullptr ? shader->GetShaderLabShader() : nullptr;
    // Gives -1 for an object that is not a shader, a shader with no parsed form, or an active
    // index out of range. With two subshaders, index 1 yields that subshader's pass count, while
    // index 2 yields -1.
    if (parsed == nullptr || parsed->m_ActiveSubShader < 0 || parsed->m_ActiveSubShader >= parsed->GetSubShaderCount())
        return -1;
    return parsed->GetSubShader(parsed->m_ActiveSubShader).GetPassCount();
}

Material* CreateMaterialForSettings(Object& object, int hideFlags, bool flag)
{
    Shader* shader = dynamic_pptr_cast<Shader>(&object);
    return shader != nullptr ? Material::CreateMaterial(*shader, hideFlags, flag) : nullptr;
}

Object* MaterialShader(Material& material)
{
    // Resolves the raw reference instead of calling GetShader, so an unresolved shader is reported
    // as null and not as the default shader.
    return material.GetShaderPPtr().Resolve();
}

void SetMaterialShader(Material& material, Object& object)
{
    // An object that is not a shader leaves the material unchanged.
    if (Shader* shader = dynamic_pptr_cast<Shader>(&object))
        material.SetShader(shader);
}

void InstallHooks(void*)
{
    InstallMaterialGraphicsSettingsHooks();
}
void RemoveHooks(void*)
{
    SetGraphicsSettingsShaderHooks(nullptr);
}
// Constructing this static registers the pair: the hooks are installed at run-time initialisation
// and replaced with null at cleanup.
RegisterRuntimeInitializeAndCleanup s_MaterialHooksRegistration(InstallHooks, RemoveHooks, 0);
} // namespace

void InstallMaterialGraphicsSettingsHooks()
{
    GraphicsSettingsShaderHooks hooks;
    hooks.getActiveSubShaderPassCount = &ActiveSubShaderPassCount;
    hooks.createMaterial = &CreateMaterialForSettings;
    hooks.getMaterialShader = &MaterialShader;
    hooks.setMaterialShader = &SetMaterialShader;
    SetGraphicsSettingsShaderHooks(&hooks);
}
} // namespace Derud
