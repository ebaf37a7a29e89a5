/*
 * Turns a screen size into the logo's rectangles and a time into its opacity, without keeping any
 * state.
 */
#include "Runtime/Graphics/SplashScreen/SplashScreenLayout.h"

#include <algorithm>

#include "Runtime/Player/PlayerSplashScreen.h"

namespace
{
// Tried in this order: the first whose 2.3 times fits the shorter side.
const int kSplashScreenSizes[] = {512, 256};
constexpr float kSplashScreenSizeFactor = 2.3f;
}

SplashScreenLayout ComputeSplashScreenLayout(float width, float height)
{
    SplashScreenLayout layout;
    // Also the fallback: below 588.8 pixels neither size passes the test.
    layout.size = 256;
    for (int size : kSplashScreenSizes)
    {
        if (std::min(width, height) >= (float)size * kSplashScreenSizeFactor)
        {
            layout.size = size;
            break;
        }
    }
    const int size = layout.size;
    // For 512: 614.4 becomes 614, then 130.78 becomes 130.
    layout.textWidth = (int)((float)size * 1.2f);
    layout.textHeight = (int)((float)layout.textWidth * 0.213f);
    // On 2048 x 1536: x = 1024 - 256 = 768, y = 768 + 256 + 56 = 1080.
    layout.cube = RectT<float>(width / 2 - (float)(size / 2), height / 2 + (float)(size / 2) + (float)(size / 9), (float)size,
                               -(float)size);
    layout.text = RectT<float>(width / 2 - (float)(layout.textWidth / 2), height / 2 + (float)(layout.textHeight / 2) - (float)(size / 3),
                               (float)layout.textWidth, -(float)layout.textHeight);
    return layout;
}

float SplashScreenAlpha(float t)
{
    const float f = std::clamp((t - (float)kSplashScreenFadeOutStart) / (float)kSplashScreenFadeOutLength, 0.0f, 1.0f);
    // At 3.975 s f is 0.25, giving 1 - 0.15625 = 0.84375.
    return 1.0f - (3.0f * f * f - 2.0f * f * f * f);
}
