#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Shaders/ShaderPropertyLookups.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// What the shaders read of textures they cannot name: the decode vector of a texture's usage mode
// and colour space, and the default texture of a dimension when a property is bound nowhere.
// Both tables belong to the texture classes, which sit below the shaders; this module, above both,
// hands them over once for the process.
namespace
{
Vector4f TextureDecodeValues(int usageMode, int colorSpace)
{
    return GetTextureDecodeValues(usageMode, (TextureColorSpace)colorSpace);
}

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

const bool s_Installed = (SetTextureDecodeValuesFunction(&TextureDecodeValues), shaderprops::SetDefaultTexEnvFunction(&DefaultTexEnv), true);
}
