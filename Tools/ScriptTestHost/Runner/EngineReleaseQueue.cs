using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for tests of finaliser releases, which the runtime's finaliser thread
    // queues for the main thread.
    public static partial class Engine
    {
        // Releases queued by finalisers that the main thread has not yet applied.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int QueuedMainThreadReleases();

        // Applies them now, as the player loop does once a frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DrainMainThreadReleases();
    }
}
