#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Game controllers as the shell reads them once per frame: a list of connected controllers, each
// offering some of three profiles. Values follow the usual controller conventions: sticks and
// directional pads from -1 to 1 with y up, buttons and triggers from 0 to 1 with a pressed flag.
//
// The list in use is chosen once at start-up (SetGameControllerList); none means the platform has
// no controller support. Main thread only; the pause handler runs inside Poll.
namespace host
{
struct ControllerButton
{
    float value = 0.0f;
    bool pressed = false;
};

struct ControllerAxes
{
    float x = 0.0f, y = 0.0f;
};

struct ExtendedGamepadState
{
    ControllerAxes leftThumbstick, rightThumbstick;
    ControllerButton dpadUp, dpadRight, dpadDown, dpadLeft;
    ControllerButton buttonA, buttonB, buttonX, buttonY;
    ControllerButton leftShoulder, rightShoulder, leftTrigger, rightTrigger;
};

// The standard profile: a directional pad, four face buttons and two shoulders.
struct GamepadState
{
    ControllerAxes dpad;
    ControllerButton dpadUp, dpadRight, dpadDown, dpadLeft;
    ControllerButton buttonA, buttonB, buttonX, buttonY;
    ControllerButton leftShoulder, rightShoulder;
};

struct ControllerMotionState
{
    float gravity[3] = {0, 0, 0};
    float userAcceleration[3] = {0, 0, 0};
    float rotationRate[3] = {0, 0, 0};
    float attitude[4] = {0, 0, 0, 1};   // x, y, z, w
};

class GameController
{
public:
    virtual ~GameController() = default;

    // Empty when the controller reports no vendor name.
    virtual std::string GetVendorName() const = 0;
    // True when the controller is connected by wire rather than wirelessly.
    virtual bool IsAttachedToDevice() const = 0;
    // Each false when the controller lacks the profile; the state is then left alone.
    virtual bool GetExtendedGamepad(ExtendedGamepadState& out) const = 0;
    virtual bool GetGamepad(GamepadState& out) const = 0;
    virtual bool GetMotion(ControllerMotionState& out) const = 0;

    // Called once per press of the controller's pause (Start) button. Null until installed.
    std::function<void()> pausedHandler;
};

class GameControllerList
{
public:
    virtual ~GameControllerList() = default;
    // Takes the controllers' current values and connections; pause presses since the last poll
    // call their controllers' handlers.
    virtual void Poll() {}
    // The connected controllers in connection order; valid until the next Poll.
    virtual std::vector<GameController*> GetControllers() = 0;
};

// Null when no list is installed: the platform has no controller support.
GameControllerList* GetGameControllerList();
void SetGameControllerList(GameControllerList* list);

// Test backend: controllers whose values and pause presses the test sets.
class FakeGameController : public GameController
{
public:
    std::string vendorName;
    bool attached = false;
    bool hasExtended = false, hasGamepad = false, hasMotion = false;
    ExtendedGamepadState extended;
    GamepadState gamepad;
    ControllerMotionState motion;
    // Pause presses to deliver at the next poll.
    int pendingPauses = 0;

    std::string GetVendorName() const override { return vendorName; }
    bool IsAttachedToDevice() const override { return attached; }
    bool GetExtendedGamepad(ExtendedGamepadState& out) const override;
    bool GetGamepad(GamepadState& out) const override;
    bool GetMotion(ControllerMotionState& out) const override;
};

class FakeGameControllerList : public GameControllerList
{
public:
    FakeGameController& Add();
    void Remove(size_t index);
    void Poll() override;
    std::vector<GameController*> GetControllers() override;

private:
    std::vector<std::unique_ptr<FakeGameController>> m_Controllers;
};

// SDL2 game controllers (windowed runs). Opens the controller subsystem on construction; a
// controller plugged in later appears at the next poll, one pulled out disappears.
class SdlGameControllerList : public GameControllerList
{
public:
    SdlGameControllerList();
    ~SdlGameControllerList() override;
    bool IsAvailable() const { return m_Up; }
    void Poll() override;
    std::vector<GameController*> GetControllers() override;

private:
    struct Controller;
    bool m_Up = false;
    std::vector<std::unique_ptr<Controller>> m_Controllers;
};
}
