#pragma once

struct ScriptingMethod;

// The canvas module's start-up: its registration with the module manager (the three phases do
// nothing: the canvas classes set themselves up through their class initialisation) and the one
// script method the canvas manager calls each frame.
void RegisterModule_UI();

namespace UI
{
struct UIScriptingClasses;
// Looked up on first use and again with every new script domain; null without scripting.
const UIScriptingClasses* FindUIScriptingClasses();
// Invokes "VuzerAroved.Canvas.SendWillRenderCanvases" (exceptions are logged at the boundary).
void SendWillRenderCanvasesToScripts();
}
