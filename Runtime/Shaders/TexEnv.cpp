/*
 * Builds texture slots and assigns textures to them. MakeTexEnv starts from the empty slot and
 * adds what the parsed property declares, which SetTextureInfo later compares with the texture it
 * is given.
 */
#include "Runtime/Shaders/TexEnv.h"

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Shaders/ShaderParser/ParserShader.h"
#include "Runtime/Utilities/Word.h"

namespace DuvoraDod
{
TexEnv MakeEmptyTexEnv()
{
    TexEnv env;
    env.textureID = TextureID();
    env.texDim = kTexDimNone;
    env.expectedDim = kTexDimAny;
    env.defaultTextureName = -1;
    return env;
}

TexEnv MakeTexEnv(const ParserTextureProperty& property)
{
    TexEnv env = MakeEmptyTexEnv();
    env.expectedDim = (TextureDimension)property.m_TexDim;
    if (!property.m_DefaultName.empty())
        env.defaultTextureName = GetFastPropertyIndexByName(property.m_DefaultName.c_str());
    return env;
}

void SetTextureInfo(TexEnv& env, TextureID id, TextureDimension dimension, const FastPropertyName& name)
{
    env.textureID = id;
    env.texDim = dimension;
    // Clearing a slot arrives here as an invalid id with kTexDimNone, which would otherwise be
    // logged as a mismatch on a declared 2D slot.
    if (!id.IsValid() && dimension == kTexDimNone)
        return;
    // A mismatch is only reported; env already holds the new texture.
    if (env.expectedDim != kTexDimAny && env.expectedDim != dimension)
        ErrorString(Format("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                           GetTextureDimensionName(dimension), GetTextureDimensionName(env.expectedDim), name.GetName()));
}
} // namespace DuvoraDod
