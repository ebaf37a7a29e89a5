/*
 * Gives the style tests a working GUI environment that draws to a recording device and is taken
 * down after each test. SetUp installs the device, the GUI state, an observer and a font, then
 * leaves a repaint OnGUI open so that a test can draw at once. Begin and End switch to another
 * event, with a flag keeping the two paired. Textures and fonts made through the helpers belong to
 * the fixture, which destroys them once the OnGUI is closed and the default font is cleared.
 */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/GUIDrawing.h"
#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIStyleResources.h"
#include "Runtime/IMGUI/Tests/IMGUITestRuntime.h"
#include "Runtime/Interfaces/ITextRendering.h"
#include "Runtime/TextRendering/Font.h"
#include "Runtime/TextRendering/TextMeshGenerator.h"
#include "Runtime/TextRendering/TextRenderingModule.h"

namespace guistyletest
{
// Every texture and text block the GUI hands to the device, in order.
class DrawRecorder : public IMGUI::GUIDrawObserver
{
public:
    // Records are copied into two separate lists: the order is kept within each, but not between a
    // texture and a text.
    void OnTexture(const IMGUI::GUIDrawnTexture& drawn) override { textures.push_back(drawn); }
    void OnText(const IMGUI::GUIDrawnText& drawn) override { texts.push_back(drawn); }

    std::vector<IMGUI::GUIDrawnTexture> textures;
    std::vector<IMGUI::GUIDrawnText> texts;
};

// Compares field by field within GoogleTest's tolerance of 4 ULPs. A failure is reported at these
// lines and not at the caller's, so the message has to tell which rectangle it was.
inline void ExpectRect(const RectT<float>& expected, const RectT<float>& actual, const char* what = "")
{
    EXPECT_FLOAT_EQ(expected.x, actual.x) << what;
    EXPECT_FLOAT_EQ(expected.y, actual.y) << what;
    EXPECT_FLOAT_EQ(expected.width, actual.width) << what;
    EXPECT_FLOAT_EQ(expected.height, actual.height) << what;
}

// Display 0's GUI state inside one OnGUI of a repaint over the whole 1024 x 768 screen, the
// recording device, the draw recorder, text rendering and a static test font whose every
// character is 10 units wide on 16-unit lines. Textures and fonts are destroyed at the end.
class GUIStyleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IMGUITestRuntime();
        // Kept so that TearDown can put it back: m_Device is a member of the fixture and must not
        // stay current once that is gone.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        InitScreenManager();
        builtintex::GenerateBuiltinTextures();
        // Text rendering may be running already; the flag makes TearDown shut it down just when
        // this fixture started it.
        if (TextRendering::GetITextRendering() == nullptr)
        {
            TextRenderingPrivate::InitializeTextRenderingModule();
            m_OwnsTextRendering = true;
        }
        InitGUIState(0);
        IMGUI::SetGUIDrawObserver(&m_Drawn);
        m_Font = MakeFont(10.0f, 16.0f);
        IMGUI::SetDefaultGUIFont(m_Font);
        // The mouse starts off the screen, so nothing lies under it until a test moves it.
        Begin(IMGUI::kRepaint, Vector2f(-100, -100));
    }
    void TearDown() override
    {
        // Closes the OnGUI while its state still exists, and does nothing if the test has ended it
        // already.
        End();
        // The observer and the default font are global pointers to things this fixture owns, so
        // they are cleared before those go away.
        IMGUI::SetGUIDrawObserver(nullptr);
        IMGUI::SetDefaultGUIFont(nullptr);
        CleanupGUIState(0);
        CleanupGlobalGUIState();
        TextRenderingPrivate::TextMeshGenerator::Flush();
        if (m_OwnsTextRendering)
            TextRenderingPrivate::CleanupTextRenderingModule();
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        ReleaseScreenManager();
        SetGfxDevice(m_Previous);
    }

    GUIState& State() { return GetSpecificGUIState(0); }

    // Starts an OnGUI of the event type with the mouse at the position (ends the running one).
    void Begin(int type, const Vector2f& mouse)
    {
        End();
        InputEvent& event = *State().m_CurrentEvent;
        event.type = type;
        event.mousePosition = mouse;
        // The clip state begins before the GUI state and ends after it in End, so the two stay
        // nested.
        State().m_GUIClipState.BeginOnGUI(event);
        State().BeginOnGUI(m_ObjectState);
        m_InOnGUI = true;
    }
    void End()
    {
        if (!m_InOnGUI)
            return;
        State().EndOnGUI();
        State().m_GUIClipState.EndOnGUI(*State().m_CurrentEvent);
        m_InOnGUI = false;
    }

    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = CreateObjectFromCode<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0));
        // From here the fixture owns the texture. A test that destroys an object itself must also
        // take it out of m_Objects, or TearDown destroys it again.
        m_Objects.push_back(texture);
        return texture;
    }

    // A static font covering the printable ASCII characters, each `advance` wide.
    TextRenderingPrivate::Font* MakeFont(float advance, float lineSpacing)
    {
        using TextRenderingPrivate::Font;
        Font* font = CreateObjectFromCode<Font>();
        std::vector<Font::CharacterInfo> infos;
        // Codes 32 to 126, so a newline has no entry in the font.
        for (unsigned c = 32; c < 127; ++c)
        {
            Font::CharacterInfo info;
            info.index = c;
            info.advance = advance;
            info.vert = Rectf(0, 0, advance, lineSpacing);
            info.uv = Rectf(0, 0, 1, 1);
            infos.push_back(info);
        }
        font->SetCharacterInfos(infos);
        font->SetLineSpacing(lineSpacing);
        m_Objects.push_back(font);
        return font;
    }

    static GUIContent Content(const char* text, Texture* image = nullptr, const char* tooltip = "")
    {
        GUIContent content;
        content.m_Text = UTF16String(text);
        content.m_Tooltip = UTF16String(tooltip);
        content.m_Image = image;
        return content;
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    DrawRecorder m_Drawn;
    // Shared by every OnGUI that Begin opens, so what one event leaves in it is there for the
    // next.
    ObjectGUIState m_ObjectState;
    TextRenderingPrivate::Font* m_Font = nullptr;
    std::vector<Object*> m_Objects;
    bool m_OwnsTextRendering = false;
    bool m_InOnGUI = false;
};
}
