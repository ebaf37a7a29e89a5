#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Shaders/ShaderPropertyLookups.h"

// A texture property bound nowhere samples the default texture of its dimension. The defaults
// belong to the texture classes, which sit below the shaders' lookups; this module, above both,
// hands them over once for the process.
namespace
{
DuvoraDod::TexEnv DefaultTexEnv(TextureDimension dimension)
{
    DuvoraDod::TexEnv env = builtintex::GetDefaultTexEnv(dimension);
    // Before the built-in textures exist the slot is empty, yet still of the dimension asked for.
    if (!env.textureID.IsValid())
    {
        env = DuvoraDod::MakeEmptyTexEnv();
        env.expectedDim = dimension;
    }
    return env;
}

const bool s_Installed = (shaderprops::SetDefaultTexEnvFunction(&DefaultTexEnv),
                          builtintex::SetPropertyNameLookup(&DuvoraDod::GetFastPropertyIndexByName), true);
}

void RenderTexture::SetGlobalProperty(const DuvoraDod::FastPropertyName& name, ShaderPassContext& context)
{
    ShaderTextureInfo info;
    FillShaderTextureInfo(*this, info);
    context.properties.SetTextureWithPlacement(name, &info, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f));
}
