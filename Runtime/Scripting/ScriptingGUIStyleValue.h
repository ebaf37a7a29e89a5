#pragma once

#include <cstdint>
#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Scripting/ScriptingHandles.h"
#include "Runtime/Scripting/ScriptingSerializedValueTypes.h"
#include "Runtime/Serialize/PPtrTransfer.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/SerializeTraitsMath.h"

// The stored form of the immediate-mode GUI's style as a script field (a skin's styles, a
// behaviour's own). The native style belongs to the GUI module above this layer: the module
// installs the copies between its native style and this record (SetGUIStyleValueConverters);
// without them a style field stores a default style and reads into nothing. Main thread, and
// the loading thread while a file is read (the record is a plain value either way).

namespace script_serialization
{
// A reference stored as the PPtr of a class this layer does not see; only its type name differs.
template<class Tag>
struct TypedReferenceValue
{
    int32_t instanceID = 0;

    static const char* GetTypeString() { return Tag::kTypeString; }
    static constexpr bool kMightContainPPtr = true;
    static constexpr size_t kMinimumStreamedByteSize = 12;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        PPtr<Object> reference(instanceID);
        reference.Transfer(transfer);
        instanceID = reference.GetInstanceID();
    }
};
struct Texture2DReferenceTag
{
    static constexpr const char* kTypeString = "PPtr<Texture2D>";
};
struct FontReferenceTag
{
    static constexpr const char* kTypeString = "PPtr<Font>";
};

struct GUIStyleStateValue
{
    TypedReferenceValue<Texture2DReferenceTag> background;
    ColorRGBAf textColor{0, 0, 0, 1};

    static const char* GetTypeString() { return "GUIStyleState"; }
    static constexpr bool kMightContainPPtr = true;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(background, "m_Background");
        transfer.Transfer(textColor, "m_TextColor");
    }
};

struct GUIStyleValue
{
    static constexpr int kStateCount = 8;  // normal, hover, active, focused and their on-forms
    static constexpr int kOffsetCount = 4; // border, margin, padding, overflow

    std::string name;
    GUIStyleStateValue states[kStateCount];
    RectOffsetValue offsets[kOffsetCount];
    TypedReferenceValue<FontReferenceTag> font;
    int32_t fontSize = 0;
    int32_t fontStyle = 0;
    int32_t alignment = 0;
    bool wordWrap = false;
    bool richText = true;
    int32_t textClipping = 0;
    int32_t imagePosition = 0;
    Vector2f contentOffset{0, 0};
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;
    bool stretchWidth = true;
    bool stretchHeight = false;

    static const char* GetTypeString() { return "GUIStyle"; }
    static constexpr bool kMightContainPPtr = true;
    static constexpr bool kHasAfterRead = true;
    // The name's length, eight states, four offsets, the font and the numbers.
    static constexpr size_t kMinimumStreamedByteSize = 4 + kStateCount * 28 + kOffsetCount * 16 + 12 + 12 + 4 + 8 + 8 + 8 + 4;

    // Through the GUI module's converters; nothing without them.
    void Load(const void* native);
    void Store(void* native) const;
    // Lets the script style refresh what it keeps beside its native value (its font and state
    // wrappers): "InternalOnAfterDeserialize" of the GUI's style class, when both exist.
    static void AfterRead(ScriptingObject* style);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kStateNames[kStateCount] = {"m_Normal", "m_Hover", "m_Active", "m_Focused",
                                                             "m_OnNormal", "m_OnHover", "m_OnActive", "m_OnFocused"};
        static const char* const kOffsetNames[kOffsetCount] = {"m_Border", "m_Margin", "m_Padding", "m_Overflow"};
        transfer.Transfer(name, "m_Name");
        for (int i = 0; i < kStateCount; ++i)
            transfer.Transfer(states[i], kStateNames[i]);
        for (int i = 0; i < kOffsetCount; ++i)
            transfer.Transfer(offsets[i], kOffsetNames[i]);
        transfer.Transfer(font, "m_Font");
        transfer.Transfer(fontSize, "m_FontSize");
        transfer.Transfer(fontStyle, "m_FontStyle");
        transfer.Transfer(alignment, "m_Alignment");
        transfer.Transfer(wordWrap, "m_WordWrap");
        transfer.Transfer(richText, "m_RichText");
        transfer.Align();
        transfer.Transfer(textClipping, "m_TextClipping");
        transfer.Transfer(imagePosition, "m_ImagePosition");
        transfer.Transfer(contentOffset, "m_ContentOffset", (TransferMetaFlags)0x200000);
        transfer.Transfer(fixedWidth, "m_FixedWidth");
        transfer.Transfer(fixedHeight, "m_FixedHeight");
        transfer.Transfer(stretchWidth, "m_StretchWidth");
        transfer.Transfer(stretchHeight, "m_StretchHeight");
        transfer.Align();
    }
};

// The GUI module's copies from its native style into the record and back; null clears them.
struct GUIStyleValueConverters
{
    void (*load)(const void* native, GUIStyleValue& value);
    void (*store)(const GUIStyleValue& value, void* native);
};
void SetGUIStyleValueConverters(const GUIStyleValueConverters* converters);
const GUIStyleValueConverters* GetGUIStyleValueConverters();
}
