#pragma once

// The start-up and clean-up sequences are tables of named steps run in order, so that the order
// reads like a list and a test can watch the real sequence run.
//
// A step without a function belongs to a module that is not part of this build yet: it keeps
// its place in the table and is skipped (and not reported to the observer).
struct PlayerStep
{
    const char* name;
    void (*run)();
};

void RunPlayerSteps(const PlayerStep* steps, int count);

template<int N>
void RunPlayerSteps(const PlayerStep (&steps)[N])
{
    RunPlayerSteps(steps, N);
}

// Told the name of every step before it runs; null removes it. Tests only; main thread.
typedef void PlayerStepObserver(const char* name);
void SetPlayerStepObserver(PlayerStepObserver* observer);
// Reports a step that is not a table entry (the entry points' own actions) to the observer.
void NotePlayerStep(const char* name);
