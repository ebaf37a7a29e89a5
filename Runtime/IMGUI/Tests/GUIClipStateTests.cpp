/*
 * Drives a GUIClipState with hand-made events and checks the rectangles, offsets, mouse values,
 * projections and log messages that come out. The fixture makes a recording device current before
 * it creates the screen manager, since repaint results are read back from that device. Most tests
 * open with BeginWithGroup, which leaves two entries on the stack, the base and one group. Each
 * further Push adds a child whose clipped rectangle, scroll offset and local mouse position are
 * then compared with numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/IMGUI/GUIClipRect.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/IMGUI/GUIEventType.h"
#include "Runtime/Input/InputEvent.h"
#include "Runtime/Logging/ScopedLogCapture.h"

namespace
{
// Counted in the captured log, so the text has to match what the clip state logs, the closing
// parenthesis included.
const char* const kPushedMore = "GUI Error: You are pushing more GUIClips than you are popping. Make sure they are balanced)";
const char* const kPoppedMore = "GUI Error: You are popping more GUIClips than you are pushing. Make sure they are balanced)";

class GUIClipStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current device is a global pointer. The old one is kept so that TearDown can put it
        // back before m_Device dies with the fixture.
        m_Previous = GetUncheckedGfxDevice();
        SetGfxDevice(&m_Device);
        InitScreenManager();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the screen manager goes while the test's device is
        // still current.
        ReleaseScreenManager();
        SetGfxDevice(m_Previous);
    }

    // The base entry, then a group at (0, 0, 100, 100) without scroll offset.
    void BeginWithGroup(int type)
    {
        // The type is set before BeginOnGUI because the clip state acts by it: a repaint sets
        // projections, and ignored or used events skip the balance check.
        m_Event.type = type;
        m_Clip.BeginOnGUI(m_Event);
        // At the origin and without scroll, the group's local coordinates equal absolute ones, so
        // a child's rectangle can be read directly as screen points.
        m_Clip.Push(m_Event, RectT<float>(0, 0, 100, 100), Vector2f(0, 0), Vector2f(0, 0), false);
    }

    // Where the device's projection puts a local point, in pixels from the top-left corner.
    Vector2f PixelOf(const Vector2f& local) const
    {
        // Only the projection is applied, so the scroll offset and the pixels per point must both
        // be contained in it for the repaint test to pass.
        const Vector4f p = m_Device.GetProjectionMatrix().MultiplyVector4(Vector4f(local.x, local.y, 0, 1));
        const float W = (float)GetScreenManager().GetWidth(), H = (float)GetScreenManager().GetHeight();
        // Normalised coordinates run from -1 to 1 with y upwards, pixels from the top-left corner
        // downwards. With a width of 1024, x = 0 gives 512; with a height of 768, y = 1 gives 0
        // and y = -1 gives 768.
        return Vector2f((p.x / p.w + 1) / 2 * W, (1 - p.y / p.w) / 2 * H);
    }

    RecordingGfxDevice m_Device;
    GfxDevice* m_Previous = nullptr;
    GUIClipState m_Clip;
    InputEvent m_Event;
};

// Compares field by field with gtest's float tolerance; the checks are not fatal, so one failure
// still shows the remaining fields.
void ExpectRect(const RectT<float>& expected, const RectT<float>& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.width, actual.width);
    EXPECT_FLOAT_EQ(expected.height, actual.height);
}

TEST_F(GUIClipStateTest, AChildCutOnTheLeftKeepsItsContentWhereItWasUnderEveryScale)
{
    BeginWithGroup(IMGUI::kMouseDown);
    // The child spans x from -20 to 30 and its parent starts at 0, so 30 units stay. The 20 lost
    // on the left become a scroll offset of -20, which keeps the content from sliding right with
    // the cut edge.
    m_Clip.Push(m_Event, RectT<float>(-20, 0, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
    ExpectRect(RectT<float>(0, 0, 30, 50), m_Clip.GetTopMostPhysicalRect());
    EXPECT_FLOAT_EQ(-20, m_Clip.GetTop().scrollOffset.x);
    EXPECT_FLOAT_EQ(0, m_Clip.GetTop().scrollOffset.y);
    ExpectRect(RectT<float>(-20, 0, 50, 50), m_Clip.GetTopRect());
    // The same visible area in the child's own coordinates: physical x 0 minus the offset -20
    // gives 20.
    ExpectRect(RectT<float>(20, 0, 30, 50), m_Clip.GetVisibleRect()); // its left 20 units are cut off

    struct Case
    {
        float scale;
        Vector2f local;
        Vector2f absolute;
        Vector2f clipped; // Clip of `absolute`
    };
    // At scale 1 the two calls undo each other; at scale 2 they do not. Local (25, 10) doubles to
    // (50, 20) and the offset makes it (30, 20); Clip halves that to (15, 10) and subtracts -20,
    // giving (35, 10).
    const Case cases[] = {
        {1, Vector2f(0, 0), Vector2f(-20, 0), Vector2f(0, 0)},
        {1, Vector2f(25, 10), Vector2f(5, 10), Vector2f(25, 10)},
        // Unclip doubles before the offsets are added, Clip halves before they are subtracted.
        {2, Vector2f(0, 0), Vector2f(-20, 0), Vector2f(10, 0)},
        {2, Vector2f(25, 10), Vector2f(30, 20), Vector2f(35, 10)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " point " << c.local.x << ", " << c.local.y);
        Matrix4x4f matrix;
        matrix.SetScale(Vector3f(c.scale, c.scale, 1));
        // Replaces the matrix of the row before instead of multiplying with it: the second row of
        // scale 2 still expects a factor of 2, not 4.
        m_Clip.SetMatrix(m_Event, matrix);
        const Vector2f absolute = m_Clip.Unclip(c.local);
        EXPECT_FLOAT_EQ(c.absolute.x, absolute.x);
        EXPECT_FLOAT_EQ(c.absolute.y, absolute.y);
        const Vector2f back = m_Clip.Clip(absolute);
        EXPECT_FLOAT_EQ(c.clipped.x, back.x);
        EXPECT_FLOAT_EQ(c.clipped.y, back.y);
    }
}

TEST_F(GUIClipStateTest, ARepaintPutsLocalPointsOnTheirPixelsAndClipsToTheVisibleRect)
{
    for (float pixelsPerPoint : {1.0f, 2.0f})
    {
        SCOPED_TRACE(testing::Message() << pixelsPerPoint << " pixels per point");
        m_Clip.SetPixelsPerPoint(pixelsPerPoint);
        // Drops the calls of the earlier pass, so the count of three projections belongs to this
        // pass alone.
        m_Device.ClearCalls();
        BeginWithGroup(IMGUI::kRepaint);
        m_Clip.Push(m_Event, RectT<float>(-20, 0, 50, 50), Vector2f(0, 0), Vector2f(0, 0), false);
        EXPECT_EQ(3u, m_Device.CountCalls("SetProjectionMatrix")) << "base, group and child";
        // Finds the call by its distance from the end of the recording, so a device call added at
        // the end of Push or moved there shifts this index.
        EXPECT_EQ("0 0 1024 768", m_Device.GetCalls()[m_Device.GetCalls().size() - 3].args) << "the whole screen";
        for (const Vector2f& local : {Vector2f(20, 0), Vector2f(45, 30)})
        {
            // Local x 20 is the first visible column and lands on pixel 0. Local (45, 30) lands on
            // (25, 30) at one pixel per point and on (50, 60) at two.
            const Vector2f pixel = PixelOf(local);
            EXPECT_NEAR((local.x - 20) * pixelsPerPoint, pixel.x, 0.001f);
            EXPECT_NEAR(local.y * pixelsPerPoint, pixel.y, 0.001f);
        }
        // The clip rectangle is in the child's local points, so it is the same for both densities.
        ExpectRect(RectT<float>(20, 0, 30, 50), IMGUI::GetGUIClipRect());
        // The two pops take off the child and the group; the base entry is left for EndOnGUI. The
        // next density reuses the same clip state.
        m_Clip.Pop(m_Event);
        m_Clip.Pop(m_Event);
        m_Clip.EndOnGUI(m_Event);
    }
}

TEST_F(GUIClipStateTest, AClipRectOfNoAreaHidesEverythingInsteadOfMakingNaN)
{
    struct Case
    {
        RectT<float> rect;
        bool visible; // whether the rectangle's centre lands inside the clip texture's opaque texels
    };
    const Case cases[] = {
        {RectT<float>(10, 20, 40, 80), true},
        {RectT<float>(0, 0, 0, 50), false},
        {RectT<float>(0, 0, 50, 0), false},
        {RectT<float>(10, 5, -3, 20), false},
        {RectT<float>(0, 0, 0, 0), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rect.x << ", " << c.rect.y << ", " << c.rect.width << ", " << c.rect.height);
        // Stores the matrix among the current device's built-in parameters, where the next line
        // reads it back. A width or height of zero must not reach a plain division, hence the
        // finite check of all 16 elements.
        IMGUI::SetGUIClipRect(c.rect);
        const Matrix4x4f& m = m_Device.GetBuiltinParamValues().GetMatrixParam(kShaderMatGUIClipTextureMatrix);
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(std::isfinite(m[i])) << "element " << i;
        for (const Vector2f& point : {Vector2f(c.rect.x, c.rect.y), Vector2f(c.rect.x + c.rect.width / 2, c.rect.y + c.rect.height / 2), Vector2f(300, -40)})
        {
            const Vector4f uv = m.MultiplyVector4(Vector4f(point.x, point.y, 0, 1));
            // The clip texture is 16 texels wide with a transparent border one texel thick, so its
            // opaque part runs from 1/16 to 15/16 in each direction.
            const bool inside = uv.x >= 1.0f / 16 && uv.x <= 15.0f / 16 && uv.y >= 1.0f / 16 && uv.y <= 15.0f / 16;
            if (!c.visible)
                EXPECT_FALSE(inside) << "point " << point.x << ", " << point.y;
        }
        if (c.visible)
        {
            // The visible row is checked by its corners: (10, 20) must map to 1/16 = 0.0625 and
            // (10 + 40, 20 + 80) to 15/16 = 0.9375, the edges of the opaque texels.
            const Vector4f corner = m.MultiplyVector4(Vector4f(10, 20, 0, 1));
            const Vector4f far = m.MultiplyVector4(Vector4f(50, 100, 0, 1));
            EXPECT_FLOAT_EQ(0.0625f, corner.x);
            EXPECT_FLOAT_EQ(0.0625f, corner.y);
            EXPECT_FLOAT_EQ(0.9375f, far.x);
            EXPECT_FLOAT_EQ(0.9375f, far.y);
        }
    }
}

TEST_F(GUIClipStateTest, UnbalancedPushesAndPopsAreReportedWithTheirMessagesAndRepaired)
{
    ScopedLogCapture log;
    BeginWithGroup(IMGUI::kMouseDown);
    // The group is still on the stack here, one entry more than the base.
    m_Clip.EndOnGUI(m_Event);
    EXPECT_EQ(1, log.Count(kPushedMore));

    m_Clip.BeginOnGUI(m_Event);
    EXPECT_EQ(1, m_Clip.GetCount()) << "the next OnGUI starts from the base entry";
    m_Clip.Pop(m_Event);
    EXPECT_EQ(1, log.Count("Invalid GUIClip stack popping"));
    EXPECT_EQ(1, m_Clip.GetCount()) << "the base entry is never popped";

    // Leaves the stack without even the base entry, so the following Push is refused and the count
    // stays 0. EndOnGUI then misses its base entry and reports too many pops.
    m_Clip.EndThroughException();
    m_Clip.Push(m_Event, RectT<float>(0, 0, 10, 10), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_EQ(1, log.Count("GUIClip pushing empty stack not allowed."));
    EXPECT_EQ(0, m_Clip.GetCount());
    m_Clip.EndOnGUI(m_Event);
    EXPECT_EQ(1, log.Count(kPoppedMore));

    log.Clear();
    for (int type : {IMGUI::kIgnore, IMGUI::kUsed})
    {
        // The group is left pushed on purpose; with another event type this would be reported.
        BeginWithGroup(type);
        m_Clip.EndOnGUI(m_Event);
    }
    // Both balance messages contain this word, so one count covers pushes and pops.
    EXPECT_EQ(0, log.Count("GUIClips")) << "ignored and used events are not checked";
}

TEST_F(GUIClipStateTest, MouseValuesTurnLocalAndComeBackAtTheEnd)
{
    m_Event.mousePosition = Vector2f(15, 30);
    m_Event.delta = Vector2f(5, 0);
    BeginWithGroup(IMGUI::kMouseDrag);
    m_Clip.Push(m_Event, RectT<float>(10, 20, 30, 30), Vector2f(0, 0), Vector2f(0, 0), false);
    // The mouse at (15, 30) less the group's origin (10, 20) gives (5, 10). The delta is a
    // difference of two positions, so moving the origin leaves it at 5.
    EXPECT_FLOAT_EQ(5, m_Event.mousePosition.x);
    EXPECT_FLOAT_EQ(10, m_Event.mousePosition.y);
    EXPECT_FLOAT_EQ(5, m_Event.delta.x);
    EXPECT_TRUE(m_Clip.IsEnabled());
    // Here the local mouse x becomes 5 - 20 = -15, left of the group.
    m_Clip.Push(m_Event, RectT<float>(20, 0, 5, 5), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_FALSE(m_Clip.IsEnabled()) << "the mouse lies outside the inner group";
    m_Clip.Pop(m_Event);
    m_Clip.Pop(m_Event);
    m_Clip.Pop(m_Event);
    m_Clip.EndOnGUI(m_Event);
    EXPECT_FLOAT_EQ(15, m_Event.mousePosition.x);
    EXPECT_FLOAT_EQ(30, m_Event.mousePosition.y);
    EXPECT_FLOAT_EQ(5, m_Event.delta.x);

    m_Event.delta = Vector2f(0, 3);
    BeginWithGroup(IMGUI::kScrollWheel);
    m_Clip.Push(m_Event, RectT<float>(10, 20, 30, 30), Vector2f(0, 0), Vector2f(0, 0), false);
    m_Clip.Pop(m_Event);
    EXPECT_FLOAT_EQ(3, m_Event.delta.y) << "a scroll wheel's delta survives every push and pop";
}

TEST_F(GUIClipStateTest, AChildOutsideItsParentHasNoAreaAndAZeroScaleMatrixIsRefused)
{
    BeginWithGroup(IMGUI::kMouseDown);
    // Beyond the parent's right edge at 100 the child keeps its x of 150 and its height, and only
    // the width falls to 0.
    m_Clip.Push(m_Event, RectT<float>(150, 10, 20, 20), Vector2f(0, 0), Vector2f(0, 0), false);
    ExpectRect(RectT<float>(150, 10, 0, 20), m_Clip.GetTopMostPhysicalRect());
    m_Clip.Pop(m_Event);
    // This child ends at y -30, above the parent. Its top moves to 0 and its height stops at 0
    // instead of turning negative.
    m_Clip.Push(m_Event, RectT<float>(10, -50, 20, 20), Vector2f(0, 0), Vector2f(0, 0), false);
    EXPECT_FLOAT_EQ(0, m_Clip.GetTopMostPhysicalRect().y) << "at the parent's top edge";
    EXPECT_FLOAT_EQ(0, m_Clip.GetTopMostPhysicalRect().height);

    ScopedLogCapture log;
    Matrix4x4f flat;
    flat.SetScale(Vector3f(2, 2, 0));
    m_Clip.SetMatrix(m_Event, flat);
    EXPECT_EQ(1, log.Count("Ignoring invalid matrix assinged to GUI.matrix - the matrix needs to be invertible. Did you scale by 0 on Z-axis?"));
    // The refused matrix would have put 2 here; the identity set before stays in force.
    EXPECT_FLOAT_EQ(1, m_Clip.GetMatrix().Get(0, 0));
}
}
