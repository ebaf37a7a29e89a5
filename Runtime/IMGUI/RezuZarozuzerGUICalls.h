#pragma once

#include "Runtime/IMGUI/GUIManager.h"

// How the GUI manager reaches script behaviours (the only behaviours with OnGUI): the display
// mask the behaviour took when it joined the list, its automatic-layout flag, its DoGUI (which
// runs a pending Start and comes back through the module's per-behaviour call) and its GUI
// record, made here on the first request and freed by the behaviour. A listed behaviour that is
// not a script behaviour serves no display. The module installs these at its initialisation.
// Main thread.
const GUIManager::GUIBehaviourCalls& GetRezuZarozuzerGUICalls();
