/*
 * Keeps the polled input state and answers axis and button queries from it. Raw key and joystick
 * writes land in bit sets and a position table; ProcessInput then merges the joystick rows and
 * updates the axes, and queries by name scan the axis list. InputEndFrame drops what belongs to
 * one frame, so it has to run after that frame's queries. Several axes may share a name, and each
 * query folds their answers into one.
 */
#include "Runtime/Input/InputManager.h"

#include <cmath>
#include <cstring>

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Serialize/TransferFunctions.h"

IMPLEMENT_CLASS_HAS_INIT(InputManager)
IMPLEMENT_OBJECT_SERIALIZE(InputManager)
DEFINE_MANAGER_ACCESSORS(InputManager, ManagerContext::kInputManager)

namespace
{
InputAxis AnalogKeyAxis(const char* name, const char* positive, const char* negative, const char* altPositive,
                        const char* altNegative)
{
    InputAxis axis(name);
    axis.MakeAnalogKey(StringToKey(positive), StringToKey(negative), StringToKey(altPositive), StringToKey(altNegative));
    return axis;
}

// An empty name stands for code 0 (no button).
InputAxis ButtonAxis(const char* name, const char* positive, const char* altPositive)
{
    InputAxis axis(name);
    axis.MakeButton(StringToKey(positive), StringToKey(altPositive));
    return axis;
}

InputAxis MouseAxis(const char* name, int mouseAxis)
{
    InputAxis axis(name);
    axis.MakeMouse(mouseAxis);
    return axis;
}

InputAxis JoystickAxis(const char* name, int joystickAxis, bool invert)
{
    InputAxis axis(name);
    axis.MakeJoystick(joystickAxis);
    axis.SetInvert(invert);
    return axis;
}
}

void InputManager::InitializeClass()
{
    SetupKeyNameMapping();
}

void InputManager::CleanupClass()
{
    CleanupKeyNameMapping();
}

