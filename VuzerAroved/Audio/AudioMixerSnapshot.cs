using System.Runtime.CompilerServices;

namespace VuzerAroved.Audio
{
    // A named set of a mixer's parameter values. Main thread.
    public class AudioMixerSnapshot : Object
    {
        internal AudioMixerSnapshot()
        {
        }

        public extern AudioMixer audioMixer
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Moves the snapshot's mixer to this snapshot over timeToReach seconds; nothing when the
        // mixer is gone.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void TransitionTo(float timeToReach);
    }
}
