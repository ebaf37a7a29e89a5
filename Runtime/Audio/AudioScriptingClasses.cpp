#include "Runtime/Audio/AudioScriptingClasses.h"

#include "Runtime/Allocator/MemoryMacros.h"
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
        SetupModuleScriptingClasses(&FillAudioScriptingClasses, &ClearAudioScriptingClasses);
    }
    return *gAudioScriptingClasses;
}
