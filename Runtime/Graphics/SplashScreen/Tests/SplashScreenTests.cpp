// The engine's splash screen: its layout and fade by the numbers, and frames of it on llvmpipe
// with the start-up clock driven by hand, compared with reference images (tolerance 2).
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Camera/RenderLayers/GUITexture.h"
#include "Runtime/Camera/RenderLoops/Tests/GLESSceneTest.h"
#include "Runtime/Graphics/SplashScreen/SplashScreen.h"
#include "Runtime/Graphics/SplashScreen/SplashScreenLayout.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Input/TimeSinceStartup.h"
#include "Runtime/Player/PlayerSplashScreen.h"
#include "Runtime/Settings/PlayerSettings.h"

namespace
{
// The worked sizes of the layout, and the shorter sides on both sides of the switch to 512.
TEST(SplashScreenLayoutTest, LogoSizeAndPlacesFollowTheShorterSide)
{
    const struct
    {
        float width, height;
        int size, textWidth, textHeight;
        RectT<float> cube, text;
    } cases[] = {
        {2048, 1536, 512, 614, 130, RectT<float>(768, 1080, 512, -512), RectT<float>(717, 663, 614, -130)},
        {1334, 750, 256, 307, 65, RectT<float>(539, 531, 256, -256), RectT<float>(514, 322, 307, -65)},
        {1400, 1177, 256, 307, 65, RectT<float>(572, 744.5f, 256, -256), RectT<float>(547, 535.5f, 307, -65)},
        {1400, 1178, 512, 614, 130, RectT<float>(444, 901, 512, -512), RectT<float>(393, 484, 614, -130)},
        {1177, 2000, 256, 307, 65, RectT<float>(460.5f, 1156, 256, -256), RectT<float>(435.5f, 947, 307, -65)},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const SplashScreenLayout layout = ComputeSplashScreenLayout(c.width, c.height);
        EXPECT_EQ(c.size, layout.size);
        EXPECT_EQ(c.textWidth, layout.textWidth);
        EXPECT_EQ(c.textHeight, layout.textHeight);
        EXPECT_EQ(c.cube, layout.cube);
        EXPECT_EQ(c.text, layout.text);
    }
}

TEST(SplashScreenLayoutTest, OpaqueUntilTheFadeThenASmoothstepToNothing)
{
    const struct
    {
        float t, alpha;
    } cases[] = {{0.0f, 1.0f}, {3.8f, 1.0f}, {3.975f, 0.84375f}, {4.15f, 0.5f}, {4.5f, 0.0f}, {9.0f, 0.0f}, {-1.0f, 1.0f}};
    for (const auto& c : cases)
        EXPECT_NEAR(c.alpha, SplashScreenAlpha(c.t), 1e-5f) << "at " << c.t << " s";
}

double gClock = 0.0;
double HandClock()
{
    return gClock;
}

// The splash over a frame whose scene is cleared to a plain red, on a screen of the fixture's
// size, with the start-up clock on `gClock` and images of the tests' own: a 64 x 64 cube (an
// orange square with a dark top band, to tell up from down) and a 128 x 27 text (white with a
// gap in the middle).
class SplashScreenTest : public gles_scene_test::GLESSceneTest
{
protected:
    SplashScreenTest(int width, int height) : GLESSceneTest(width, height) {}

    void SetUp() override
    {
        GLESSceneTest::SetUp();
        if (HasFatalFailure())
            return;
        Shader* shader = m_ByName["Hidden/Internal-GUITexture"];
        ASSERT_NE(nullptr, shader);
        SetGUI2DMaterial(Derud::Material::CreateMaterial(*shader, 61));
        m_Settings = CreateObjectFromCode<PlayerSettings>();
        m_Settings->m_ShowDerudSplashScreen = true;
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, m_Settings);
        SetSplashScreenTextures(&MakeImage(64, 64, true), &MakeImage(128, 27, false));
        ResetSplashScreenStartTime();
        SetTimeSinceStartupSource(&HandClock);
    }
    void TearDown() override
    {
        SetTimeSinceStartupSource(nullptr);
        SetSplashScreenTextures(nullptr, nullptr);
        SetManagerPtrInContext(ManagerContext::kPlayerSettings, nullptr);
        SetGUI2DMaterial(nullptr);
        GLESSceneTest::TearDown();
    }

