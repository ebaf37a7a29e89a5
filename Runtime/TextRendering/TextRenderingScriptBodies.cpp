/*
 * Carries script calls on fonts and text generators over to the native text code. Character
 * entries are converted field by field in both directions, with the native advance appearing as
 * the script's width, and font queries pass through to Font. Populating a generator reports a null
 * reference through a fault value instead of raising it here.
 */
#include "Runtime/TextRendering/TextRenderingScriptBodies.h"

#include <cmath>

namespace TextRenderingPrivate
{
// The extern declarations in the header give these const pointers external linkage; without them
// they would be local to this file.
const char* const kNullGeneratorReferenceMessage = "GetRef";
const char* const kNullResultsListMessage = "The results list cannot be null";

ScriptCharacterInfo ToScriptCharacterInfo(const Font::CharacterInfo& info)
{
    ScriptCharacterInfo out{};
    out.index = (int)info.index;
    out.uv = info.uv;
    out.vert = info.vert;
    out.width = info.advance;
    out.size = info.size;
    out.style = (int)info.style;
    out.flipped = info.flipped;
    return out;
}

// The casts undo those of ToScriptCharacterInfo, so an index or style survives a round trip
// unchanged.
Font::CharacterInfo FromScriptCharacterInfo(const ScriptCharacterInfo& info)
{
    Font::CharacterInfo out;
    out.index = (uint32_t)info.index;
    out.uv = info.uv;
    out.vert = info.vert;
    out.advance = info.width;
    out.size = info.size;
    out.style = (uint32_t)info.style;
    out.flipped = info.flipped;
    return out;
}

std::vector<ScriptCharacterInfo> Font_GetCharacterInfo(const Font& font)
{
    std::vector<ScriptCharacterInfo> out;
    for (const Font::CharacterInfo& info : font.GetCharacterRects())
        out.push_back(ToScriptCharacterInfo(info));
    return out;
}

void Font_SetCharacterInfo(Font& font, const std::vector<ScriptCharacterInfo>& infos)
{
    std::vector<Font::CharacterInfo> entries;
    entries.reserve(infos.size());
    for (const ScriptCharacterInfo& info : infos)
        entries.push_back(FromScriptCharacterInfo(info));
    font.SetCharacterInfos(entries);
}

void Font_RequestCharactersInTexture(Font& font, const UTF16String& text, int size, int style)
{
    font.CacheFontForText(text.GetData(), text.GetLength(), size, 1.0f, (unsigned)style, std::vector<TextFormatChange>());
}

bool Font_GetCharacterInfo(Font& font, unsigned ch, ScriptCharacterInfo& out, int size, int style)
{
    // Tested before anything is written, so on false the caller's out keeps its old contents.
    if (!font.HasCharacterInTexture(ch, size, (unsigned)style))
        return false;
    Rectf vert, uv;
    bool flipped = false;
    font.GetCharacterRenderInfo(ch, size, (unsigned)style, vert, uv, flipped);
    out = ScriptCharacterInfo{};
    out.index = (int)ch;
    out.size = size;
    out.style = style;
    out.vert = vert;
    out.uv = uv;
    out.flipped = flipped;
    out.width = font.GetCharacterAdvance(ch, size, (unsigned)style);
    return true;
}

int Font_GetAscent(const Font& font)
{
    // The cast drops the fraction toward zero: 13.9 becomes 13.
    return (int)font.GetAscent();
}

int Font_GetLineHeight(const Font& font)
{
    return (int)font.GetLineSpacing();
}

bool TextGenerator_Populate(ScriptingTextGenerator* generator, const PopulateSettings& s, ScriptCallFault& fault)
{
    // Reset first, so a fault left from an earlier call cannot be mistaken for this one's. The
    // null test must precede the dereference below.
    fault = ScriptCallFault::kNone;
    if (generator == nullptr)
    {
        fault = ScriptCallFault::kNullGeneratorReference;
        return false;
    }
    ColorRGBA32 color;
    color.Set(s.color);
    ScriptingTextGenerator::GetStringRenderInfo(*generator, s.text, s.font, color, s.fontSize, s.scaleFactor, s.lineSpacing,
                                                s.fontStyle, s.richText, s.bestFit, s.minSize, s.maxSize, s.verticalOverflow,
                                                s.horizontalOverflow, s.boundsFromText, s.anchor, Vector2f(s.extentsX, s.extentsY),
                                                Vector2f(s.pivotX, s.pivotY), s.continuePastHeight, s.alignByGeometry);
    // False with kNone means the generator ran but is not valid; false with a fault means it never
    // ran.
    return generator->IsValid();
}
}
