using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The output configuration, the DSP clock and the configuration-changed event. The event is
    // raised inside Reset (and the deprecated setters) with deviceWasChanged false, and from the
    // audio update of the next frame with true after the output device changed. Main thread.
    public sealed class AudioSettings
    {
        public delegate void AudioConfigurationChangeHandler(bool deviceWasChanged);

        static AudioConfigurationChangeHandler s_OnAudioConfigurationChanged;

        // No lock: script code and the engine's raise both run on the main thread.
        public static event AudioConfigurationChangeHandler OnAudioConfigurationChanged
        {
            add { s_OnAudioConfigurationChanged = (AudioConfigurationChangeHandler)Delegate.Combine(s_OnAudioConfigurationChanged, value); }
            remove { s_OnAudioConfigurationChanged = (AudioConfigurationChangeHandler)Delegate.Remove(s_OnAudioConfigurationChanged, value); }
        }

        public static extern AudioSpeakerMode driverCapabilities
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern AudioSpeakerMode speakerMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Seconds of mixed output since audio started, paused spans excluded.
        public static extern double dspTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern int outputSampleRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void GetDSPBufferSize(out int bufferLength, out int numBuffers);

        [Obsolete("AudioSettings.SetDSPBufferSize is deprecated and has been replaced by audio project settings and the AudioSettings.GetConfiguration/AudioSettings.Reset API.")]
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetDSPBufferSize(int bufferLength, int numBuffers);

        public static AudioConfiguration GetConfiguration()
        {
            AudioConfiguration config = new AudioConfiguration();
            INTERNAL_CALL_GetConfiguration(ref config);
            return config;
        }

        // Restarts audio with the configuration; true when it took effect.
        public static bool Reset(AudioConfiguration config)
        {
            return INTERNAL_CALL_Reset(ref config);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetConfiguration(ref AudioConfiguration value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Reset(ref AudioConfiguration config);

        // Called by the engine; what a handler throws is logged at the invoke boundary.
        [RequiredByNativeCode]
        static void InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
        {
            AudioConfigurationChangeHandler handler = s_OnAudioConfigurationChanged;
            if (handler != null)
                handler(deviceWasChanged);
        }
    }
}
