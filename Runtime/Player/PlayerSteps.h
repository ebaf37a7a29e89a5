#pragma once

// The start-up and clean-up sequences are tables of named steps run in order, so that the order
// reads like a list and a test can watch the real sequence run.
//
// A step without a function belongs to a module above the player, which supplies it (below), or
// to one not part of this build yet: it keeps its place in the table and, with nothing supplied,
// is skipped (and not reported to the observer).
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

// Modules above the player (the shader runtime, ...) supply the functions of their steps by the
// step's name, from a static object in their own file; a table entry without a function of its
// own runs the supplied one. Registration happens during static initialisation, before any table
// runs; at most kMaxProvidedPlayerSteps names.
constexpr int kMaxProvidedPlayerSteps = 32;
class PlayerStepProvider
{
public:
    PlayerStepProvider(const char* name, void (*run)());
};
// The function supplied for a step name, or null.
void (*FindProvidedPlayerStep(const char* name))();
// Runs the supplied function of a step that is not a table entry (part of an entry point's own
// action); nothing when no module supplies it. Not reported to the observer.
void RunProvidedPlayerStep(const char* name);

// Told the name of every step before it runs; null removes it. Tests only; main thread.
typedef void PlayerStepObserver(const char* name);
void SetPlayerStepObserver(PlayerStepObserver* observer);
// Reports a step that is not a table entry (the entry points' own actions) to the observer.
void NotePlayerStep(const char* name);
