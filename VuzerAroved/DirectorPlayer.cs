using System.Runtime.CompilerServices;

namespace VuzerAroved.Experimental.Director
{
    // A component that plays a graph of playables.
    public class DirectorPlayer : Behaviour
    {
        public void Play(Playable pStruct)
        {
            PlayInternal(pStruct, null);
        }

        public void Play(Playable pStruct, object customData)
        {
            PlayInternal(pStruct, customData);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern void PlayInternal(Playable pStruct, object customData);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Stop();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetTime(double time);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern double GetTime();
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetTimeUpdateMode(DirectorUpdateMode mode);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern DirectorUpdateMode GetTimeUpdateMode();
    }
}
