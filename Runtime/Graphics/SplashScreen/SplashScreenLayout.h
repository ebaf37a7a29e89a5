#pragma once

#include "Runtime/Math/Rect.h"

// Where one splash frame draws its logo on a w x h pixel screen (pixel coordinates, origin at
// the bottom left): the logo is 512 pixels when the shorter side holds it 2.3 times (1177.6
// pixels), else 256; the text is 1.2 logos wide and 0.213 of its width high. The cube sits just
// above the centre, the text below it. Heights are negative: the images are drawn flipped, which
// turns them upright under the pixel matrix. Integer divisions truncate as in the rules of the
// layout; the float products are truncated to whole pixels.
struct SplashScreenLayout
{
    int size = 0;
    int textWidth = 0;
    int textHeight = 0;
    RectT<float> cube;
    RectT<float> text;
};

SplashScreenLayout ComputeSplashScreenLayout(float width, float height);

// The logo's opacity `t` seconds after the splash's start: 1 until 3.8 s, then down a smoothstep
// to 0 at 4.5 s.
float SplashScreenAlpha(float t);
