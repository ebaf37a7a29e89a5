using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for tests of the UDP transport's script side. Main thread.
    public static partial class Engine
    {
        // Runs the player loop's transport slot as a frame does; false when the slot is empty.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool RunNetworkTransportSlot();
    }
}
