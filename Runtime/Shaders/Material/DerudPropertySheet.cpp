/*
 * Moves values between a material's saved maps and the runtime sheet that a shader's passes read.
 * One direction writes saved values into a sheet whose layout already exists, the other adds a
 * shader's defaults, or another material's entries, to the maps. Additions never replace a stored
 * value, so saved data wins over defaults.
 */
#include "Runtime/Shaders/Material/DerudPropertySheet.h"

#include "Runtime/Shaders/ShaderPropertySheet.h"

using DuvoraDod::FastPropertyName;

void FillShaderTextureInfo(const Texture& texture, ShaderTextureInfo& info)
{
    info.textureID = texture.GetTextureID();
    info.unscaledTextureID = texture.GetUnscaledTextureID();
    info.dimension = texture.GetDimension();
    info.texelWidth = texture.GetTexelSizeX();
    info.texelHeight = texture.GetTexelSizeY();
    info.glWidth = texture.GetGLWidth();
    info.glHeight = texture.GetGLHeight();
    info.dataWidth = texture.GetDataWidth();
    info.dataHeight = texture.GetDataHeight();
    info.usageMode = (int)texture.GetUsageMode();
    info.colorSpace = (int)texture.GetStoredColorSpace();
}

void DerudPropertySheet::AssignDefinedPropertiesTo(ShaderPropertySheet& sheet) const
{
    // A name saved as a float but declared as another kind has no float offset and is passed over.
    // The saved entry itself stays, so it applies again under a shader that does declare it.
    for (const auto& [name, value] : m_Floats)
        if (sheet.FindPropertyOffset(name, ShaderPropertySheet::kFloat) >= 0)
            sheet.SetFloat(name, value, false);
    for (const auto& [name, color] : m_Colors)
        if (sheet.FindPropertyOffset(name, ShaderPropertySheet::kVector) >= 0)
            sheet.SetVector(name, Vector4f(color.r, color.g, color.b, color.a), false);
    for (const auto& [name, texEnv] : m_TexEnvs)
    {
        if (sheet.FindPropertyOffset(name, ShaderPropertySheet::kTexture) < 0)
            continue;
        // A reference that resolves to nothing still sends its scale and offset, with a null info
        // in place of the texture.
        Texture* texture = texEnv.m_Texture.Resolve();
        ShaderTextureInfo info;
        if (texture != nullptr)
            FillShaderTextureInfo(*texture, info);
        sheet.SetTextureWithPlacement(name, texture != nullptr ? &info : nullptr, texEnv.m_Scale, texEnv.m_Offset);
    }
}

bool DerudPropertySheet::AddNewDuvoradodProps(const ShaderPropertySheet& defaults)
{
    bool added = false;
    // emplace leaves an existing key alone and reports false, so `added` turns true only for names
    // that were really new.
    for (int i = defaults.GetBegin(ShaderPropertySheet::kFloat); i < defaults.GetEnd(ShaderPropertySheet::kFloat); ++i)
        added |= m_Floats.emplace(defaults.GetName(i), defaults.GetFloatValueInsRGBSpace(i)).second;
    for (int i = defaults.GetBegin(ShaderPropertySheet::kVector); i < defaults.GetEnd(ShaderPropertySheet::kVector); ++i)
    {
        if (defaults.GetFlags(i) & ShaderPropertySheet::kTextureAuxiliary)
            continue;
        const Vector4f v = defaults.GetVectorValueInsRGBSpace(i);
        added |= m_Colors.emplace(defaults.GetName(i), ColorRGBAf(v.x, v.y, v.z, v.w)).second;
    }
    for (int i = defaults.GetBegin(ShaderPropertySheet::kTexture); i < defaults.GetEnd(ShaderPropertySheet::kTexture); ++i)
    {
        const FastPropertyName name = defaults.GetName(i);
        if (m_TexEnvs.count(name) != 0)
            continue;
        DerudTexEnv texEnv;
        const ShaderPropertySheet::TextureProperty& property = defaults.GetTexture(defaults.GetOffset(i));
        // A negative index means the texture has no placement vector, and the entry keeps scale
        // (1, 1) and offset (0, 0). Otherwise x and y are the scale, z and w the offset: (2, 3,
        // 0.5, 0) gives scale (2, 3) and offset (0.5, 0).
        if (property.scaleOffsetValue >= 0)
        {
            const Vector4f st = defaults.GetVector(property.scaleOffsetValue);
            texEnv.m_Scale = Vector2f(st.x, st.y);
            texEnv.m_Offset = Vector2f(st.z, st.w);
        }
        // Only the name and placement come from the defaults; the texture reference stays empty.
        m_TexEnvs.emplace(name, texEnv);
        added = true;
    }
    return added;
}

void DerudPropertySheet::AddNewSerializedProps(const DerudPropertySheet& other)
{
    m_Floats.insert(other.m_Floats.begin(), other.m_Floats.end());
    m_Colors.insert(other.m_Colors.begin(), other.m_Colors.end());
    m_TexEnvs.insert(other.m_TexEnvs.begin(), other.m_TexEnvs.end());
}
