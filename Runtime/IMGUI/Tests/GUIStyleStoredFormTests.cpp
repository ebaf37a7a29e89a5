#include <gtest/gtest.h>

#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleStoredForm.h"

namespace
{
// Every stored field reaches the stored form and comes back; the clip offset, which text fields
// scroll with, is never stored.
TEST(GUIStyleStoredFormTest, EveryStoredFieldGoesThereAndBack)
{
    GUIStyle style;
    style.m_Name = "Box";
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        style.GetState(i).m_Background = PPtr<Texture2D>(100 + i);
        style.GetState(i).m_TextColor = ColorRGBAf(0.1f * (float)i, 0.5f, 0.25f, 1);
    }
    for (int i = 0; i < GUIStyle::kOffsetCount; ++i)
        style.GetOffset(i) = RectOffset{i, i + 1, i + 2, i + 3};
    style.m_Font = PPtr<TextRenderingPrivate::Font>(200);
    style.m_Alignment = 4;
    style.m_WordWrap = true;
    style.m_RichText = false;
    style.m_TextClipping = 1;
    style.m_ImagePosition = 2;
    style.m_ContentOffset = Vector2f(3, -4);
    style.m_ClipOffset = Vector2f(9, 9);
    style.m_FixedWidth = 40;
    style.m_FixedHeight = 18;
    style.m_FontSize = 14;
    style.m_FontStyle = 2;
    style.m_StretchWidth = false;
    style.m_StretchHeight = true;

    script_serialization::GUIStyleValue value;
    IMGUI::GUIStyleToStoredValue(style, value);
    EXPECT_EQ("Box", value.name);
    EXPECT_EQ(107, value.states[7].background.instanceID);
    EXPECT_EQ(200, value.font.instanceID);
    EXPECT_EQ(5, value.offsets[2].bottom);

    GUIStyle copy;
    IMGUI::StoredValueToGUIStyle(value, copy);
    EXPECT_EQ(style.m_Name, copy.m_Name);
    for (int i = 0; i < GUIStyle::kStateCount; ++i)
    {
        EXPECT_EQ(style.GetState(i).m_Background.GetInstanceID(), copy.GetState(i).m_Background.GetInstanceID()) << i;
        EXPECT_FLOAT_EQ(style.GetState(i).m_TextColor.r, copy.GetState(i).m_TextColor.r) << i;
    }
    for (int i = 0; i < GUIStyle::kOffsetCount; ++i)
    {
        EXPECT_EQ(style.GetOffset(i).left, copy.GetOffset(i).left) << i;
        EXPECT_EQ(style.GetOffset(i).bottom, copy.GetOffset(i).bottom) << i;
    }
    EXPECT_EQ(200, copy.m_Font.GetInstanceID());
    EXPECT_EQ(4, copy.m_Alignment);
    EXPECT_TRUE(copy.m_WordWrap);
    EXPECT_FALSE(copy.m_RichText);
    EXPECT_EQ(1, copy.m_TextClipping);
    EXPECT_EQ(2, copy.m_ImagePosition);
    EXPECT_FLOAT_EQ(-4, copy.m_ContentOffset.y);
    EXPECT_FLOAT_EQ(0, copy.m_ClipOffset.x) << "not stored";
    EXPECT_FLOAT_EQ(40, copy.m_FixedWidth);
    EXPECT_FLOAT_EQ(18, copy.m_FixedHeight);
    EXPECT_EQ(14, copy.m_FontSize);
    EXPECT_EQ(2, copy.m_FontStyle);
    EXPECT_FALSE(copy.m_StretchWidth);
    EXPECT_TRUE(copy.m_StretchHeight);
}

// A default style and a default stored form agree, so a partly stored style keeps the defaults.
// A stored form replaces the whole style, as assigning a style read from it would: the clip
// offset a text field scrolled goes back to its default too.
TEST(GUIStyleStoredFormTest, TheDefaultsAgree)
{
    script_serialization::GUIStyleValue stored;
    GUIStyle style;
    style.m_RichText = false;
    style.m_StretchWidth = false;
    style.m_ClipOffset = Vector2f(9, -7);
    IMGUI::StoredValueToGUIStyle(stored, style);
    const GUIStyle fresh;
    EXPECT_FLOAT_EQ(fresh.m_ClipOffset.x, style.m_ClipOffset.x);
    EXPECT_FLOAT_EQ(fresh.m_ClipOffset.y, style.m_ClipOffset.y);
    EXPECT_EQ(fresh.m_RichText, style.m_RichText);
    EXPECT_EQ(fresh.m_StretchWidth, style.m_StretchWidth);
    EXPECT_EQ(fresh.m_StretchHeight, style.m_StretchHeight);
    EXPECT_FLOAT_EQ(fresh.m_Normal.m_TextColor.a, style.m_Normal.m_TextColor.a);
    EXPECT_EQ(0, style.m_Font.GetInstanceID());
}
}
