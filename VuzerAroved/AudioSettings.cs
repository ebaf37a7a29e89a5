using System;

namespace VuzerAroved
{
    // Audio configuration. The engine calls InvokeOnAudioConfigurationChanged when the output
    // device changes; the event it raises comes with the audio bindings.
    public sealed class AudioSettings
    {
        [RequiredByNativeCode]
        static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
        {
        }
    }
}
