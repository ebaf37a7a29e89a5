#pragma once

#include <string>

#include "Runtime/Math/Rect.h"

// What a keyboard opened by script code is made with: the keyboard type (0 the default one)
// and four flags, then the text it starts with and the grey placeholder shown while empty.
struct ScreenKeyboardParams
{
    unsigned keyboardType = 0;
    bool autocorrection = true;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
    std::string text;
    std::string placeholder;
};

// One on-screen keyboard a script object owns (TouchScreenKeyboard). Every such keyboard drives
// the platform's one keyboard: the last one opened is the one shown.
class ScreenKeyboard
{
public:
    virtual ~ScreenKeyboard() = default;
    virtual std::string GetText() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual bool IsActive() const = 0;
    // True shows the keyboard, false hides it.
    virtual void SetActive(bool active) = 0;
    virtual bool IsDone() const = 0;
    virtual bool WasCanceled() const = 0;
};

// The platform's keyboard seam, installed by the shell (the engine is below it). The defaults
// answer as a device without an on-screen keyboard: nothing opens, nothing is visible, the input
// field is shown, the area is empty.
//
// Main thread only.
class ScreenKeyboardService
{
public:
    virtual ~ScreenKeyboardService() = default;
    // Creates and shows a keyboard (the caller owns it), or null when there is none.
    virtual ScreenKeyboard* Open(const ScreenKeyboardParams& /*params*/) { return nullptr; }
    // Whether the text field above the keyboard is hidden.
    virtual bool IsInputHidden() const { return m_InputHidden; }
    virtual void SetInputHidden(bool hidden) { m_InputHidden = hidden; }
    virtual bool IsVisible() const { return false; }
    // Takes the keyboard down when it is shown (a single scene load does, before the old scene goes).
    virtual void Hide() {}
    // In pixels of the rendering resolution.
    virtual Rectf GetArea() const { return Rectf(0.0f, 0.0f, 0.0f, 0.0f); }

private:
    bool m_InputHidden = false;
};

// The service in use (never null: the default when none is installed). The caller keeps what it
// installs alive until another (or null) is installed.
ScreenKeyboardService& GetScreenKeyboardService();
void SetScreenKeyboardService(ScreenKeyboardService* service);
