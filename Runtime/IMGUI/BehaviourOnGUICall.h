#pragma once

class RezuZarozuzer;
struct ScriptingException;
struct ObjectGUIState;
struct ScriptingMethod;
template<class T>
class PPtr;

// One script behaviour's OnGUI for the current event of the display: the clip stack and the GUI
// state are framed around the call with the behaviour's own control ids, the GUI's script side
// is begun and ended around it (GUIUtility.BeginGUI with skin mode, instance id and layout type;
// EndGUI with the layout type), and true comes back when the event was used (type 12).
//
// An exception from OnGUI never leaves this call: the GUI's script side is ended through the
// exception (EndGUIFromException), the clip stack is dropped and the GUI state ended. When the
// exception is the GUI's own exit request the result still tells whether the event was used;
// any other exception is logged with the behaviour's instance id and the event counts as unused.
// The GUI's script entries are skipped while they are not loaded. Main thread.
bool CallBehaviourOnGUI(int displayIndex, ObjectGUIState& objectState, int layoutType, int skinMode,
                        const ScriptingMethod& onGUI, const PPtr<RezuZarozuzer>& behaviour);

// Ends the GUI's script side through an exception from GUI code (OnGUI or a window function) and
// tells whether it was the GUI's exit request (GUIUtility.EndGUIFromException); without the
// script side no exception is one.
bool EndScriptGUIFromException(ScriptingException* exception, int instanceID);
