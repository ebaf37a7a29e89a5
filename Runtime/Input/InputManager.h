#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Containers/DerudString.h"
#include "Runtime/Containers/STLAllocator.h"
#include "Runtime/Input/InputAxis.h"
#include "Runtime/Input/KeyBitSet.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Serialize/TransferFlags.h"

// The polled input state (class id 13, context slot 1): the named virtual axes read from the
// global managers file, the up/down state of every key code, the mouse position and the
// per-frame mouse and scroll deltas, joystick axis positions, the text typed this frame, the
// input-method composition and a few flags other parts of the engine read.
//
// Per frame: the platform layer writes raw input (SetKeyState, SetJoystickPosition, the mouse
// setters) -> ProcessInput (joystick rows combined, every axis advanced) -> script queries ->
// InputEndFrame (per-frame state forgotten) -> possibly ResetInputAxes.
//
// Main thread only: the platform layer, the player loop and the script API all run on it.
class InputManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(InputManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef std::vector<InputAxis, stl_allocator<InputAxis, kMemInput>> Axes;

    // Row 0 combines all joysticks; rows 1..11 are joysticks 1..11. Columns are axis indices.
    static constexpr int kJoystickRowCount = 12;
    static constexpr int kJoystickAxisCount = 28;
    static constexpr int kSerializedVersion = 2;

    InputManager(MemLabelIdentifier label, ObjectCreationMode mode);

    // The key-name map: created here (filled from the key table), dropped at class clean-up.
    static void InitializeClass();
    static void CleanupClass();

    // Destroys every axis, clears the composition string, then builds the default axes.
    void Reset() override;
    // Clears all input state (ResetInputAxes).
    void CheckConsistency() override;

    // Appends the default axes (18, the last three through AddGUIAxes).
    void MakeDefault();
    // Appends "Submit" (return / joystick button 0), "Submit" (enter / space), "Cancel".
    static void AddGUIAxes(Axes& axes);

    // --- queries by axis name (null or unknown names give 0 / false) --------------------------

    // The value of largest magnitude over the axes of that name (the first wins ties).
    float GetAxis(const char* name) const;
    float GetAxisRaw(const char* name) const;
    // Any axis of the name (of any type) has a button held or pressed this frame.
    bool GetButton(const char* name) const;
    // Key axes only: a button went down / up this frame.
    bool GetButtonDown(const char* name) const;
    bool GetButtonUp(const char* name) const;

    bool GetAnyKey() const { return m_CurrentKeyState.Any() || m_ThisFrameKeyDown.Any(); }
    bool GetAnyKeyThisFrame() const { return m_ThisFrameKeyDown.Any(); }

    // --- key codes ----------------------------------------------------------------------------

    // Records a transition; codes outside 0..569 are ignored. A repeated "down" of a held key is
    // not a new press; a release of a key that is not held is not reported.
    void SetKeyState(int key, bool down);
    bool GetKey(int key) const { return m_CurrentKeyState.Test(key); }
    bool GetKeyDown(int key) const { return m_ThisFrameKeyDown.Test(key); }
    bool GetKeyUp(int key) const { return m_ThisFrameKeyUp.Test(key); }
    // Held, or went down this frame (a press and release within one frame still counts).
    bool IsKeyPressed(int key) const { return m_CurrentKeyState.Test(key) || m_ThisFrameKeyDown.Test(key); }

    // --- joysticks ------------------------------------------------------------------------------

    // 0 (or ignored) outside joystick 0..11 and axis 0..27.
    float GetJoystickPosition(int joystick, int axis) const;
    void SetJoystickPosition(int joystick, int axis, float value);

    // --- mouse ----------------------------------------------------------------------------------

    const Vector2f& GetMousePosition() const { return m_MousePos; }
    void SetMousePosition(const Vector2f& position) { m_MousePos = position; }
    const Vector2f& GetMouseDelta() const { return m_MouseDelta; }
    void SetMouseDelta(const Vector2f& delta) { m_MouseDelta = delta; }
    const Vector2f& GetMouseScrollDelta() const { return m_ScrollDelta; }
    void SetMouseScrollDelta(const Vector2f& delta) { m_ScrollDelta = delta; }

    // --- frame ----------------------------------------------------------------------------------

    // Before scripts run: combines the joystick rows, then advances every axis with the time
    // manager's active delta (0 when there is no time manager).
    void ProcessInput();
    // The same with an explicit delta.
    void ProcessInput(float deltaTime);
    // End of the frame: clears this frame's downs and ups, the deltas and the typed text.
    void InputEndFrame();
    // Clears every axis value, every key set, the joystick positions and the deltas.
    void ResetInputAxes();

    // --- text and flags ---------------------------------------------------------------------

    const DerudStr& GetInputString() const { return m_InputString; }
    void SetInputString(const char* text) { m_InputString = text != nullptr ? text : ""; }
    void AppendInputString(const char* text)
    {
        if (text != nullptr)
            m_InputString += text;
    }
    const DerudStr& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const char* text) { m_CompositionString = text != nullptr ? text : ""; }
    const Vector2f& GetCompositionCursorPos() const { return m_CompositionCursorPos; }
    void SetCompositionCursorPos(const Vector2f& position) { m_CompositionCursorPos = position; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetIMEIsSelected() const { return m_IMEIsSelected; }
    void SetIMEIsSelected(bool selected) { m_IMEIsSelected = selected; }

    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool active) { m_TextFieldInput = active; }
    bool GetEatKeyPressOnTextFieldFocus() const { return m_EatKeyPressOnTextFieldFocus; }
    void SetEatKeyPressOnTextFieldFocus(bool eat) { m_EatKeyPressOnTextFieldFocus = eat; }
    bool GetShouldQuit() const { return m_ShouldQuit; }
    void SetShouldQuit(bool quit) { m_ShouldQuit = quit; }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

    // This platform has no back button.
    void SetBackButtonLeavesApp(bool) {}
    bool GetBackButtonLeavesApp() const { return false; }

    const Axes& GetAxes() const { return m_Axes; }
    Axes& GetAxes() { return m_Axes; }