InputManager::InputManager(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_MouseDelta(0.0f, 0.0f)
    , m_ScrollDelta(0.0f, 0.0f)
    , m_MousePos(0.0f, 0.0f)
    , m_CompositionCursorPos(0.0f, 0.0f)
    , m_TextFieldInput(false)
    , m_EatKeyPressOnTextFieldFocus(true)
    , m_IMECompositionMode(0)
    , m_IMEIsSelected(false)
    , m_ShouldQuit(false)
    , m_SimulateMouseWithTouches(true)
{
    std::memset(m_JoystickPos, 0, sizeof(m_JoystickPos));
    MakeDefault();
}

InputManager::~InputManager() = default;

void InputManager::Reset()
{
    Super::Reset();
    // MakeDefault only appends, so without this clear a reset would leave the old axes beside 18
    // new ones.
    m_Axes.clear();
    m_CompositionString.clear();
    MakeDefault();
}

void InputManager::CheckConsistency()
{
    Super::CheckConsistency();
    ResetInputAxes();
}

// "Horizontal", "Vertical", "Jump" and the Fire names each appear twice, first for keys or mouse
// buttons and then for the joystick; queries by name combine the pair.
void InputManager::MakeDefault()
{
    m_Axes.push_back(AnalogKeyAxis("Horizontal", "right", "left", "d", "a"));
    m_Axes.push_back(AnalogKeyAxis("Vertical", "up", "down", "w", "s"));
    m_Axes.push_back(ButtonAxis("Fire1", "left ctrl", "mouse 0"));
    m_Axes.push_back(ButtonAxis("Fire2", "left alt", "mouse 1"));
    m_Axes.push_back(ButtonAxis("Fire3", "left shift", "mouse 2"));
    m_Axes.push_back(ButtonAxis("Jump", "space", ""));
    m_Axes.push_back(MouseAxis("Mouse X", InputAxis::kMouseDeltaX));
    m_Axes.push_back(MouseAxis("Mouse Y", InputAxis::kMouseDeltaY));
    m_Axes.push_back(MouseAxis("Mouse ScrollWheel", InputAxis::kScrollDeltaY));
    m_Axes.push_back(JoystickAxis("Horizontal", 0, false));
    m_Axes.push_back(JoystickAxis("Vertical", 1, true));
    m_Axes.push_back(ButtonAxis("Fire1", "joystick button 0", ""));
    m_Axes.push_back(ButtonAxis("Fire2", "joystick button 1", ""));
    m_Axes.push_back(ButtonAxis("Fire3", "joystick button 2", ""));
    m_Axes.push_back(ButtonAxis("Jump", "joystick button 3", ""));
    AddGUIAxes(m_Axes);
}

// ButtonAxis takes two keys, so the four that trigger "Submit" need two axes of that name.
void InputManager::AddGUIAxes(Axes& axes)
{
    axes.push_back(ButtonAxis("Submit", "return", "joystick button 0"));
    axes.push_back(ButtonAxis("Submit", "enter", "space"));
    axes.push_back(ButtonAxis("Cancel", "escape", "joystick button 1"));
}

template<class Fn>
void InputManager::ForEachAxisNamed(const char* name, Fn fn) const
{
    if (name == nullptr)
        return;
    // The hash rejects almost every other axis without a string comparison.
    const uint32_t hash = FNVHash(name);
    for (const InputAxis& axis : m_Axes)
    {
        // Different names can share a hash, so the string comparison decides. Axes are visited in
        // list order, which lets callers settle ties by position.
        if (axis.GetNameHash() == hash && axis.GetName() == name)
            fn(axis);
    }
}

bool InputManager::AnyButtonIn(const InputAxis& axis, const KeyBitSet& keys) const
{
    return keys.Test(axis.GetPositiveButton()) || keys.Test(axis.GetNegativeButton()) ||
           keys.Test(axis.GetAltPositiveButton()) || keys.Test(axis.GetAltNegativeButton());
}

float InputManager::GetAxis(const char* name) const
{
    float result = 0.0f;
    ForEachAxisNamed(name, [&](const InputAxis& axis) {
        // Magnitudes are compared but the signed value is kept: 0.4 from keys and -0.7 from a
        // joystick give -0.7. With 0.5 and then -0.5, the first stays.
        if (std::fabs(axis.GetValue()) > std::fabs(result))
            result = axis.GetValue();
    });
    return result;
}

float InputManager::GetAxisRaw(const char* name) const
{
    float result = 0.0f;
    ForEachAxisNamed(name, [&](const InputAxis& axis) {
        if (std::fabs(axis.GetValueRaw()) > std::fabs(result))
            result = axis.GetValueRaw();
    });
    return result;
}

bool InputManager::GetButton(const char* name) const
{
    bool pressed = false;
    ForEachAxisNamed(name, [&](const InputAxis& axis) {
        // The this-frame set catches a key pressed and released before the query, which is no
        // longer in the held set.
        pressed = pressed || AnyButtonIn(axis, m_CurrentKeyState) || AnyButtonIn(axis, m_ThisFrameKeyDown);
    });
    return pressed;
}

bool InputManager::GetButtonDown(const char* name) const
{
    bool down = false;
    ForEachAxisNamed(name, [&](const InputAxis& axis) {
        down = down || (axis.GetType() == InputAxis::kKeyOrButton && AnyButtonIn(axis, m_ThisFrameKeyDown));
    });
    return down;
}

bool InputManager::GetButtonUp(const char* name) const
{
    bool up = false;
    ForEachAxisNamed(name, [&](const InputAxis& axis) {
        up = up || (axis.GetType() == InputAxis::kKeyOrButton && AnyButtonIn(axis, m_ThisFrameKeyUp));
    });
    return up;
}

void InputManager::SetKeyState(int key, bool down)
{
    if (!KeyBitSet::IsValidKey(key))
        return;
    if (down)
    {
        // The old state has to be tested before Set changes it, or no press would ever be
        // recorded. Down, down, up within one frame records one press and one release, and leaves
        // the key not held.
        if (!m_CurrentKeyState.Test(key))
            m_ThisFrameKeyDown.Set(key);
        m_CurrentKeyState.Set(key);
    }
    else
    {
        if (m_CurrentKeyState.Test(key))
            m_ThisFrameKeyUp.Set(key);
        m_CurrentKeyState.Reset(key);
    }
}

float InputManager::GetJoystickPosition(int joystick, int axis) const
{
    if (joystick < 0 || joystick >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return 0.0f;
    return m_JoystickPos[joystick][axis];
}

void InputManager::SetJoystickPosition(int joystick, int axis, float value)
{
    if (joystick < 0 || joystick >= kJoystickRowCount || axis < 0 || axis >= kJoystickAxisCount)
        return;
    m_JoystickPos[joystick][axis] = value;
}

void InputManager::CombineJoystickRows()
{
    // Row 0 is rebuilt from zero on each call; otherwise an old peak would outlive the stick's
    // return to centre. A value written to joystick 0 therefore lasts only until here.
    float* combined = m_JoystickPos[0];
    for (int axis = 0; axis < kJoystickAxisCount; ++axis)
        combined[axis] = 0.0f;
    // Strictly greater: the lowest joystick number wins ties.
    for (int row = 1; row < kJoystickRowCount; ++row)
    {
        for (int axis = 0; axis < kJoystickAxisCount; ++axis)
        {
            // With 0.3, -0.8 and 0.8 in rows 1 to 3, the result is -0.8. A NaN never compares
            // greater, so it is passed over.
            if (std::fabs(m_JoystickPos[row][axis]) > std::fabs(combined[axis]))
                combined[axis] = m_JoystickPos[row][axis];
        }
    }
}

void InputManager::ProcessInput()
{
    const TimeManager* time = GetTimeManagerPtr();
    ProcessInput(time != nullptr ? time->GetDeltaTime() : 0.0f);
}

void InputManager::ProcessInput(float deltaTime)
{
    // Goes first so that an axis reading row 0 during Update sees this frame's positions.
    CombineJoystickRows();
    for (InputAxis& axis : m_Axes)
        axis.Update(*this, deltaTime);
}

// Held keys, joystick positions, the mouse position and the composition string carry over to the
// next frame.
void InputManager::InputEndFrame()
{
    m_ThisFrameKeyDown.Clear();
    m_ThisFrameKeyUp.Clear();
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_ScrollDelta = Vector2f(0.0f, 0.0f);
    m_InputString.clear();
}

void InputManager::ResetInputAxes()
{
    for (InputAxis& axis : m_Axes)
        axis.ResetValues();
    // A key still physically down stops being held here without a reported release; the next
    // "down" for it counts as a new press.
    m_CurrentKeyState.Clear();
    m_ThisFrameKeyDown.Clear();
    m_ThisFrameKeyUp.Clear();
    std::memset(m_JoystickPos, 0, sizeof(m_JoystickPos));
    m_MouseDelta = Vector2f(0.0f, 0.0f);
    m_ScrollDelta = Vector2f(0.0f, 0.0f);
}
