/*
 * Keeps display indices on a fixed-size stack, so a nested GUI event sees its own display and the
 * outer one returns after the pop.
 */
#include "Runtime/IMGUI/GUIStateDisplayIndex.h"

#include "Runtime/Logging/LogAssert.h"

namespace
{
int gDisplayIndexStack[kGUIDisplayIndexStackSize];
int gDisplayIndexTop = -1;
}

bool GUIStatePushDisplayIndex(int displayIndex)
{
    // The last usable slot is 127; a push beyond it leaves the stack unchanged.
    if (gDisplayIndexTop + 1 >= kGUIDisplayIndexStackSize)
    {
        ErrorString("GUI display index stack is full (128 nested GUI events); the event is not dispatched");
        return false;
    }
    gDisplayIndexStack[++gDisplayIndexTop] = displayIndex;
    return true;
}

void GUIStatePopDisplayIndex()
{
    if (gDisplayIndexTop < 0)
    {
        ErrorString("GUI display index stack popped while empty");
        return;
    }
    --gDisplayIndexTop;
}

int GetGUIStateCurrentDisplayIndex()
{
    return gDisplayIndexTop >= 0 ? gDisplayIndexStack[gDisplayIndexTop] : 0;
}
