#pragma once

#include <string_view>

#include "Runtime/Containers/DerudString.h"

// Key codes: every key, mouse button and joystick button the input manager tracks is an int in
// 0 .. kKeyCodeCount - 1; 0 is "no key" and is never pressed by stored data. Names are lower case
// and compared exactly (a stored "Space" is not "space").
constexpr int kKeyCodeCount = 570;
constexpr int kMouseButton0KeyCode = 323;      // mouse button n is 323 + n ("mouse 0" .. "mouse 6")
constexpr int kMouseButtonCount = 7;
constexpr int kAnyJoystickButton0KeyCode = 330; // "joystick button 0" .. "joystick button 19"
constexpr int kJoystickButton0KeyCode = 350;    // joystick J (1..11), button B: 350 + 20 (J - 1) + B
constexpr int kJoystickButtonsPerJoystick = 20;

constexpr int MouseButtonToKeyCode(int button)
{
    return kMouseButton0KeyCode + button;
}
constexpr int JoystickButtonToKeyCode(int joystick, int button)
{
    return kJoystickButton0KeyCode + kJoystickButtonsPerJoystick * (joystick - 1) + button;
}

// The name of every code (index = code); codes without a key have "".
extern const char* const g_KeyToName[kKeyCodeCount];

// Fills the reverse map (name -> code) from g_KeyToName, index 0 upwards, so that for a repeated
// name the highest code wins (only "" repeats). Runs once per class initialisation: the input
// manager's InitializeClass calls it and its CleanupClass (CleanupKeyNameMapping) drops the map,
// after which the next initialisation fills it again. Main thread.
void SetupKeyNameMapping();
void CleanupKeyNameMapping();
bool IsKeyNameMappingSetUp();

// 0 for "" and for unknown names. Before SetupKeyNameMapping (or after clean-up) the table is
// searched directly, with the same answers. Main thread.
int StringToKey(std::string_view name);

// The table name for 0 <= code < kKeyCodeCount, "" otherwise.
DerudStr KeyToString(int code);
// The same without a copy (static storage).
const char* KeyToCString(int code);
