/*
 * Keeps the process-wide controller list pointer and implements the fake controllers, which hand
 * back whatever state a test has set.
 */
#include "Host/GameController/GameController.h"

namespace host
{
namespace
{
GameControllerList* s_List = nullptr;
}

GameControllerList* GetGameControllerList() { return s_List; }
void SetGameControllerList(GameControllerList* list) { s_List = list; }

bool FakeGameController::GetExtendedGamepad(ExtendedGamepadState& out) const
{
    if (hasExtended)
        out = extended;
    return hasExtended;
}

bool FakeGameController::GetGamepad(GamepadState& out) const
{
    if (hasGamepad)
        out = gamepad;
    return hasGamepad;
}

bool FakeGameController::GetMotion(ControllerMotionState& out) const
{
    if (hasMotion)
        out = motion;
    return hasMotion;
}

// Each controller is allocated on its own, so the returned reference survives later additions and
// ends when that controller is removed.
FakeGameController& FakeGameControllerList::Add()
{
    m_Controllers.push_back(std::make_unique<FakeGameController>());
    return *m_Controllers.back();
}

// Later controllers move down by one: after Remove(0), the former index 1 is index 0. An index
// past the end is ignored.
void FakeGameControllerList::Remove(size_t index)
{
    if (index < m_Controllers.size())
        m_Controllers.erase(m_Controllers.begin() + (std::ptrdiff_t)index);
}

void FakeGameControllerList::Poll()
{
    for (const std::unique_ptr<FakeGameController>& controller : m_Controllers)
    {
        // Two pending presses call the handler twice. Without a handler they are still used up, so
        // one installed later does not receive old presses. A handler must not add or remove
        // controllers, as this loop is walking the vector.
        for (; controller->pendingPauses > 0; --controller->pendingPauses)
        {
            if (controller->pausedHandler)
                controller->pausedHandler();
        }
    }
}

std::vector<GameController*> FakeGameControllerList::GetControllers()
{
    std::vector<GameController*> list;
    for (const std::unique_ptr<FakeGameController>& controller : m_Controllers)
        list.push_back(controller.get());
    return list;
}
}
