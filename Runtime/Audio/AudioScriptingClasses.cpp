#include "Runtime/Audio/AudioScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Scripting/ScriptingClassTables.h"

namespace
{
AudioScriptingClasses* gAudioScriptingClasses = nullptr;

void FillAudioScriptingClasses()
{
    AudioScriptingClasses* table = DERUD_NEW(AudioScriptingClasses, kMemScriptManager)();
    RequireMethod(table->invokePCMReaderCallback, kEngineAssemblyName, "VuzerAroved", "AudioClip", "InvokePCMReaderCallback_Internal");
    RequireMethod(table->invokePCMSetPositionCallback, kEngineAssemblyName, "VuzerAroved", "AudioClip", "InvokePCMSetPositionCallback_Internal");
    RequireMethod(table->invokeOnAudioConfigurationChanged, kEngineAssemblyName, "VuzerAroved", "AudioSettings", "InvokeOnAudioConfigurationChanged");
    table->webCamDevice = OptionalType(kEngineAssemblyName, "VuzerAroved", "WebCamDevice");
    AudioScriptingClasses* previous = gAudioScriptingClasses;
    gAudioScriptingClasses = table;
    DERUD_DELETE(previous, kMemScriptManager);
}

// Run after every script reload: a table in use is looked up again (an unused one is filled on
// its first use) and the audio manager's script arrays are made again in the new domain.
void ReloadAudioScriptingClasses()
{
    if (gAudioScriptingClasses != nullptr)
        FillAudioScriptingClasses();
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->DidReloadDomain();
}

void ClearAudioScriptingClasses()
{
    DERUD_DELETE(gAudioScriptingClasses, kMemScriptManager);
    gAudioScriptingClasses = nullptr;
}
}

const AudioScriptingClasses& GetAudioScriptingClasses()
{
    if (gAudioScriptingClasses == nullptr)
    {
        FillAudioScriptingClasses();
        RegisterAudioScriptingClassesReload();
    }
    return *gAudioScriptingClasses;
}

void RegisterAudioScriptingClassesReload()
{
    SetupModuleScriptingClasses(&ReloadAudioScriptingClasses, &ClearAudioScriptingClasses);
}
