#include "Runtime/Input/ScreenKeyboard.h"

namespace
{
ScreenKeyboardService gNoKeyboard;
ScreenKeyboardService* gService = nullptr;
}

ScreenKeyboardService& GetScreenKeyboardService()
{
    return gService != nullptr ? *gService : gNoKeyboard;
}

void SetScreenKeyboardService(ScreenKeyboardService* service)
{
    gService = service;
}
