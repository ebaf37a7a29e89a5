using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the user authorization tests. Main thread only.
    public static partial class Engine
    {
        // Capture permissions the test decides, camera (1) and microphone (2) undecided.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseTestCapturePermissions();

        // 1 granted, 2 refused; returns once the engine has heard every answer due.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DecideCapturePermission(int mediaType, int permission);

        // How often the platform was asked to prompt for the type.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int CapturePermissionRequestCount(int mediaType);

        // The frame's platform-events step (display changes, ad events, permission completion).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverPlatformEvents();
    }
}
