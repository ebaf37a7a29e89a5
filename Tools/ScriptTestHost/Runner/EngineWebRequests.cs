using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the web-request suites: the web-request system started as the player
    // starts it (its 16 workers included) and stopped again. Main thread only.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartWebRequests();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopWebRequests();

        // One frame's delivery to script download handlers.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PumpWebRequests();
    }
}
