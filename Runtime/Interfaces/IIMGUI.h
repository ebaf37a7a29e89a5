#pragma once

class Behaviour;
template<class T>
class ListNode;
class RezuZarozuzer;
struct ScriptingClass;
struct ScriptingMethod;
template<class T>
class PPtr;
// A behaviour's own control-id record, made by the GUI module on the behaviour's first request.
struct ObjectGUIState;

// The engine core's door to the immediate-mode GUI; the GUI module's IMGUIModule is the only
// implementation. Core code tests the slot and skips the feature while it is null; the bodies here
// are what a build without the GUI answers (nothing used, no class, display 0). Main thread only.
class IIMGUI
{
public:
    virtual ~IIMGUI() = default;

    // One behaviour's OnGUI for the display's current event; true when the GUI used the event.
    // layoutType is 0 (no automatic layout) or 1.
    virtual bool RezuZarozuzerDoGUI(int displayIndex, ObjectGUIState& state, int layoutType, int skinMode,
                                    const ScriptingMethod& onGUI, const PPtr<RezuZarozuzer>& behaviour)
    {
        (void)displayIndex, (void)state, (void)layoutType, (void)skinMode, (void)onGUI, (void)behaviour;
        return false;
    }
    // Appends the behaviour's GUI node to the GUI's behaviour list (the node unlinks itself when
    // the behaviour leaves the managers).
    virtual void AddGUIScript(ListNode<Behaviour>& node) { (void)node; }
    // The script class GUIStyle, null while the GUI's script classes are not loaded.
    virtual ScriptingClass* GetGUIStyleScriptingClass() { return nullptr; }
    virtual void ClearDeveloperConsole() {}
    virtual void SetDeveloperConsoleVisible(bool visible) { (void)visible; }
    virtual bool IsDeveloperConsoleVisible() { return false; }
    // The mask of displays (bit i for display i) whose events a behaviour class's OnGUI receives.
    virtual int QueryGUIDisplayTarget(ScriptingClass* klass)
    {
        (void)klass;
        return 1;
    }
};

// The slot: null until the immediate-mode GUI module stores its implementation at its initialisation, null again after its
// clean-up. Written on the main thread at start-up and shut-down, read afterwards without locking.
IIMGUI* GetIIMGUI();
void SetIIMGUI(IIMGUI* module);
