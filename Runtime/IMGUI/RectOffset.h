#pragma once

#include "Runtime/Math/Rect.h"

// The offsets of a rectangle's four edges, in this order (the script RectOffset's native record
// and the border, margin, padding and overflow of a GUI style). A GUI style keeps its records
// inside itself; a script RectOffset made by its own constructor owns a record of its own.
struct RectOffset
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    // Wrapping 32-bit sums, as script code's int arithmetic wraps.
    int GetHorizontal() const { return (int)((unsigned)left + (unsigned)right); }
    int GetVertical() const { return (int)((unsigned)top + (unsigned)bottom); }

    // The rectangle shrunk by the offsets (x + left, y + top, width - left - right, ...).
    RectT<float> Remove(const RectT<float>& rect) const
    {
        return RectT<float>(rect.x + (float)left, rect.y + (float)top, rect.width - (float)left - (float)right,
                            rect.height - (float)top - (float)bottom);
    }
    // The rectangle grown by the offsets.
    RectT<float> Add(const RectT<float>& rect) const
    {
        return RectT<float>(rect.x - (float)left, rect.y - (float)top, rect.width + (float)left + (float)right,
                            rect.height + (float)top + (float)bottom);
    }
};
