#include "Tools/DataBuilder/BuiltinResources.h"

#include <fstream>
#include <iterator>

#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Resources/BuiltinResourceManager.h"
#include "Runtime/Shaders/Assets/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material/Material.h"
#include "Runtime/TextRendering/Font.h"

// The built-in font "Arial.ttf": a dynamic font over Liberation Sans (metric-compatible with
// Arial, which the system's font configuration also maps to it) at 16 pixels, its ascent and
// line spacing computed when the player loads it; and the texture its atlas is made in.
namespace
{
const char* const kBuiltinFontSource = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
constexpr int kBuiltinFontSize = 16;
}

bool AddBuiltinFont(BuiltinResourceContext& context, std::string& error)
{
    const std::vector<BuiltShader>& shaders = context.shaders;
    MadeObjects& made = context.made;
    FileContents& file = context.file;
    std::ifstream in(kBuiltinFontSource, std::ios::binary);
    const std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty())
    {
        error = std::string(kBuiltinFontSource) + ": cannot be read (package fonts-liberation2)";
        return false;
    }
    Texture2D* texture = CreateObjectFromCode<Texture2D>();
    made.Add(*texture);
    texture->SetName("Arial.ttf");
    if (!texture->InitTexture(4, 4, kTexFormatAlpha8, 0, 1, -1, 0))
    {
        error = "cannot make the built-in font's texture";
        return false;
    }
    auto* font = CreateObjectFromCode<TextRenderingPrivate::Font>();
    made.Add(*font);
    font->SetName("Arial.ttf");
    font->SetConvertCase(TextRenderingPrivate::kDynamicFontMarker);
    font->GetFontNamesForWriting() = {"Arial"};
    font->SetFontData(data.data(), data.size());
    font->SetFontSize(kBuiltinFontSize);
    font->SetTexture(texture);
    // Its material draws with the built-in "Font.shader" over the atlas; "Font.mat" is the same
    // text material on its own, for text elements left without any material.
    for (const BuiltShader& shader : shaders)
    {
        if (shader.resourceName != "Font.shader")
            continue;
        DuvoraDod::FastPropertyName mainTex;
        mainTex.Init("_MainTex");
        const struct
        {
            const char* tableName;
            const char* objectName;
            bool fontDefault;
        } materials[] = {{"Arial.ttf", "Arial.ttf", true}, {"Font.mat", "Font", false}};
        for (const auto& row : materials)
        {
            Derud::Material* material = Derud::Material::CreateMaterial(*shader.shader, 0, false);
            made.Add(*material);
            material->SetName(row.objectName);
            material->SetTexture(mainTex, texture);
            if (row.fontDefault)
                font->SetDefaultMaterial(material);
            file.objects.push_back({material, BuiltinResourceManager::GetTableFileID(CLASS_Material, row.tableName)});
        }
    }
    file.objects.push_back({font, BuiltinResourceManager::GetTableFileID(CLASS_Font, "Arial.ttf")});
    file.objects.push_back({texture, BuiltinResourceManager::GetTableFileID(CLASS_Texture2D, "Arial.ttf")});
    return true;
}
