using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the cloud service and online settings suites. Main thread only.
    public static partial class Engine
    {
        // The cloud services manager in its slot, as the global managers bring it; off destroys
        // it with its handlers.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseCloudServiceManager(bool on);

        // The platform's downloads over the shell's HTTP connections, as the player has them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UsePlatformDownloads();

        // One frame's tick of the cloud services (the player loop's slot).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TickCloudServices();

        // The references to the type's handler (the manager's one included); -1 when there is none.
        // Asking makes no handler unless the manager already made one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CloudServiceReferenceCount(int type);

        // The ads settings, the connect settings and the analytics manager in their slots at
        // their defaults; off destroys them.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseOnlineServiceSettings(bool on);

        // The platform's advertising identifier and tracking flag; null restores a device
        // without an advertising framework.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseAdvertisingIdentifier(string identifier, bool trackingEnabled);

        // The handlers the frame ticks.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CloudServiceTickedCount();
    }
}
