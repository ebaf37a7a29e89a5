/*
 * Gives each event its own heap copy of the command name. Copying, assigning and renaming all go
 * through CopyCommandName, and releases go through FreeCommandName, so allocation and release use
 * the same memory label.
 */
#include "Runtime/Input/InputEvent.h"

#include <cstring>

#include "Runtime/Allocator/MemoryMacros.h"

char* InputEvent::CopyCommandName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // The extra byte holds the terminating zero, which memcpy brings along: "Copy" takes 5 bytes.
    const size_t size = std::strlen(name) + 1;
    char* copy = (char*)DERUD_MALLOC(kMemInput, size);
    if (copy != nullptr)
        std::memcpy(copy, name, size);
    return copy;
}

// The pointer comes by value, so the caller's own pointer still names freed memory until it is
// overwritten.
void InputEvent::FreeCommandName(char* name)
{
    if (name != nullptr)
        DERUD_FREE(kMemInput, name);
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type)
    , mousePosition(other.mousePosition)
    , delta(other.delta)
    , button(other.button)
    , modifiers(other.modifiers)
    , pressure(other.pressure)
    , clickCount(other.clickCount)
    , character(other.character)
    , keycode(other.keycode)
    , displayIndex(other.displayIndex)
    , commandString(CopyCommandName(other.commandString))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    // Without this test, self-assignment would free the string and then copy from it.
    if (this == &other)
        return *this;
    FreeCommandName(commandString);
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keycode = other.keycode;
    displayIndex = other.displayIndex;
    commandString = CopyCommandName(other.commandString);
    return *this;
}

InputEvent::~InputEvent()
{
    FreeCommandName(commandString);
}

void InputEvent::Init(int display)
{
    type = kIgnore;
    mousePosition = Vector2f(0.0f, 0.0f);
    delta = Vector2f(0.0f, 0.0f);
    button = 0;
    modifiers = 0;
    pressure = 0.0f;
    clickCount = 0;
    character = 0;
    keycode = 0;
    // Freed rather than dropped: re-initialising an event that carried a command must not leak
    // it (members start null, so this never frees garbage).
    FreeCommandName(commandString);
    commandString = nullptr;
    displayIndex = display;
}

void InputEvent::SetCommandName(const char* name)
{
    // Copied before the old name is freed, because `name` may be this event's own GetCommandName()
    // pointer.
    char* copy = CopyCommandName(name);
    FreeCommandName(commandString);
    commandString = copy;
}
