/*
 * Builds and refreshes the materials a terrain is drawn with: one splat material per alpha
 * texture, up to a fixed number of slots, and one base map material. Shaders are chosen first,
 * from the template material if it has one, then by name. UpdateMaterials then creates or reuses
 * the materials and fills them from the terrain's SplatDatabase. The setters store new input and
 * end in that same update, which finds edits to the template by comparing its CRC and shader id
 * with the last ones seen. What the finished splat materials expose is reported back to the
 * database.
 */
#include "Runtime/Terrain/SplatMaterials.h"

#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Assets/ShaderNameRegistry.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/Terrain/TerrainData.h"

using DuvoraDod::FastPropertyName;

// Logged with the same text whichever of the three shaders was not found, even when other shader
// names were asked for.
const char* const SplatMaterials::kMissingShadersMessage =
    "Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse shader in Graphics settings.";

namespace
{
constexpr int kHiddenDontSave = 61;
const char* const kNormalMapKeyword = "_TERRAIN_NORMAL_MAP";

// Names resolved once and kept.
struct SplatPropertyNames
{
    // The arrays are indexed by colour channel of a pass's control texture, 0 to 3, not by the
    // terrain's layer number.
    FastPropertyName control, specColor, shininess, metallicTex, specularTex, mainTex, smoothness;
    FastPropertyName splat[4], normal[4], specular[4], metallic[4], smoothnessLayer[4];

    SplatPropertyNames()
    {
        control.Init("_Control");
        specColor.Init("_SpecColor");
        shininess.Init("_Shininess");
        metallicTex.Init("_MetallicTex");
        specularTex.Init("_SpecularTex");
        mainTex.Init("_MainTex");
        smoothness.Init("_Smoothness");
        for (int k = 0; k < 4; ++k)
        {
            const std::string n = std::to_string(k);
            splat[k].Init(("_Splat" + n).c_str());
            normal[k].Init(("_Normal" + n).c_str());
            specular[k].Init(("_Specular" + n).c_str());
            metallic[k].Init(("_Metallic" + n).c_str());
            smoothnessLayer[k].Init(("_Smoothness" + n).c_str());
        }
    }
};

// Built at the first call rather than at program start, then shared by every SplatMaterials.
const SplatPropertyNames& Names()
{
    static const SplatPropertyNames names;
    return names;
}

// Terrain shaders differ in what they declare, so a property the material lacks is skipped. A null
// texture is passed on and clears the slot.
void SetTextureIfPresent(Derud::Material& material, FastPropertyName name, Texture* texture)
{
    if (material.HasProperty(name))
        material.SetTexture(name, texture);
}
}

// Null when there is no script mapper as well as when the name is not found, so callers must
// check.
Shader* FindTerrainShader(const std::string& name)
{
    ScriptMapper* mapper = GetScriptMapperPtr();
    return mapper != nullptr ? mapper->FindShader(name) : nullptr;
}

// The caller takes over the new material; here both callers hand it to a TerrainOwnedObject.
Derud::Material* CreateTerrainMaterial(Shader& shader)
{
    return Derud::Material::CreateMaterial(shader, kHiddenDontSave);
}

SplatMaterials::SplatMaterials(PPtr<TerrainData> data, PPtr<Derud::Material> templateMaterial, const SplatShaderNames& names,
                               ColorRGBA32 legacySpecular, float legacyShininess)
    : m_TerrainData(data)
    , m_TemplateMaterial(templateMaterial)
    , m_ShaderNames(names)
    , m_LegacySpecular(legacySpecular)
    , m_LegacyShininess(legacyShininess)
{
    LoadSplatShaders();
    UpdateMaterials();
}

SplatMaterials::~SplatMaterials()
{
    DestroyMaterials();
}

void SplatMaterials::SetTerrainData(PPtr<TerrainData> data)
{
    if (data == m_TerrainData)
        return;
    m_TerrainData = data;
    UpdateMaterials();
}

