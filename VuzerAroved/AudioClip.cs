using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Sample data: imported, recorded, or created and fed by script code. A created clip's reader
    // is called by the engine on the thread that reads the sound: inside Create on the calling
    // thread for a non-streamed clip, on a thread of the audio engine while a streamed one plays
    // (attached to the runtime for the call; the reader must not touch engine objects there).
    public sealed class AudioClip : Object
    {
        public delegate void PCMReaderCallback(float[] data);
        public delegate void PCMSetPositionCallback(int position);

        PCMReaderCallback m_PCMReaderCallback;
        PCMSetPositionCallback m_PCMSetPositionCallback;

        AudioClip()
        {
        }

        // Seconds.
        public extern float length
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Sample frames (samples per channel).
        public extern int samples
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int channels
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int frequency
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [Obsolete("Use AudioClip.loadState instead to get more detailed information about the loading process.")]
        public extern bool isReadyToPlay
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern AudioClipLoadType loadType
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool preloadAudioData
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool loadInBackground
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern AudioDataLoadState loadState
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool LoadAudioData();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool UnloadAudioData();

        // Interleaved samples from offsetSamples on; the native side checks everything.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool GetData(float[] data, int offsetSamples);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetData(float[] data, int offsetSamples);

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool stream)
        {
            return Create(name, lengthSamples, channels, frequency, stream, null, null);
        }

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool stream, PCMReaderCallback pcmreadercallback)
        {
            return Create(name, lengthSamples, channels, frequency, stream, pcmreadercallback, null);
        }

        [Obsolete("The _3D argument of AudioClip is deprecated. Use the spatialBlend property of AudioSource instead to morph between 2D and 3D playback.")]
        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream)
        {
            return Create(name, lengthSamples, channels, frequency, stream, null, null);
        }

        [Obsolete("The _3D argument of AudioClip is deprecated. Use the spatialBlend property of AudioSource instead to morph between 2D and 3D playback.")]
        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream, PCMReaderCallback pcmreadercallback)
        {
            return Create(name, lengthSamples, channels, frequency, stream, pcmreadercallback, null);
        }

        [Obsolete("The _3D argument of AudioClip is deprecated. Use the spatialBlend property of AudioSource instead to morph between 2D and 3D playback.")]
        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool _3D, bool stream, PCMReaderCallback pcmreadercallback, PCMSetPositionCallback pcmsetpositioncallback)
        {
            return Create(name, lengthSamples, channels, frequency, stream, pcmreadercallback, pcmsetpositioncallback);
        }

        // Every argument is checked before anything is made: a refused one leaves no clip.
        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool stream, PCMReaderCallback pcmreadercallback, PCMSetPositionCallback pcmsetpositioncallback)
        {
            if (name == null)
                throw new NullReferenceException();
            if (lengthSamples <= 0)
                throw new ArgumentException("Length of created clip must be larger than 0");
            if (channels <= 0)
                throw new ArgumentException("Number of channels in created clip must be greater than 0");
            if (frequency <= 0)
                throw new ArgumentException("Frequency in created clip must be greater than 0");
            AudioClip clip = Construct_Internal();
            if (pcmreadercallback != null)
                clip.m_PCMReaderCallback += pcmreadercallback;
            if (pcmsetpositioncallback != null)
                clip.m_PCMSetPositionCallback += pcmsetpositioncallback;
            clip.Init_Internal(name, lengthSamples, channels, frequency, stream);
            return clip;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern AudioClip Construct_Internal();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Init_Internal(string name, int lengthSamples, int channels, int frequency, bool stream);

        // Called by the engine on the thread that reads the sound. The field is read once: the
        // main thread may replace the delegate meanwhile.
        [RequiredByNativeCode]
        void InvokePCMReaderCallback_Internal(float[] data)
        {
            PCMReaderCallback reader = m_PCMReaderCallback;
            if (reader != null)
                reader(data);
        }

        [RequiredByNativeCode]
        void InvokePCMSetPositionCallback_Internal(int position)
        {
            PCMSetPositionCallback setter = m_PCMSetPositionCallback;
            if (setter != null)
                setter(position);
        }
    }
}
