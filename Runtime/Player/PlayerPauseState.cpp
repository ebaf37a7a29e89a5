/*
 * Keeps the player's pause state in one file-level variable and passes accepted changes on to
 * audio, time, input, the screen, listeners and the VR device. SetPlayerPause applies the rules,
 * while StorePlayerPauseState writes the same variable with no side effects. Turning on running in
 * background leads back into SetPlayerPause to resume. Focus changes leave the pause state alone
 * and go out as a message.
 */
#include "Runtime/Player/PlayerPauseState.h"

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Interfaces/IAudio.h"
#include "Runtime/Interfaces/IVRDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Misc/GlobalCallbacks.h"
#include "Runtime/Player/PlayerEnvironment.h"
#include "Runtime/Utilities/Word.h"

const char* const kRunInBackgroundWithVRMessage =
    "Cannot set Application.runInBackground. runInBackground is always true while Virtual Reality is enabled.";

namespace
{
PlayerPause gPlayerPause = kPlayerRunning;

// Focus events reach objects only for data built after 2.6.1f3; decided once, on the first
// SetPlayerFocus that finds build settings.
bool gFocusSupportKnown = false;
bool gFocusSupported = false;

// The pause and focus rules need the build settings (slot 10) to be loaded.
bool HasBuildSettings()
{
    return GetManagerPtrFromContext(ManagerContext::kBuildSettings) != nullptr;
}

bool IsFocusEventSupported()
{
    // The answer sticks until the test reset, so the caller checks for build settings before
    // asking.
    if (!gFocusSupportKnown)
    {
        // Strictly greater: data built with exactly 2.6.1f3 gets no focus events.
        gFocusSupported = GetNumericVersion(GetPlayerFiles().GetBuildSettingsVersion()) > GetNumericVersion("2.6.1f3");
        gFocusSupportKnown = true;
    }
    return gFocusSupported;
}
}

void SetPlayerPause(PlayerPause state, bool notify)
{
    // A soft pause cannot weaken a full one: with 2 stored, a request for 1 stops here, while 0
    // goes on and resumes.
    if (state == gPlayerPause || (state == kPlayerPausing && gPlayerPause == kPlayerPaused) || !HasBuildSettings())
        return;
    // A state the VR side would change is dropped whole, before any subsystem has been touched.
    if (GetVRPlayerPauseState(state) != state)
        return;

    // Audio pauses for both pause states, time only for the full one: state 1 gives audio true and
    // the time manager false.
    SetPausePlayerAudio(state);
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetPause(state == kPlayerPaused);

    if (state == kPlayerPaused)
        GetPlayerScreen().OnPlayerPaused();
    else if (state == kPlayerRunning)
        GetPlayerInput().ResetInputAfterPause();

    // Stored before the callbacks run, so a listener asking for the pause state gets an answer
    // based on the new one.
    gPlayerPause = state;

    if (state == kPlayerPausing)
        return;
    if (notify)
        GlobalCallbacks::Get().playerPauseChanged.Invoke(state == kPlayerPaused);
    if (IVRDevice* device = GetIVRDevice())
        device->SetPause(state == kPlayerPaused);
}

PlayerPause GetPlayerPause()
{
    if (gPlayerPause == kPlayerRunning)
        return kPlayerRunning;
    return GetVRPlayerPauseState(gPlayerPause);
}

void SetPausePlayerAudio(PlayerPause state)
{
    if (IAudio* audio = GetIAudio())
        audio->SetApplicationPause(state != kPlayerRunning);
}

void SetPlayerFocus(bool focus)
{
    if (!HasBuildSettings())
        return;
    // Comes before the version check, so input is reset for older data too.
    if (!focus)
        GetPlayerInput().ResetInput();
    if (IsFocusEventSupported())
    {
        MessageData data;
        data.SetBool(focus);
        SendMessageToEveryone(kPlayerFocus, data);
    }
}

void ProcessMouseInWindow()
{
    InputManager* input = GetInputManagerPtr();
    if (input == nullptr)
        return;
    const Vector2f& position = input->GetMousePosition();
    // On a screen 1334 wide, x = 1334 is still inside and x = 1335 is not.
    const bool inside = position.x >= 0.0f && position.y >= 0.0f && position.x <= (float)GetPlayerScreen().GetScreenWidth() &&
                        position.y <= (float)GetPlayerScreen().GetScreenHeight();
    GetPlayerScreen().SetCursorInsideWindow(inside);
}

bool GetPlayerRunInBackground()
{
    return GetPlayerFiles().GetRunInBackground();
}

void SetPlayerRunInBackground(bool run)
{
    IVRDevice* device = GetIVRDevice();
    if (device != nullptr && device->GetForceRunInbackground())
    {
        DebugStringToFile(kRunInBackgroundWithVRMessage, 0, __FILE__, __LINE__, kLogModeWarning);
        return;
    }
    PlayerFiles& files = GetPlayerFiles();
    // Setting true again returns here, so it does not resume a player that was paused in the
    // meantime.
    if (files.GetRunInBackground() == run)
        return;
    files.SetRunInBackground(run);
    // Without player settings the flag stays false: nothing became true, nothing resumes.
    if (run && files.GetRunInBackground())
        SetPlayerPause(kPlayerRunning, true);
}

void StorePlayerPauseState(PlayerPause state)
{
    gPlayerPause = state;
}

void ResetPlayerPauseStateForTests()
{
    gPlayerPause = kPlayerRunning;
    gFocusSupportKnown = false;
    gFocusSupported = false;
}
