// Display's queries go to the display manager behind the screen seam, by the display's handle;
// a handle the manager does not know answers for the one screen.

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Player/PlayerScreen.h"
#include "bindings/DisplayBindings.h"
#include "bindings/TextureBindings.h"

namespace
{
// Checks that the Display bindings reach the display named by their handle and no other. The
// fixture installs a fake screen as the player's screen, each test fills its map of displays, and
// the bindings are then called directly with a handle. Queries are judged by the values they write
// out. Resolution requests are judged by what the fake recorded against each display. A handle
// absent from the map makes the fake refuse, so the binding has to answer from the main screen.
struct FakeDisplay
{
    int systemWidth;
    int systemHeight;
    RenderSurfaceBase* color;
    RenderSurfaceBase* depth;
    // Stays at -1, -1 when a display is built from four values, so a display that was never asked
    // for a resolution can be told from one that was.
    std::pair<int, int> requested{-1, -1};
};

// Two screens of different sizes, each with its own surfaces, over a 320 x 200 main screen.
class TwoDisplayScreen : public PlayerScreen
{
public:
    std::map<void*, FakeDisplay> displays;

    int GetScreenWidth() override { return 320; }
    int GetScreenHeight() override { return 200; }
    // An unknown handle returns false and leaves width and height unwritten, so the fallback size
    // has to come from the caller.
    bool GetDisplaySystemResolution(void* display, int& width, int& height) override
    {
        auto found = displays.find(display);
        if (found == displays.end())
            return false;
        width = found->second.systemWidth;
        height = found->second.systemHeight;
        return true;
    }
    bool GetDisplayRenderingBuffers(void* display, RenderSurfaceBase*& color, RenderSurfaceBase*& depth) override
    {
        auto found = displays.find(display);
        if (found == displays.end())
            return false;
        color = found->second.color;
        depth = found->second.depth;
        return true;
    }
    void SetDisplayRenderingResolution(void* display, int width, int height) override
    {
        auto found = displays.find(display);
        if (found != displays.end())
            found->second.requested = {width, height};
    }
};

class DisplayBodies : public ::testing::Test
{
protected:
    // The screen is installed by address, so TearDown takes it out again before m_Screen is
    // destroyed with the fixture.
    void SetUp() override { SetPlayerScreen(&m_Screen); }
    void TearDown() override { SetPlayerScreen(nullptr); }

    TwoDisplayScreen m_Screen;
    // Only the addresses of these bytes matter: they give four distinct surface pointers to
    // compare, with no real surface behind them.
    char m_Surfaces[4] = {};
    void* const m_Main = reinterpret_cast<void*>(0x1000);
    void* const m_External = reinterpret_cast<void*>(0x1001);

    RenderSurfaceBase* Surface(int i) { return reinterpret_cast<RenderSurfaceBase*>(&m_Surfaces[i]); }
};

TEST_F(DisplayBodies, EachHandleAnswersWithItsOwnDisplay)
{
    m_Screen.displays[m_Main] = {1024, 768, Surface(0), Surface(1)};
    m_Screen.displays[m_External] = {1920, 1080, Surface(2), Surface(3)};
    const struct
    {
        const char* name;
        void* handle;
        int width, height;
        RenderSurfaceBase* color;
        RenderSurfaceBase* depth;
    } cases[] = {
        {"main", m_Main, 1024, 768, Surface(0), Surface(1)},
        {"external", m_External, 1920, 1080, Surface(2), Surface(3)},
        // The placeholder made before the first list: the one screen, no device, no surfaces.
        {"placeholder", nullptr, 320, 200, nullptr, nullptr},
    };
    for (const auto& c : cases)
    {
        int width = 0, height = 0;
        Display_CUSTOM_GetSystemExtImpl(c.handle, &width, &height);
        EXPECT_EQ(c.width, width) << c.name;
        EXPECT_EQ(c.height, height) << c.name;
        // Both ids start at 7, so the later checks for 0 pass only if the binding wrote the field.
        ScriptingRenderBuffer color{7, nullptr}, depth{7, nullptr};
        Display_CUSTOM_GetRenderingBuffersImpl(c.handle, &color, &depth);
        EXPECT_EQ(c.color, color.m_BufferPtr) << c.name;
        EXPECT_EQ(c.depth, depth.m_BufferPtr) << c.name;
        EXPECT_EQ(0, color.m_RenderTextureInstanceID) << c.name;
        EXPECT_EQ(0, depth.m_RenderTextureInstanceID) << c.name;
    }
}

TEST_F(DisplayBodies, RenderingResolutionGoesToTheDisplayOfTheHandle)
{
    m_Screen.displays[m_Main] = {1024, 768, Surface(0), Surface(1)};
    m_Screen.displays[m_External] = {1920, 1080, Surface(2), Surface(3)};
    // The external display is set first while the main one is still at -1, -1, which shows that a
    // request does not spill over to the other display.
    Display_CUSTOM_SetRenderingResolutionImpl(m_External, 960, 540);
    EXPECT_EQ(std::make_pair(960, 540), m_Screen.displays[m_External].requested);
    EXPECT_EQ(std::make_pair(-1, -1), m_Screen.displays[m_Main].requested);
    Display_CUSTOM_SetRenderingResolutionImpl(m_Main, 512, 384);
    EXPECT_EQ(std::make_pair(512, 384), m_Screen.displays[m_Main].requested);
}
}
