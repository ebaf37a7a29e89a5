#pragma once

// The event types the GUI tells apart, by the numbers every event carries (InputEvent::type).
namespace IMGUI
{
enum GUIEventType
{
    kMouseDown = 0,
    kMouseUp = 1,
    kMouseMove = 2,
    kMouseDrag = 3,
    kKeyDown = 4,
    kKeyUp = 5,
    kScrollWheel = 6,
    kRepaint = 7,
    kLayout = 8,
    kPointerA = 9,     // 9, 10 and 16: pointer events ignored, like 0 and 1, outside the clip area
    kPointerB = 10,
    kIgnore = 11,
    kUsed = 12,
    kPointerC = 16,
};
}
