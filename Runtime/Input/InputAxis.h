#pragma once

#include <cstdint>

#include "Runtime/Containers/DerudString.h"
#include "Runtime/Input/KeyCodes.h"
#include "Runtime/Serialize/TransferFlags.h"
#include "Runtime/Utilities/FNVHash.h"

class InputManager;

// One named virtual axis ("Horizontal", "Fire1", ...): a value driven by buttons, mouse movement
// or a joystick axis, advanced once per frame. Several axes may share a name; name lookups
// compare the hash first.
//
// Value type (copied in and out of the manager's axis list). Main thread only.
class InputAxis
{
public:
    enum AxisType
    {
        kKeyOrButton = 0,
        kMouseMovement = 1,
        kJoystickAxis = 2,
        // Any other stored value: the axis is never driven.
    };

    // Values of `axis` for mouse axes. Any value other than 0, 1 and 3 reads the vertical scroll.
    enum MouseAxis
    {
        kMouseDeltaX = 0,
        kMouseDeltaY = 1,
        kScrollDeltaY = 2,
        kScrollDeltaX = 3,
    };

    InputAxis();
    explicit InputAxis(const char* name);
    InputAxis(const InputAxis&) = default;
    InputAxis& operator=(const InputAxis&) = default;
    // Not virtual: axes are never deleted through a base.
    ~InputAxis() = default;

    void SetName(const char* name);
    const DerudStr& GetName() const { return m_Name; }
    uint32_t GetNameHash() const { return m_NameHash; }

    // Set-ups (each changes only the fields it names; see the .cpp).
    void MakeAnalogKey(int positive, int negative, int altPositive, int altNegative);
    void MakeButton(int positive, int altPositive);
    void MakeMouse(int axis);
    void MakeJoystick(int axis);

    // Advances value and raw value by one frame against the global input and time managers
    // (the time manager's active delta; 0 when there is none).
    virtual void Update();
    // The same against a given manager and delta; the manager's ProcessInput uses this, so that
    // the manager being processed is the one whose keys count.
    void Update(const InputManager& input, float deltaTime);

    // Moves the value towards 0 by gravity × deltaTime, never past it.
    void DoGravity(float deltaTime);

    float GetValue() const { return m_Value; }
    // The buttons' -1 / 0 / +1 for key axes; the processed value for every other type.
    float GetValueRaw() const { return m_Type == kKeyOrButton ? m_RawValue : m_Value; }
    float GetRawValueField() const { return m_RawValue; }
    void SetValue(float value) { m_Value = value; }
    void ResetValues()
    {
        m_Value = 0.0f;
        m_RawValue = 0.0f;
    }

    int GetType() const { return m_Type; }
    int GetAxis() const { return m_Axis; }
    int GetJoystickNumber() const { return m_JoystickNumber; }
    int GetPositiveButton() const { return m_PositiveButton; }
    int GetNegativeButton() const { return m_NegativeButton; }
    int GetAltPositiveButton() const { return m_AltPositiveButton; }
    int GetAltNegativeButton() const { return m_AltNegativeButton; }
    float GetGravity() const { return m_Gravity; }
    float GetDeadZone() const { return m_Dead; }
    float GetSensitivity() const { return m_Sensitivity; }
    bool GetSnap() const { return m_Snap; }
    bool GetInvert() const { return m_Invert; }
    const DerudStr& GetDescriptiveName() const { return m_DescriptiveName; }
    const DerudStr& GetDescriptiveNegativeName() const { return m_DescriptiveNegativeName; }

    void SetType(int type) { m_Type = type; }
    void SetAxis(int axis) { m_Axis = axis; }
    void SetJoystickNumber(int joystick) { m_JoystickNumber = joystick; }
    void SetGravity(float gravity) { m_Gravity = gravity; }
    void SetDeadZone(float dead) { m_Dead = dead; }
    void SetSensitivity(float sensitivity) { m_Sensitivity = sensitivity; }
    void SetSnap(bool snap) { m_Snap = snap; }
    void SetInvert(bool invert) { m_Invert = invert; }
    void SetDescriptiveName(const char* name) { m_DescriptiveName = name; }
    void SetDescriptiveNegativeName(const char* name) { m_DescriptiveNegativeName = name; }

    // Serialized as "InputAxis", version 3. The four buttons are stored as key names.
    static const char* GetTypeString() { return "InputAxis"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void UpdateJoystick(const InputManager& input);
    void UpdateMouse(const InputManager& input);
    void UpdateButtons(const InputManager& input, float deltaTime);

    // A button code stored as its name: written through KeyToString, read through StringToKey
    // (unknown or empty names become 0, which is never pressed).
    template<class TransferFunction>
    static void TransferKeyName(TransferFunction& transfer, int& code, const char* fieldName);

    DerudStr m_Name;
    uint32_t m_NameHash;
    DerudStr m_DescriptiveName;
    DerudStr m_DescriptiveNegativeName;
    int32_t m_PositiveButton;
    int32_t m_NegativeButton;
    int32_t m_AltPositiveButton;
    int32_t m_AltNegativeButton;
    int32_t m_JoystickNumber;
    int32_t m_Type;
    float m_Value;
    float m_RawValue;
    int32_t m_Axis;
    float m_Gravity;
    float m_Dead;
    float m_Sensitivity;
    bool m_Snap;
    bool m_Invert;
};

template<class TransferFunction>
void InputAxis::TransferKeyName(TransferFunction& transfer, int& code, const char* fieldName)
{
    constexpr TransferMetaFlags kRecordedOnly = (TransferMetaFlags)0x800;
    // Starts from the current code also when reading: a field the stored data lacks (tolerant
    // reading) then keeps the code it had.
    DerudStr name(KeyToCString(code));
    transfer.Transfer(name, fieldName, kRecordedOnly);
    if constexpr (TransferFunction::IsReading())
        code = StringToKey(name);
}

template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    // 0x800 is recorded in type trees only; no transfer function acts on it.
    constexpr TransferMetaFlags kRecordedOnly = (TransferMetaFlags)0x800;
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_DescriptiveName, "descriptiveName");
    transfer.Transfer(m_DescriptiveNegativeName, "descriptiveNegativeName");
    TransferKeyName(transfer, m_NegativeButton, "negativeButton");
    TransferKeyName(transfer, m_PositiveButton, "positiveButton");
    TransferKeyName(transfer, m_AltNegativeButton, "altNegativeButton");
    TransferKeyName(transfer, m_AltPositiveButton, "altPositiveButton");
    transfer.Transfer(m_Gravity, "gravity");
    transfer.Transfer(m_Dead, "dead");
    transfer.Transfer(m_Sensitivity, "sensitivity", kRecordedOnly);
    transfer.Transfer(m_Snap, "snap");
    transfer.Transfer(m_Invert, "invert");
    transfer.Align();
    transfer.Transfer(m_Type, "type", kRecordedOnly);
    transfer.Transfer(m_Axis, "axis");
    transfer.Transfer(m_JoystickNumber, "joyNum");
    // After every pass (read, write, remap): the hash always matches the name.
    m_NameHash = FNVHash(m_Name.c_str());
}
