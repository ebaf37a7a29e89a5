using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // An ad service that records what the script ad classes send (banner types 0 and 1, no
    // interstitials) and the shell's event reports. Main thread only.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseRecordingAds();

        // Back to the answers of a device without ads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseNoAds();

        // "create <type> <layout>", "move <x> <y>", "layout <layout>", "destroy", one a line,
        // since the last take.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string TakeAdCalls();

        // A shell report, raising its flag: 0 banner clicked, 1 banner loaded, 2 banner failed
        // to load, 3 interstitial loaded, 4 interstitial viewed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RaiseAdEvent(int kind);
    }
}
