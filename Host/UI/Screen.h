#pragma once

#include <memory>
#include <vector>

#include "Host/UI/Geometry.h"

// The screens the process can draw on. The main screen exists from the start (1334 x 750 pixels
// at scale 2 unless the command line says otherwise); further screens come and go with
// "UIScreenDidConnectNotification" / "UIScreenDidDisconnectNotification" (object: the screen).
// Screens are owned by the screen list; a disconnected screen stays alive until the list is
// reset, so connections that still hold it never dangle.
//
// Main thread only.
namespace host
{
extern const char* const kScreenDidConnectNotification;
extern const char* const kScreenDidDisconnectNotification;

class Screen
{
public:
    Screen(int pixelWidth, int pixelHeight, float scale);

    // Points, in the current interface orientation (rotating the interface swaps the sides).
    Rect GetBounds() const { return MakeRect(0, 0, m_PixelWidth / m_Scale, m_PixelHeight / m_Scale); }
    float GetScale() const { return m_Scale; }
    float GetNativeScale() const { return m_Scale; }
    // The screen mode: its pixel size in the current interface orientation.
    Size GetCurrentModeSize() const { return Size{(float)m_PixelWidth, (float)m_PixelHeight}; }
    void SetCurrentModeToPreferred() {}
    void SetOverscanCompensation(int value) { m_Overscan = value; }
    int GetOverscanCompensation() const { return m_Overscan; }
    void SwapSides();
    bool IsConnected() const { return m_Connected; }

private:
    friend class ScreenList;
    int m_PixelWidth, m_PixelHeight;
    float m_Scale;
    int m_Overscan = 0;
    bool m_Connected = true;
};

class ScreenList
{
public:
    static ScreenList& Get();
    // Recreates the list with one main screen; false (nothing changed) when a value is not positive.
    bool Reset(int mainPixelWidth, int mainPixelHeight, float scale);
    Screen* MainScreen() const { return m_All.empty() ? nullptr : m_All.front().get(); }
    // The connected screens, the main one first.
    std::vector<Screen*> Screens() const;
    Screen* Connect(int pixelWidth, int pixelHeight, float scale);
    void Disconnect(Screen* screen);
    // Whether an address is one of the screens ever made, connected or not.
    bool IsScreen(const void* object) const;

private:
    std::vector<std::unique_ptr<Screen>> m_All;
};

constexpr int kDefaultScreenWidth = 1334;
constexpr int kDefaultScreenHeight = 750;
constexpr float kDefaultScreenScale = 2.0f;
}
