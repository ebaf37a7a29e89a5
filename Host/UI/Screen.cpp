/*
 * Keeps the process-wide list of screens, the main one at the front. Connecting appends a screen
 * and disconnecting only clears its flag; either change is made before its notification is posted,
 * so observers that query the list see the new state. Resetting destroys the old entries and posts
 * nothing.
 */
#include "Host/UI/Screen.h"

#include <utility>

#include "Host/NotificationCenter/NotificationCenter.h"

namespace host
{
const char* const kScreenDidConnectNotification = "UIScreenDidConnectNotification";
const char* const kScreenDidDisconnectNotification = "UIScreenDidDisconnectNotification";

Screen::Screen(int pixelWidth, int pixelHeight, float scale) : m_PixelWidth(pixelWidth), m_PixelHeight(pixelHeight), m_Scale(scale) {}

// 1334 x 750 pixels at scale 2 become 750 x 1334, and the bounds go from 667 x 375 points to 375 x
// 667.
void Screen::SwapSides() { std::swap(m_PixelWidth, m_PixelHeight); }

ScreenList& ScreenList::Get()
{
    static ScreenList s_List = [] {
        ScreenList list;
        list.Reset(kDefaultScreenWidth, kDefaultScreenHeight, kDefaultScreenScale);
        return list;
    }();
    return s_List;
}

bool ScreenList::Reset(int mainPixelWidth, int mainPixelHeight, float scale)
{
    // The scale test is a negation so that NaN is refused too.
    if (mainPixelWidth <= 0 || mainPixelHeight <= 0 || !(scale > 0.0f))
        return false;
    m_All.clear();
    m_All.push_back(std::make_unique<Screen>(mainPixelWidth, mainPixelHeight, scale));
    return true;
}

std::vector<Screen*> ScreenList::Screens() const
{
    std::vector<Screen*> out;
    for (const auto& s : m_All)
        if (s->m_Connected)
            out.push_back(s.get());
    return out;
}

// Compares addresses without dereferencing, so `object` need not point at a screen.
bool ScreenList::IsScreen(const void* object) const
{
    for (const auto& s : m_All)
        if (s.get() == object)
            return true;
    return false;
}

Screen* ScreenList::Connect(int pixelWidth, int pixelHeight, float scale)
{
    m_All.push_back(std::make_unique<Screen>(pixelWidth, pixelHeight, scale));
    Screen* screen = m_All.back().get();
    NotificationCenter::Default().Post(kScreenDidConnectNotification, screen);
    return screen;
}

void ScreenList::Disconnect(Screen* screen)
{
    if (!screen || screen == MainScreen() || !screen->m_Connected)
        return;
    screen->m_Connected = false;
    NotificationCenter::Default().Post(kScreenDidDisconnectNotification, screen);
}
}
