// Native bodies of Runner/EngineKeyboard.cs: a recording keyboard behind the engine's keyboard
// seam, so the keyboard suite sees what script code opened and plays the user's part. Main
// thread.

#include <string>

#include "Runtime/Input/ScreenKeyboard.h"
#include "Runtime/Scripting/ScriptingApi.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"
#include "Runtime/Utilities/Word.h"

namespace
{
// Stands in for the device keyboard and lets a suite drive it through the calls registered at the
// end. UseRecordingKeyboard installs the service, and each Open then logs its parameters, restarts
// the shared state and returns a new keyboard object. Keyboard objects hold no data of their own:
// they read and write gState, which FinishKeyboard also changes to play the user's part.
int gLiveKeyboards = 0;
int gOpened = 0;
std::string gLastParams;

// The one platform keyboard every script keyboard drives, as on the device.
struct KeyboardState
{
    std::string text;
    bool active = false;
    bool done = false;
    bool canceled = false;
};
KeyboardState gState;

class RecordingKeyboard : public ScreenKeyboard
{
public:
    RecordingKeyboard() { ++gLiveKeyboards; }
    ~RecordingKeyboard() override { --gLiveKeyboards; }
    std::string GetText() const override { return gState.text; }
    void SetText(const std::string& text) override { gState.text = text; }
    bool IsActive() const override { return gState.active; }
    void SetActive(bool active) override { gState.active = active; }
    bool IsDone() const override { return gState.done; }
    bool WasCanceled() const override { return gState.canceled; }
};

class RecordingKeyboardService : public ScreenKeyboardService
{
public:
    ScreenKeyboard* Open(const ScreenKeyboardParams& p) override
    {
        // The count and the parameter text describe the request, so they outlast the keyboard and
        // stay readable after it is finished or replaced.
        ++gOpened;
        gLastParams = Format("type=%u autocorrection=%d multiline=%d secure=%d alert=%d text='%s' placeholder='%s'", p.keyboardType,
                             int(p.autocorrection), int(p.multiline), int(p.secure), int(p.alert), p.text.c_str(),
                             p.placeholder.c_str());
        // Starting from a fresh state drops the done or canceled result of the previous keyboard.
        // Older keyboard objects still alive see the new text too.
        gState = KeyboardState();
        gState.text = p.text;
        gState.active = true;
        // The service keeps no pointer to the object; gLiveKeyboards falls again only when its
        // holder deletes it.
        return new RecordingKeyboard();
    }
    bool IsVisible() const override { return gState.active; }
    Rectf GetArea() const override { return gState.active ? Rectf(0.0f, 0.0f, 1024.0f, 216.0f) : Rectf(0.0f, 0.0f, 0.0f, 0.0f); }
};
RecordingKeyboardService gService;

void UseRecordingKeyboard()
{
    // gLiveKeyboards is left alone: keyboards from before may still be alive, and their
    // destructors would take a zeroed count below zero.
    gOpened = 0;
    gLastParams.clear();
    gState = KeyboardState();
    SetScreenKeyboardService(&gService);
}

void UseNoKeyboard()
{
    SetScreenKeyboardService(nullptr);
}

int KeyboardOpenCount() { return gOpened; }
int LiveKeyboardCount() { return gLiveKeyboards; }
ScriptingString* LastKeyboardParams() { return scripting_string_new(gLastParams.c_str()); }

// The user ends the editing: Done, or Cancel.
void FinishKeyboard(unsigned char canceled)
{
    // The text stays, so it can be read after the end. Exactly one of done and canceled is set: 0
    // gives done, any other value canceled. SetActive(false) alone sets neither.
    gState.active = false;
    gState.done = canceled == 0;
    gState.canceled = canceled != 0;
}

void RegisterKeyboardHostCalls()
{
    scripting_add_internal_call("DerudTesting.Engine::UseRecordingKeyboard", (const void*)&UseRecordingKeyboard);
    scripting_add_internal_call("DerudTesting.Engine::UseNoKeyboard", (const void*)&UseNoKeyboard);
    scripting_add_internal_call("DerudTesting.Engine::KeyboardOpenCount", (const void*)&KeyboardOpenCount);
    scripting_add_internal_call("DerudTesting.Engine::LiveKeyboardCount", (const void*)&LiveKeyboardCount);
    scripting_add_internal_call("DerudTesting.Engine::LastKeyboardParams", (const void*)&LastKeyboardParams);
    scripting_add_internal_call("DerudTesting.Engine::FinishKeyboard", (const void*)&FinishKeyboard);
}

InternalCallRegistration sKeyboardHostCalls(&RegisterKeyboardHostCalls);
}
