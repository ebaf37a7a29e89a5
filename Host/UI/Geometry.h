#pragma once

// Points are floats (a 320.4 x 480.6 point view at scale 2 is 640 x 961 pixels after the
// truncation the shell applies); pixel sizes are what the shell computes from them.
namespace host
{
struct Point
{
    float x = 0.0f, y = 0.0f;
};
struct Size
{
    float width = 0.0f, height = 0.0f;
    bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    bool operator!=(const Size& o) const { return !(*this == o); }
};
struct Rect
{
    Point origin;
    Size size;
    bool operator==(const Rect& o) const { return origin.x == o.origin.x && origin.y == o.origin.y && size == o.size; }
};
inline Rect MakeRect(float x, float y, float w, float h) { return Rect{Point{x, y}, Size{w, h}}; }

// The platform's interface orientations (1 portrait, 2 upside down, 3 landscape right,
// 4 landscape left) and the mask bit 1 << value (30 = all four).
enum InterfaceOrientation : int
{
    kInterfaceOrientationUnknown = 0,
    kInterfaceOrientationPortrait = 1,
    kInterfaceOrientationPortraitUpsideDown = 2,
    kInterfaceOrientationLandscapeRight = 3,
    kInterfaceOrientationLandscapeLeft = 4,
};
constexpr unsigned kInterfaceOrientationMaskAll = 30;
inline bool IsLandscape(int orientation) { return orientation == 3 || orientation == 4; }

// Device orientations: 1-4 as above, 5 face up, 6 face down, 0 unknown.
enum DeviceOrientation : int
{
    kDeviceOrientationUnknown = 0,
    kDeviceOrientationFaceUp = 5,
    kDeviceOrientationFaceDown = 6,
};
}
