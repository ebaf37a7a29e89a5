#pragma once

namespace Derud
{
class Material;
}
namespace TextRenderingPrivate
{
class Font;
}

namespace IMGUI
{
// The GUI's drawing materials, each made on first use from its built-in shader (backgrounds,
// images, the cursor and selections: "Internal-GUITextureClip.shader"; GUI.blitMaterial:
// "Internal-GUITextureBlit.shader"; text: "Internal-GUITextureClipText.shader") together with
// the clip texture, and kept for the process; null while the built-in resources lack the shader.
// Tests without built-in resources install their own (null forgets it and lets the next call
// look again). Main thread.
Derud::Material* GetGUIBlendMaterial();
Derud::Material* GetGUIBlitMaterial();
Derud::Material* GetGUITextMaterial();
void SetGUIBlendMaterial(Derud::Material* material);
void SetGUITextMaterial(Derud::Material* material);

// The fonts of styles without one of their own: the default font script code sets, then the
// built-in "Arial.ttf" (loaded once; a failed load logs "Couldn't load default font or font
// material!" once). Both are held by instance id: a destroyed font reads as none.
TextRenderingPrivate::Font* GetDefaultGUIFont();
void SetDefaultGUIFont(TextRenderingPrivate::Font* font);
TextRenderingPrivate::Font* GetBuiltinGUIFont();
// Forgets the built-in font and the failed load, so the next request loads again.
void ResetBuiltinGUIFont();
}
