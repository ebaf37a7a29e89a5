#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextGenerator.h"

// The entry of the font fuzz harness (Fuzz/FontFuzzer.cpp, `make fuzz`), also called by the
// corpus replay test: a serialized file whose fonts are read (with the stored type tree when
// the file has one: the tolerant reader and its older versions; else the streamed reader),
// awakened (FreeType opens the stored font data), asked for glyphs and laid out. The object
// model must be up. Null when what must hold on any input held.
namespace fontfuzz
{
inline const char* CheckFont(TextRenderingPrivate::Font& font)
{
    using namespace TextRenderingPrivate;
    if (font.GetFontSize() < 0 || font.GetFontSize() > kMaxFontSize)
        return "a loaded font size outside 0 .. 500";
    const UTF16String text("<b>The</b> quick <size=30>brown</size> fox\n\t0123 <quad width=2>");
    font.CacheFontForText(text.GetData(), text.GetLength(), 0, 1.0f, 0, std::vector<TextFormatChange>());
    if (font.IsDynamic() && (font.GetAtlasWidth() > 4096 || font.GetAtlasHeight() > 4096))
        return "an atlas beyond 4096";
    for (unsigned ch : {0u, 65u, 0xFFu, 0x100u, 0xFFFFu})
    {
        Rectf vert, uv;
        bool flipped = false;
        font.GetCharacterRenderInfo(ch, 0, 0, vert, uv, flipped);
        font.GetCharacterAdvance(ch, 0, 0);
    }
    dynamic_array<UI::UIVertex> vertices(kMemTempAlloc);
    vertices.resize_initialized(4 * ((size_t)text.GetLength() + 1), UI::UIVertex());
    NativeTextGenerator layout(text, &font, ColorRGBA32(255, 255, 255, 255), 0, 1.0f, Vector2f(120.0f, 1.0e6f), true, 0, 1.0f,
                               1, 4, true, 1.0f, 1.0f, false, false, &vertices);
    layout.Setup();
    layout.ProcessString();
    if (layout.GetVertexCount() > (int)vertices.size())
        return "more vertices written than the array holds";
    return nullptr;
}

inline const char* FuzzFontFile(const uint8_t* data, size_t size)
{
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.assign(data, data + size);
    SerializedFile* file = new SerializedFile();
    const char* failure = nullptr;
    if (file->InitializeRead(std::make_unique<MemoryCacheReader>(bytes), "fuzz-font.assets", ResourceImageGroup(),
                             kNoTransferInstructionFlags) == 0)
    {
        std::vector<int64_t> pathIDs;
        for (const auto& entry : file->GetObjects())
            pathIDs.push_back(entry.first);
        for (int64_t pathID : pathIDs)
        {
            int classID = 0;
            LocalSerializedObjectIdentifier script;
            MemLabelIdentifier label;
            if (!file->GetProduceData(pathID, classID, script, label) || classID != CLASS_Font)
                continue;
            auto* font = static_cast<TextRenderingPrivate::Font*>(Object::Produce(CLASS_Font, 0, kMemFont, kObjectCreateAndRegister));
            if (font == nullptr)
                continue;
            file->ReadObject(pathID, kObjectCreateAndRegister, false, nullptr, nullptr, *font);
            font->AwakeFromLoad(kDefaultAwakeFromLoad);
            if (failure == nullptr)
                failure = CheckFont(*font);
            DestroySingleObject(font);
        }
    }
    file->Release();
    return failure;
}
}
