/*
 * Hands out the GUI's shared materials and fallback fonts, loading each built-in one on first
 * request and remembering the attempt. A getter for a built-in one checks the held object first,
 * then its tried flag, and only then asks the built-in resources. The state is global and
 * unlocked, so calls belong on one thread.
 */
#include "Runtime/IMGUI/GUIStyleResources.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/IMGUI/GUIClipTexture.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/Font.h"

using Derud::Material;

namespace IMGUI
{
namespace
{
// One lazily made material: its instance id (0 until made) and whether the shader was looked for.
struct LazyMaterial
{
    const char* shaderName;
    PPtr<Material> material;
    bool tried = false;
};

LazyMaterial gBlend{"Internal-GUITextureClip.shader", {}};
LazyMaterial gBlit{"Internal-GUITextureBlit.shader", {}};
LazyMaterial gText{"Internal-GUITextureClipText.shader", {}};

PPtr<TextRenderingPrivate::Font> gDefaultFont;
PPtr<TextRenderingPrivate::Font> gBuiltinFont;
bool gBuiltinFontTried = false;

Material* GetOrMake(LazyMaterial& lazy)
{
    if (Material* material = lazy.material)
        return material;
    if (lazy.tried)
        return nullptr;
    // Set before the lookup, so a missing shader is looked for once and later calls return null
    // until the flag is cleared.
    lazy.tried = true;
    Object* shader = GetBuiltinResourceManager().GetResource(Shader::GetClassIDStatic(), lazy.shaderName);
    if (shader == nullptr)
        return nullptr;
    // The cast relies on the lookup having asked for the Shader class.
    Material* material = Material::CreateMaterial(*static_cast<Shader*>(shader), Material::kDefaultMaterialHideFlags);
    lazy.material = material;
    // The GUI shaders clip by this texture; a material without it would hide nothing.
    InitializeGUIClipTexture();
    return material;
}

void Install(LazyMaterial& lazy, Material* material)
{
    lazy.material = material;
    // Null clears the flag, so the next GetOrMake looks for the shader again; a given material
    // sets it, so no lookup follows.
    lazy.tried = material != nullptr;
}
}

Material* GetGUIBlendMaterial() { return GetOrMake(gBlend); }
Material* GetGUIBlitMaterial() { return GetOrMake(gBlit); }
Material* GetGUITextMaterial() { return GetOrMake(gText); }
void SetGUIBlendMaterial(Material* material) { Install(gBlend, material); }
void SetGUITextMaterial(Material* material) { Install(gText, material); }

TextRenderingPrivate::Font* GetDefaultGUIFont()
{
    return gDefaultFont;
}

void SetDefaultGUIFont(TextRenderingPrivate::Font* font)
{
    gDefaultFont = font;
}

TextRenderingPrivate::Font* GetBuiltinGUIFont()
{
    if (TextRenderingPrivate::Font* font = gBuiltinFont)
        return font;
    if (gBuiltinFontTried)
        return nullptr;
    gBuiltinFontTried = true;
    Object* font = GetBuiltinResourceManager().GetResource(CLASS_Font, "Arial.ttf");
    gBuiltinFont = dynamic_pptr_cast<TextRenderingPrivate::Font>(font);
    // An id of 0 covers both a missing resource and one that is not a Font. The flag set above
    // keeps the error to one message until ResetBuiltinGUIFont.
    if (gBuiltinFont.GetInstanceID() == 0)
        ErrorString("Couldn't load default font or font material!");
    return gBuiltinFont;
}

void ResetBuiltinGUIFont()
{
    gBuiltinFont = nullptr;
    gBuiltinFontTried = false;
}
}
