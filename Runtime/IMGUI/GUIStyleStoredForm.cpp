/*
 * Copies a GUIStyle to and from the value the scripting layer serializes, field by field. Load and
 * Store wrap the two copies behind untyped pointers, and the constructor of a static object
 * registers them as a pair of converters. The copies mirror each other: a stored field added to
 * one must be added to the other, or it is lost on the way through.
 */
#include "Runtime/IMGUI/GUIStyleStoredForm.h"

#include "Runtime/IMGUI/GUIStyle.h"

using script_serialization::GUIStyleValue;

namespace IMGUI
{
void GUIStyleToStoredValue(const GUIStyle& style, GUIStyleValue& value)
{
    value.name = style.m_Name;
    // GetState counts on from m_Normal, so the style's members, StateIndex and the stored array
    // must keep one order.
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        // The reference crosses as a bare instance id, so the texture itself is not needed to
        // store it.
        value.states[i].background.instanceID = style.GetState(i).m_Background.GetInstanceID();
        value.states[i].textColor = style.GetState(i).m_TextColor;
    }
    for (int i = 0; i < GUIStyle::kOffsetCount; ++i)
    {
        const RectOffset& offset = style.GetOffset(i);
        // Filled by position as left, right, top, bottom, and read back in the same order by
        // StoredValueToGUIStyle.
        value.offsets[i] = script_serialization::RectOffsetValue{offset.left, offset.right, offset.top, offset.bottom};
    }
    value.font.instanceID = style.m_Font.GetInstanceID();
    value.fontSize = style.m_FontSize;
    value.fontStyle = style.m_FontStyle;
    value.alignment = style.m_Alignment;
    value.wordWrap = style.m_WordWrap;
    value.richText = style.m_RichText;
    value.textClipping = style.m_TextClipping;
    value.imagePosition = style.m_ImagePosition;
    value.contentOffset = style.m_ContentOffset;
    value.fixedWidth = style.m_FixedWidth;
    value.fixedHeight = style.m_FixedHeight;
    value.stretchWidth = style.m_StretchWidth;
    value.stretchHeight = style.m_StretchHeight;
}

void StoredValueToGUIStyle(const GUIStyleValue& value, GUIStyle& style)
{
    style.m_Name = value.name;
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        style.GetState(i).m_Background = PPtr<Texture2D>(value.states[i].background.instanceID);
        style.GetState(i).m_TextColor = value.states[i].textColor;
    }
    for (int i = 0; i < GUIStyle::kOffsetCount; ++i)
    {
        const script_serialization::RectOffsetValue& offset = value.offsets[i];
        style.GetOffset(i) = RectOffset{offset.left, offset.right, offset.top, offset.bottom};
    }
    style.m_Font = PPtr<TextRenderingPrivate::Font>(value.font.instanceID);
    style.m_FontSize = value.fontSize;
    style.m_FontStyle = value.fontStyle;
    style.m_Alignment = value.alignment;
    style.m_WordWrap = value.wordWrap;
    style.m_RichText = value.richText;
    style.m_TextClipping = value.textClipping;
    style.m_ImagePosition = value.imagePosition;
    style.m_ContentOffset = value.contentOffset;
    style.m_FixedWidth = value.fixedWidth;
    style.m_FixedHeight = value.fixedHeight;
    style.m_StretchWidth = value.stretchWidth;
    style.m_StretchHeight = value.stretchHeight;
    // Never stored: the style is replaced as a whole, so the scroll of its last text field goes.
    style.m_ClipOffset = Vector2f(0, 0);
}

namespace
{
// native must point at a GUIStyle itself, since a cast from void* checks and adjusts nothing.
void Load(const void* native, GUIStyleValue& value)
{
    GUIStyleToStoredValue(*static_cast<const GUIStyle*>(native), value);
}

void Store(const GUIStyleValue& value, void* native)
{
    StoredValueToGUIStyle(value, *static_cast<GUIStyle*>(native));
}

// Has static lifetime because registration passes on its address. It is defined before
// sConverterRegistration, so it is initialised by the time that constructor runs.
const script_serialization::GUIStyleValueConverters kConverters = {&Load, &Store};

struct ConverterRegistration
{
    ConverterRegistration() { script_serialization::SetGUIStyleValueConverters(&kConverters); }
} sConverterRegistration;
}
}
