/*
 * Puts the shell's on-screen keyboard behind the engine's keyboard service. A single static
 * service object creates script keyboards and forwards the questions about the keyboard as a whole
 * to the shell's functions. It holds no state of its own, so what it answers is what the shell
 * reports at that moment.
 */
#include "Classes/Derud/ScreenKeyboardShell.h"

#include <memory>
#include <string>

#include "Classes/UI/Keyboard.h"
#include "Runtime/Input/ScreenKeyboard.h"

namespace
{
// One script keyboard: the shell's keyboard object over the one keyboard controller.
class ShellScreenKeyboard : public ScreenKeyboard
{
public:
    explicit ShellScreenKeyboard(const ScreenKeyboardParams& p)
        : m_Keyboard(p.text, p.keyboardType, p.autocorrection, p.multiline, p.secure, p.alert, p.placeholder)
    {
    }
    std::string GetText() const override { return m_Keyboard.getText(); }
    void SetText(const std::string& text) override { m_Keyboard.setText(text); }
    bool IsActive() const override { return m_Keyboard.isActive(); }
    void SetActive(bool active) override { m_Keyboard.setActive(active); }
    bool IsDone() const override { return m_Keyboard.isDone(); }
    bool WasCanceled() const override { return m_Keyboard.wasCanceled(); }

private:
    KeyboardOnScreen m_Keyboard;
};

class ShellScreenKeyboardService : public ScreenKeyboardService
{
public:
    // Makes a new object at each call and keeps no pointer to it, so releasing it is up to the
    // caller.
    ScreenKeyboard* Open(const ScreenKeyboardParams& params) override { return new ShellScreenKeyboard(params); }
    bool IsInputHidden() const override { return DerudKeyboard_IsInputHidden() != 0; }
    void SetInputHidden(bool hidden) override { DerudKeyboard_SetInputHidden(hidden ? 1 : 0); }
    bool IsVisible() const override { return DerudKeyboard_IsActive() != 0; }
    void Hide() override { KeyboardOnScreen::Hide(); }
    Rectf GetArea() const override
    {
        const host::Rect r = KeyboardOnScreen::GetRect();
        return Rectf(r.origin.x, r.origin.y, r.size.width, r.size.height);
    }
};

ShellScreenKeyboardService s_Service;
}

// The service has static storage, so the registered pointer needs no release; installing twice
// just sets the same pointer again.
void InstallShellScreenKeyboard(bool install)
{
    SetScreenKeyboardService(install ? &s_Service : nullptr);
}
