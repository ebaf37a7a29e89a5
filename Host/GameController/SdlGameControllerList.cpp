#include <SDL.h>

#include <algorithm>

#include "Host/GameController/GameController.h"

namespace host
{
namespace
{
float Stick(SDL_GameController* gc, SDL_GameControllerAxis axis)
{
    // SDL's range is -32768..32767; both ends map to a full deflection.
    const int v = SDL_GameControllerGetAxis(gc, axis);
    return std::max(-1.0f, (float)v / 32767.0f);
}

ControllerButton Button(SDL_GameController* gc, SDL_GameControllerButton button)
{
    ControllerButton b;
    b.pressed = SDL_GameControllerGetButton(gc, button) != 0;
    b.value = b.pressed ? 1.0f : 0.0f;
    return b;
}

ControllerButton Trigger(SDL_GameController* gc, SDL_GameControllerAxis axis)
{
    ControllerButton b;
    b.value = std::clamp((float)SDL_GameControllerGetAxis(gc, axis) / 32767.0f, 0.0f, 1.0f);
    // Analogue triggers count as pressed past half their travel, so resting triggers with a
    // little noise never read as held.
    b.pressed = b.value > 0.5f;
    return b;
}
}

struct SdlGameControllerList::Controller : public GameController
{
    SDL_GameController* handle = nullptr;
    SDL_JoystickID id = -1;
    bool startWasDown = false;

    ~Controller() override
    {
        if (handle)
            SDL_GameControllerClose(handle);
    }

    std::string GetVendorName() const override
    {
        const char* name = SDL_GameControllerName(handle);
        return name ? name : "";
    }

    bool IsAttachedToDevice() const override
    {
        return SDL_JoystickCurrentPowerLevel(SDL_GameControllerGetJoystick(handle)) == SDL_JOYSTICK_POWER_WIRED;
    }

    // SDL maps every controller it knows onto one layout with two sticks, a pad, four face buttons
    // (A bottom, B right, X left, Y top, as the extended profile places them), shoulders and
    // triggers: the extended profile. Its y axes grow downwards; the profile's grow upwards.
    bool GetExtendedGamepad(ExtendedGamepadState& out) const override
    {
        out.leftThumbstick = {Stick(handle, SDL_CONTROLLER_AXIS_LEFTX), -Stick(handle, SDL_CONTROLLER_AXIS_LEFTY)};
        out.rightThumbstick = {Stick(handle, SDL_CONTROLLER_AXIS_RIGHTX), -Stick(handle, SDL_CONTROLLER_AXIS_RIGHTY)};
        out.dpadUp = Button(handle, SDL_CONTROLLER_BUTTON_DPAD_UP);
        out.dpadRight = Button(handle, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        out.dpadDown = Button(handle, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
        out.dpadLeft = Button(handle, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        out.buttonA = Button(handle, SDL_CONTROLLER_BUTTON_A);
        out.buttonB = Button(handle, SDL_CONTROLLER_BUTTON_B);
        out.buttonX = Button(handle, SDL_CONTROLLER_BUTTON_X);
        out.buttonY = Button(handle, SDL_CONTROLLER_BUTTON_Y);
        out.leftShoulder = Button(handle, SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
        out.rightShoulder = Button(handle, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
        out.leftTrigger = Trigger(handle, SDL_CONTROLLER_AXIS_TRIGGERLEFT);
        out.rightTrigger = Trigger(handle, SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
        return true;
    }

    bool GetGamepad(GamepadState&) const override { return false; }
    bool GetMotion(ControllerMotionState&) const override { return false; }
};

SdlGameControllerList::SdlGameControllerList() { m_Up = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

SdlGameControllerList::~SdlGameControllerList()
{
    m_Controllers.clear();
    if (m_Up)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlGameControllerList::Poll()
{
    if (!m_Up)
        return;
    SDL_GameControllerUpdate();
    // Pulled-out controllers go; controllers not yet open join at the end, in device order.
    m_Controllers.erase(std::remove_if(m_Controllers.begin(), m_Controllers.end(),
                                       [](const std::unique_ptr<Controller>& c) { return !SDL_GameControllerGetAttached(c->handle); }),
                        m_Controllers.end());
    const int devices = SDL_NumJoysticks();
    for (int i = 0; i < devices; ++i)
    {
        if (!SDL_IsGameController(i))
            continue;
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        const bool open = std::any_of(m_Controllers.begin(), m_Controllers.end(),
                                      [id](const std::unique_ptr<Controller>& c) { return c->id == id; });
        if (open)
            continue;
        if (SDL_GameController* handle = SDL_GameControllerOpen(i))
        {
            auto controller = std::make_unique<Controller>();
            controller->handle = handle;
            controller->id = id;
            m_Controllers.push_back(std::move(controller));
        }
    }
    // A press of Start (seen as its button going down between two polls) is the pause press.
    for (const std::unique_ptr<Controller>& c : m_Controllers)
    {
        const bool down = SDL_GameControllerGetButton(c->handle, SDL_CONTROLLER_BUTTON_START) != 0;
        if (down && !c->startWasDown && c->pausedHandler)
            c->pausedHandler();
        c->startWasDown = down;
    }
}

std::vector<GameController*> SdlGameControllerList::GetControllers()
{
    std::vector<GameController*> list;
    for (const std::unique_ptr<Controller>& c : m_Controllers)
        list.push_back(c.get());
    return list;
}
}
