#include "Runtime/Player/PlayerSteps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
PlayerStepObserver* gObserver = nullptr;

// Filled during static initialisation: plain constant-initialised storage, so the order in
// which the registering files initialise does not matter.
struct ProvidedStep
{
    const char* name;
    void (*run)();
};
ProvidedStep gProvided[kMaxProvidedPlayerSteps];
int gProvidedCount = 0;
}

PlayerStepProvider::PlayerStepProvider(const char* name, void (*run)())
{
    if (gProvidedCount == kMaxProvidedPlayerSteps)
    {
        // Static initialisation: no log exists yet, and a lost step would go unnoticed.
        std::fprintf(stderr, "PlayerStepProvider: more than %d provided steps ('%s')\n", kMaxProvidedPlayerSteps, name);
        std::abort();
    }
    gProvided[gProvidedCount++] = {name, run};
}

void (*FindProvidedPlayerStep(const char* name))()
{
    for (int i = 0; i < gProvidedCount; ++i)
    {
        if (std::strcmp(gProvided[i].name, name) == 0)
            return gProvided[i].run;
    }
    return nullptr;
}

void RunProvidedPlayerStep(const char* name)
{
    if (void (*run)() = FindProvidedPlayerStep(name))
        run();
}

void RunPlayerSteps(const PlayerStep* steps, int count)
{
    for (int i = 0; i < count; ++i)
    {
        void (*run)() = steps[i].run != nullptr ? steps[i].run : FindProvidedPlayerStep(steps[i].name);
        if (run == nullptr)
            continue;
        NotePlayerStep(steps[i].name);
        run();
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
