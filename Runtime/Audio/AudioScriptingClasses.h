#pragma once

#include "Runtime/Scripting/ScriptingHandles.h"

// The script methods native audio code calls back by name, and the one optional class it makes
// values of. Filled on first use and again whenever the script classes are reloaded (the
// scripting layer runs the fill after every load), freed when they are cleared; a missing
// method is reported once per fill with the lookup's message and leaves its entry empty.
// Main thread (the callbacks copy their entry before they leave it).
struct AudioScriptingClasses
{
    ScriptingMethod invokePCMReaderCallback;       // VuzerAroved.AudioClip
    ScriptingMethod invokePCMSetPositionCallback;  // VuzerAroved.AudioClip
    ScriptingMethod invokeOnAudioConfigurationChanged; // VuzerAroved.AudioSettings (static)
    ScriptingClass* webCamDevice = nullptr;        // VuzerAroved.WebCamDevice, optional
};

const AudioScriptingClasses& GetAudioScriptingClasses();

// Puts the audio reload on the scripting layer's list of what runs after the script classes
// load again: the audio manager's script arrays are made again in the new domain from then on,
// whether or not the table above was used yet. The audio manager calls it as it is made;
// calling it again adds nothing.
void RegisterAudioScriptingClassesReload();
