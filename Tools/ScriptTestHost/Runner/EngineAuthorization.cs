using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Engine services for the user authorization and platform answer tests. Main thread only.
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

        // A platform that answers Application with this language and splash state and records
        // the URLs it is asked to open; UseNoPlatform restores the answers of a build without a
        // shell.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseRecordingPlatform(int language, bool splash);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseNoPlatform();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int OpenedURLCount();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string OpenedURL(int index);

        // Starts a request on the engine's authorization record (modes 1 camera, 2 microphone),
        // pending until Application.ReplyToUserAuthorizationRequest; false while one is pending.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool BeginUserAuthorizationRequest(int mode);

        // The dialog the GUI draws alone while a request is pending; null with none pending
        // (asking then destroys the dialog's game object).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Component UserAuthorizationDialog();
    }
}