protected:
    ~InputManager() override;

private:
    // Row 0 becomes, per axis, the value of largest magnitude over joysticks 1..11.
    void CombineJoystickRows();
    // Calls fn(axis) for every axis whose hash and name equal `name`.
    template<class Fn>
    void ForEachAxisNamed(const char* name, Fn fn) const;
    bool AnyButtonIn(const InputAxis& axis, const KeyBitSet& keys) const;

    Axes m_Axes;
    KeyBitSet m_CurrentKeyState;    // held keys
    KeyBitSet m_ThisFrameKeyDown;   // went down since the last InputEndFrame
    KeyBitSet m_ThisFrameKeyUp;     // went up since the last InputEndFrame
    Vector2f m_MouseDelta;
    Vector2f m_ScrollDelta;
    Vector2f m_MousePos;
    float m_JoystickPos[kJoystickRowCount][kJoystickAxisCount];
    DerudStr m_InputString;
    DerudStr m_CompositionString;
    Vector2f m_CompositionCursorPos;
    bool m_TextFieldInput;
    bool m_EatKeyPressOnTextFieldFocus;
    int32_t m_IMECompositionMode;
    bool m_IMEIsSelected;
    bool m_ShouldQuit;
    bool m_SimulateMouseWithTouches;
};

DECLARE_MANAGER_ACCESSORS(InputManager)

// Version 2: GlobalGameManager's fields, then "m_Axes" (a "vector" of "InputAxis", meta flag
// 0x800). Data of version 1 or older lacks the user-interface axes, which are appended.
template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    constexpr TransferMetaFlags kRecordedOnly = (TransferMetaFlags)0x800;
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_Axes, "m_Axes", kRecordedOnly);
    if constexpr (TransferFunction::IsReading())
    {
        if (transfer.IsVersionSmallerOrEqual(1))
            AddGUIAxes(m_Axes);
    }
}
