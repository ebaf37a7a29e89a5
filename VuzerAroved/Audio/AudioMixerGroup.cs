using System.Runtime.CompilerServices;

namespace VuzerAroved.Audio
{
    // One group of a mixer's tree: what an AudioSource's outputAudioMixerGroup names. Main thread.
    public class AudioMixerGroup : Object
    {
        internal AudioMixerGroup()
        {
        }

        public extern AudioMixer audioMixer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
