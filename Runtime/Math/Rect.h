#pragma once

// A rectangle by its lower-left corner and size (x, y, width, height), the layout the stored
// "Rectf" and "RectInt" values and the script API's Rect share.
template<typename T>
struct RectT
{
    T x, y, width, height;

    constexpr RectT() : x(0), y(0), width(0), height(0) {}
    constexpr RectT(T inX, T inY, T inWidth, T inHeight) : x(inX), y(inY), width(inWidth), height(inHeight) {}

    T GetXMax() const { return x + width; }
    T GetYMax() const { return y + height; }

    bool operator==(const RectT& r) const { return x == r.x && y == r.y && width == r.width && height == r.height; }
    bool operator!=(const RectT& r) const { return !(*this == r); }
};

typedef RectT<float> Rectf;