// Only a different template or different names get past the test; edits inside the same template
// are left to the CRC check in UpdateMaterials.
void SplatMaterials::SetTemplateMaterial(PPtr<Derud::Material> templateMaterial, const SplatShaderNames& names)
{
    if (templateMaterial == m_TemplateMaterial && names == m_ShaderNames)
        return;
    m_TemplateMaterial = templateMaterial;
    m_ShaderNames = names;
    DestroyMaterials();
    // Needed here because, without a template, the shader id is 0, just what DestroyMaterials has
    // stored. UpdateMaterials then sees no shader change and would not load the newly named
    // shaders itself.
    LoadSplatShaders();
    UpdateMaterials();
}

// The values are kept even while a template is set, but they reach the materials only when there
// is none.
void SplatMaterials::SetSpecular(ColorRGBA32 color, float shininess)
{
    const bool same = color.r == m_LegacySpecular.r && color.g == m_LegacySpecular.g && color.b == m_LegacySpecular.b &&
                      color.a == m_LegacySpecular.a && shininess == m_LegacyShininess;
    if (same)
        return;
    m_LegacySpecular = color;
    m_LegacyShininess = shininess;
    UpdateMaterials();
}

// Order of choice for the first pass: the template's shader, the given name, then Diffuse. The
// other two start from a dependency declared by the first-pass shader, so that one must be settled
// before them.
void SplatMaterials::LoadSplatShaders()
{
    Derud::Material* templateMaterial = m_TemplateMaterial.Resolve();
    m_FirstPassShader = templateMaterial != nullptr ? templateMaterial->GetShader() : nullptr;
    if (m_FirstPassShader == nullptr)
        m_FirstPassShader = FindTerrainShader(m_ShaderNames.firstPass);
    m_AddPassShader = m_FirstPassShader != nullptr ? m_FirstPassShader->GetDependency("AddPassShader") : nullptr;
    m_BaseMapShader = m_FirstPassShader != nullptr ? m_FirstPassShader->GetDependency("BaseMapShader") : nullptr;
    if (m_AddPassShader == nullptr)
        m_AddPassShader = FindTerrainShader(m_ShaderNames.addPass);
    if (m_BaseMapShader == nullptr)
        m_BaseMapShader = FindTerrainShader(m_ShaderNames.baseMap);
    // One message covers all replacements. Diffuse itself may not be found, so a shader can still
    // be null afterwards and the update methods test for it.
    bool replaced = false;
    for (Shader** shader : {&m_FirstPassShader, &m_AddPassShader, &m_BaseMapShader})
        if (*shader == nullptr)
        {
            *shader = FindTerrainShader("Diffuse");
            replaced = true;
        }
    if (replaced)
        ErrorString(kMissingShadersMessage);
}

void SplatMaterials::UpdateMaterials()
{
    Derud::Material* templateMaterial = m_TemplateMaterial.Resolve();
    const int crc = templateMaterial != nullptr ? int(templateMaterial->ComputeCRC()) : 0;
    const int shader = templateMaterial != nullptr ? templateMaterial->GetShaderPPtr().GetInstanceID() : 0;
    // A new shader id means the existing materials were made from the wrong shader and must be
    // rebuilt. With the same id, a different CRC only calls for copying the template's properties
    // again.
    bool changed;
    if (shader == m_TemplateShader)
        changed = crc != m_TemplateCRC;
    else
    {
        DestroyMaterials();
        LoadSplatShaders();
        changed = true;
    }
    // Null when nothing changed: the materials then keep the properties copied earlier, and only
    // the terrain's own values are set again.
    Derud::Material* given = changed ? templateMaterial : nullptr;
    const bool applyLegacy = templateMaterial == nullptr;
    UpdateSplatMaterials(given, applyLegacy);
    UpdateBaseMapMaterials(given, applyLegacy);
    // Must follow the two updates, since the answer is read from the splat materials they leave
    // behind. Channel 0 stands for all four.
    if (TerrainData* data = m_TerrainData.Resolve())
    {
        data->GetSplatDatabase().SetMaterialRequiresSmoothness(AnyPassHas("_Smoothness0"));
        data->GetSplatDatabase().SetMaterialRequiresMetallic(AnyPassHas("_Metallic0"));
    }
    // Stored last because DestroyMaterials above resets both values.
    m_TemplateCRC = crc;
    m_TemplateShader = shader;
}

bool SplatMaterials::AnyPassHas(const char* name) const
{
    FastPropertyName property;
    property.Init(name);
    for (const TerrainOwnedObject<Derud::Material>& owned : m_Materials)
        if (Derud::Material* material = owned.Get())
            if (material->HasProperty(property))
                return true;
    return false;
}

