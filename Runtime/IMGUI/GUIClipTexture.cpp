/*
 * Builds a small alpha mask on the CPU, uploads it and binds it by name for the shaders. The
 * texture is held through an object pointer that reads as null before the first call and once the
 * object is gone; either case leads to a new build. Binding is separate from building, so a reused
 * texture is bound again as well.
 */
#include "Runtime/IMGUI/GUIClipTexture.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/DerudPropertySheet.h"
#include "Runtime/Shaders/ShaderPassContext.h"

namespace IMGUI
{
namespace
{
// The texels of GUIClipRect's matrix: coordinates 1/16 to 15/16 fall inside the border.
constexpr int kClipTextureSize = 16;
constexpr uint8_t kInside = 255;
constexpr uint8_t kOutside = 0;
// Hidden, never saved, never unloaded with the scene.
constexpr int kHideAndDontSave = 61;

PPtr<Texture2D> gClipTexture;

bool OnBorder(int x, int y)
{
    // Indices 0 and 15 are border, which leaves 14 x 14 texels inside.
    return x == 0 || y == 0 || x == kClipTextureSize - 1 || y == kClipTextureSize - 1;
}

Texture2D* BuildClipTexture()
{
    Texture2D* texture = CreateObjectFromCode<Texture2D>(kDefaultAwakeFromLoad);
    texture->SetHideFlags(kHideAndDontSave);
    texture->InitTexture(kClipTextureSize, kClipTextureSize, kTexFormatAlpha8, 0, 1, -1, 0);
    texture->SetName("DerudGUIClip");
    uint8_t* texels = texture->GetTextureData()->GetData();
    // One byte per texel, row by row: x = 3, y = 2 is byte 2 * 16 + 3 = 35.
    for (int y = 0; y < kClipTextureSize; ++y)
        for (int x = 0; x < kClipTextureSize; ++x)
            texels[y * kClipTextureSize + x] = OnBorder(x, y) ? kOutside : kInside;
    // Set before the upload, which applies them.
    texture->GetSettings().m_FilterMode = kTexFilterNearest;
    // A coordinate past the edge reads the border's 0; with repeat, 1.5 would wrap to 0.5 and read
    // 255.
    texture->GetSettings().m_WrapMode = kTexWrapClamp;
    texture->GetSettings().m_Aniso = 0;
    texture->UpdateImageDataDontTouchMipmap();
    return texture;
}

void SetAsGlobalClipTexture(Texture2D& texture)
{
    DuvoraDod::FastPropertyName name;
    name.Init("_GUIClipTexture");
    ShaderTextureInfo info;
    FillShaderTextureInfo(texture, info);
    g_SharedPassContext.EnsureInitialized().properties.SetTexture(name, &info);
}
}

Texture2D* InitializeGUIClipTexture()
{
    Texture2D* texture = gClipTexture;
    if (texture == nullptr)
    {
        texture = BuildClipTexture();
        gClipTexture = PPtr<Texture2D>(texture);
    }
    SetAsGlobalClipTexture(*texture);
    return texture;
}
}
