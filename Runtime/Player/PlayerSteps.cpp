#include "Runtime/Player/PlayerSteps.h"

namespace
{
PlayerStepObserver* gObserver = nullptr;
}

void RunPlayerSteps(const PlayerStep* steps, int count)
{
    for (int i = 0; i < count; ++i)
    {
        if (steps[i].run == nullptr)
            continue;
        NotePlayerStep(steps[i].name);
        steps[i].run();
    }
}

void SetPlayerStepObserver(PlayerStepObserver* observer)
{
    gObserver = observer;
}

void NotePlayerStep(const char* name)
{
    if (gObserver != nullptr)
        gObserver(name);
}