void SplatMaterials::UpdateSplatMaterials(Derud::Material* templateMaterial, bool applyLegacy)
{
    const SplatPropertyNames& names = Names();
    TerrainData* data = m_TerrainData.Resolve();
    // There is at least one pass, even with no terrain data or no alpha textures. Alpha textures
    // beyond kMaxPasses get no material.
    int passes = 1;
    if (data != nullptr && data->GetSplatDatabase().GetAlphaTextureCount() > 1)
        passes = data->GetSplatDatabase().GetAlphaTextureCount();
    for (int i = 0; i < kMaxPasses; ++i)
    {
        if (i >= passes)
        {
            // Slots left over from a time with more alpha textures are emptied.
            m_Materials[i].Destroy();
            continue;
        }
        if (m_Materials[i].Get() == nullptr)
        {
            Shader* shader = i == 0 ? m_FirstPassShader : m_AddPassShader;
            if (shader == nullptr)
                continue;
            Derud::Material* created = CreateTerrainMaterial(*shader);
            // Passes draw in order.
            created->SetCustomRenderQueue(created->GetActualRenderQueue() + i);
            m_Materials[i].Reset(created);
        }
        Derud::Material& material = *m_Materials[i].Get();
        if (templateMaterial != nullptr)
        {
            // The copy would otherwise replace the queue that keeps the passes in order: with a
            // shader queue of 2000, pass 2 was given 2002.
            const int queue = material.GetCustomRenderQueue();
            material.CopyPropertiesFromMaterial(*templateMaterial);
            material.SetCustomRenderQueue(queue);
        }
        if (data != nullptr)
        {
            SplatDatabase& splats = data->GetSplatDatabase();
            SetTextureIfPresent(material, names.mainTex, splats.GetBasemap());
            // Pass 0 exists even when there are no alpha textures, hence the index test.
            if (material.HasProperty(names.control))
                material.SetTexture(names.control, i < splats.GetAlphaTextureCount() ? splats.GetAlphaTexture(i) : nullptr);
            const Vector3f size = data->GetHeightmap().GetSize();
            const std::vector<SplatPrototype>& layers = splats.GetSplatPrototypes();
            bool normalMaps = false;
            for (int k = 0; k < 4; ++k)
            {
                // Pass 1, channel 2 is layer 6. With six layers, pass 1 fills channels 0 and 1 and
                // clears 2 and 3, so a removed layer's textures do not linger in a reused
                // material.
                const size_t j = size_t(4 * i + k);
                if (j >= layers.size())
                {
                    SetTextureIfPresent(material, names.splat[k], nullptr);
                    SetTextureIfPresent(material, names.normal[k], nullptr);
                    if (material.HasProperty(names.specular[k]))
                        material.SetColor(names.specular[k], ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
                    if (material.HasProperty(names.metallic[k]))
                        material.SetFloat(names.metallic[k], 0.0f);
                    continue;
                }
                const SplatPrototype& p = layers[j];
                Texture2D* texture = p.texture.Resolve();
                if (material.HasProperty(names.splat[k]))
                {
                    material.SetTexture(names.splat[k], texture);
                    // Repeats across the whole terrain; the tile's y runs along the terrain's z. A
                    // width of 600 with tiles of 15 gives a scale of 40, and an offset of 3 gives
                    // 40 * (3 / 600) = 0.2 of a tile.
                    const Vector2f scale(size.x / p.tileSize.x, size.z / p.tileSize.y);
                    const Vector2f offset(scale.x * (p.tileOffset.x / size.x), scale.y * (p.tileOffset.y / size.z));
                    material.SetTextureScaleAndOffset(names.splat[k], scale, offset);
                }
                Texture2D* normalMap = p.normalMap.Resolve();
                SetTextureIfPresent(material, names.normal[k], normalMap);
                normalMaps = normalMaps || normalMap != nullptr;
                // One vector feeds both workflows: x, y and z are the specular colour, w is the
                // metallic value.
                if (material.HasProperty(names.specular[k]))
                    material.SetColor(names.specular[k],
                                      ColorRGBAf(p.specularMetallic.x, p.specularMetallic.y, p.specularMetallic.z, 0.0f));
                if (material.HasProperty(names.metallic[k]))
                    material.SetFloat(names.metallic[k], p.specularMetallic.w);
                if (material.HasProperty(names.smoothnessLayer[k]))
                {
                    // An alpha channel carries the smoothness itself.
                    const bool fromTexture = texture != nullptr && HasAlphaTextureFormat(texture->GetTextureFormat());
                    material.SetFloat(names.smoothnessLayer[k], fromTexture ? 1.0f : p.smoothness);
                }
            }
            // Decided per pass: one layer with a normal map is enough. The keyword is also
            // switched off explicitly, as a reused material may still have it on.
            if (normalMaps)
                material.EnableKeyword(kNormalMapKeyword);
            else
                material.DisableKeyword(kNormalMapKeyword);
        }
        else
        {
            // Without terrain data only pass 0 gets here, and its textures are cleared so that it
            // stops referring to the previous terrain's.
            SetTextureIfPresent(material, names.mainTex, nullptr);
            SetTextureIfPresent(material, names.control, nullptr);
            for (int k = 0; k < 4; ++k)
            {
                SetTextureIfPresent(material, names.splat[k], nullptr);
                SetTextureIfPresent(material, names.normal[k], nullptr);
            }
        }
        if (applyLegacy)
            SetupSpecular(material);
    }
}

// Runs after UpdateSplatMaterials, because the splat passes decide whether the second map is bound
// as metallic or as specular.
void SplatMaterials::UpdateBaseMapMaterials(Derud::Material* templateMaterial, bool applyLegacy)
{
    const SplatPropertyNames& names = Names();
    TerrainData* data = m_TerrainData.Resolve();
    if (data == nullptr || m_BaseMapShader == nullptr)
    {
        m_BaseMapMaterial.Destroy();
        return;
    }
    if (m_BaseMapMaterial.Get() == nullptr)
        m_BaseMapMaterial.Reset(CreateTerrainMaterial(*m_BaseMapShader));
    Derud::Material& baseMaterial = *m_BaseMapMaterial.Get();
    const FastPropertyName map = AnyPassHas("_Metallic0") ? names.metallicTex : names.specularTex;
    if (templateMaterial != nullptr)
    {
        baseMaterial.CopyPropertiesFromMaterial(*templateMaterial);
        // Looking a texture up makes its saved entry.
        baseMaterial.GetTexture(names.mainTex);
        baseMaterial.GetTexture(map);
    }
    // Set after the template copy, so that the terrain's maps replace the template's textures.
    baseMaterial.SetTexture(names.mainTex, data->GetSplatDatabase().GetBasemap());
    baseMaterial.SetTexture(map, data->GetSplatDatabase().GetSpecularMetallicMap());
    if (applyLegacy)
        SetupSpecular(baseMaterial);
}

// Colour bytes become 0..1 floats: 255 gives 1.0, 51 gives 0.2.
void SplatMaterials::SetupSpecular(Derud::Material& material)
{
    const SplatPropertyNames& names = Names();
    if (material.HasProperty(names.specColor))
        material.SetColor(names.specColor, ColorRGBAf(m_LegacySpecular.r / 255.0f, m_LegacySpecular.g / 255.0f,
                                                      m_LegacySpecular.b / 255.0f, m_LegacySpecular.a / 255.0f));
    if (material.HasProperty(names.shininess))
        material.SetFloat(names.shininess, m_LegacyShininess);
}

// Appends in pass order without clearing the list, and leaves out the base map material. It stops
// at the first empty slot, so no later pass is returned without those before it. The pointers stay
// owned here and last only until an update or the destructor destroys the materials.
void SplatMaterials::GetMaterials(dynamic_array<Derud::Material*>& out) const
{
    for (const TerrainOwnedObject<Derud::Material>& owned : m_Materials)
    {
        Derud::Material* material = owned.Get();
        if (material == nullptr)
            break;
        out.push_back(material);
    }
}

void SplatMaterials::DestroyMaterials()
{
    for (TerrainOwnedObject<Derud::Material>& material : m_Materials)
        material.Destroy();
    m_BaseMapMaterial.Destroy();
    // No template yields a CRC of 0, so -1 makes the next update count as changed even then.
    m_TemplateCRC = -1;
    m_TemplateShader = 0;
}