    static Texture2D& MakeImage(int width, int height, bool cube)
    {
        Texture2D& texture = *CreateObjectFromCode<Texture2D>();
        EXPECT_TRUE(texture.InitTexture(width, height, kTexFormatRGBA32, 0, 1, -1, 0));
        std::vector<ColorRGBA32> pixels((size_t)width * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                ColorRGBA32& p = pixels[(size_t)y * width + x];
                if (cube)
                    p = y >= height - 12 ? ColorRGBA32(120, 50, 10, 255) : ColorRGBA32(255, 120, 40, 255);
                else
                    p = x >= width * 2 / 5 && x < width * 3 / 5 ? ColorRGBA32(255, 255, 255, 0) : ColorRGBA32(255, 255, 255, 255);
            }
        texture.SetPixels32(0, pixels.data(), (int)pixels.size());
        texture.SetFilterMode(0);
        texture.Apply(false, false);
        return texture;
    }

    // The scene's frame, then the overlay's splash at `seconds` after start.
    golden::Image FrameAt(double seconds)
    {
        gClock = seconds;
        m_Device->BeginFrame();
        m_Device->Clear(kGfxClearAll, ColorRGBAf(0.7f, 0.2f, 0.2f, 1), 1.0f, 0);
        m_Device->EndFrame();
        DrawSplashOverlay();
        return Capture();
    }

    PlayerSettings* m_Settings = nullptr;
};

class SplashScreenGoldenTest : public SplashScreenTest
{
protected:
    SplashScreenGoldenTest() : SplashScreenTest(640, 480) {}
};

// Fully shown at the start and at 3.8 s; at 4.15 s the logo's alpha is 0.5, which the GUI
// texture shader doubles as it doubles the tint, so it still covers the background; at 4.3 s
// (alpha 0.198, drawn at 0.396) the background shows through; at 4.5 s it is gone and the
// scene's frame is left as drawn.
TEST_F(SplashScreenGoldenTest, ShownFadingAndGoneOnTheClock)
{
    const struct
    {
        double seconds;
        const char* golden;
    } cases[] = {{0.0, "splash-shown"}, {3.8, "splash-shown"}, {4.15, "splash-shown"}, {4.3, "splash-fading"}, {4.5, "splash-gone"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ("", Compare(FrameAt(c.seconds), DERUD_SPLASH_GOLDEN_DIR, c.golden));
    }
}

// With "m_ShowDerudSplashScreen" off nothing is drawn, but the splash counts as showing (what
// Application.isShowingSplashScreen answers) until 4.5 s after start.
TEST_F(SplashScreenGoldenTest, WithTheSettingOffNothingIsDrawnYetTheSplashShowsOnTheClock)
{
    m_Settings->m_ShowDerudSplashScreen = false;
    EXPECT_FALSE(GetShouldShowSplashScreen());
    EXPECT_EQ("", Compare(FrameAt(1.0), DERUD_SPLASH_GOLDEN_DIR, "splash-gone"));
    EXPECT_FALSE(IsSplashScreenFadeComplete());
    gClock = 4.4999;
    EXPECT_FALSE(IsSplashScreenFadeComplete());
    gClock = 4.5;
    EXPECT_TRUE(IsSplashScreenFadeComplete());
}

// A frame the device is inside stays open after the splash; otherwise the splash's own frame is
// closed again.
TEST_F(SplashScreenGoldenTest, TheSplashNeitherBeginsNorEndsAFrameAlreadyOpen)
{
    gClock = 1.0;
    m_Device->BeginFrame();
    DrawSplashOverlay();
    EXPECT_TRUE(m_Device->IsInsideFrame());
    m_Device->EndFrame();
    DrawSplashOverlay();
    EXPECT_FALSE(m_Device->IsInsideFrame());
}

// Screens whose shorter side is 1177 pixels get the 256 logo, 1178 the 512 one.
class SplashScreen1177Test : public SplashScreenTest
{
protected:
    SplashScreen1177Test() : SplashScreenTest(1400, 1177) {}
};
class SplashScreen1178Test : public SplashScreenTest
{
protected:
    SplashScreen1178Test() : SplashScreenTest(1400, 1178) {}
};

TEST_F(SplashScreen1177Test, TheSmallLogoBelow1178Pixels)
{
    EXPECT_EQ("", Compare(FrameAt(1.0), DERUD_SPLASH_GOLDEN_DIR, "splash-1400x1177"));
}

TEST_F(SplashScreen1178Test, TheLargeLogoFrom1178Pixels)
{
    EXPECT_EQ("", Compare(FrameAt(1.0), DERUD_SPLASH_GOLDEN_DIR, "splash-1400x1178"));
}
}
