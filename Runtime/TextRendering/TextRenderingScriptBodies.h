#pragma once

#include <string>
#include <vector>

#include "Runtime/Containers/UTF16String.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Math/Color.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/ScriptingTextGenerator.h"

// The native halves of the text script classes' internal calls (Font, TextGenerator): argument
// conversion and the calls into the text code, without the script runtime. The bindings wrap
// them: they resolve script objects to these native objects and turn a ScriptCallFault into the
// script exception it names. Main thread only (script calls).
namespace TextRenderingPrivate
{
// What a call could not do; the bindings raise it.
enum class ScriptCallFault
{
    kNone,
    kNullGeneratorReference,   // the null exception "GetRef"
    kNullResultsList,          // the argument exception "The results list cannot be null"
};
extern const char* const kNullGeneratorReferenceMessage;   // "GetRef"
extern const char* const kNullResultsListMessage;          // "The results list cannot be null"

// The script CharacterInfo (52 bytes, no pointers): the native entry without its last-used
// frame.
struct ScriptCharacterInfo
{
    int index;
    Rectf uv;
    Rectf vert;
    float width;   // the advance
    int size;
    int style;
    bool flipped;
};
static_assert(sizeof(ScriptCharacterInfo) == 52, "the script side's CharacterInfo is 52 bytes");

ScriptCharacterInfo ToScriptCharacterInfo(const Font::CharacterInfo& info);
// Entries set from script start with the last-used frame's default.
Font::CharacterInfo FromScriptCharacterInfo(const ScriptCharacterInfo& info);

// Font.characterInfo get and set.
std::vector<ScriptCharacterInfo> Font_GetCharacterInfo(const Font& font);
void Font_SetCharacterInfo(Font& font, const std::vector<ScriptCharacterInfo>& infos);
// Font.RequestCharactersInTexture: the text's glyphs at pixels per unit 1, no format changes.
void Font_RequestCharactersInTexture(Font& font, const UTF16String& text, int size, int style);
// Font.GetCharacterInfo: false when the character is not in the texture at that size and style.
bool Font_GetCharacterInfo(Font& font, unsigned ch, ScriptCharacterInfo& out, int size, int style);
// Font.ascent and Font.lineHeight, truncated.
int Font_GetAscent(const Font& font);
int Font_GetLineHeight(const Font& font);

// The script's TextGenerator.Populate arguments, in the script's order.
struct PopulateSettings
{
    std::string text;
    Font* font = nullptr;
    ColorRGBAf color = ColorRGBAf(1, 1, 1, 1);
    int fontSize = 0;
    float scaleFactor = 1.0f;
    float lineSpacing = 1.0f;
    int fontStyle = 0;
    bool richText = true;
    bool bestFit = false;
    int minSize = 10, maxSize = 40;
    int verticalOverflow = 0, horizontalOverflow = 0;
    bool boundsFromText = false;
    int anchor = 0;
    float extentsX = 0, extentsY = 0, pivotX = 0, pivotY = 0;
    bool continuePastHeight = false, alignByGeometry = false;
};
// INTERNAL_CALL_Populate_Internal_cpp: the valid flag, or the null-reference fault.
bool TextGenerator_Populate(ScriptingTextGenerator* generator, const PopulateSettings& settings, ScriptCallFault& fault);

// A script List<T> as the bindings find it by field name: its backing array, the array's
// length, the list's size and version. `replaceArray` gives a new backing array of a length.
template<class T>
struct ScriptListView
{
    bool isNull = false;
    T* array = nullptr;
    int arrayLength = 0;
    int* size = nullptr;
    int* version = nullptr;
    T* (*replaceArray)(void* context, int length) = nullptr;
    void* context = nullptr;
};

// GetVerticesInternal and its siblings: the list takes a copy of the native array (its backing
// array replaced when shorter), its size set and its version incremented.
template<class T>
ScriptCallFault FillScriptList(const dynamic_array<T>& native, ScriptListView<T>& list)
{
    if (list.isNull)
        return ScriptCallFault::kNullResultsList;
    const int count = (int)native.size();
    if (list.arrayLength < count)
    {
        list.array = list.replaceArray(list.context, count);
        list.arrayLength = count;
    }
    for (int i = 0; i < count; ++i)
        list.array[i] = native[(size_t)i];
    *list.size = count;
    *list.version += 1;
    return ScriptCallFault::kNone;
}
}
