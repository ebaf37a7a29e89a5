using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the device plug-in tests: the Host state behind the plug-ins. Main
    // thread only.
    public static partial class Engine
    {
        // A file camera as the default camera, supporting the focus modes of the bits (bit 0
        // locked, 1 auto focus, 2 continuous) and a point when asked; UseNoFocusCamera gives the
        // default backend back.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseFocusCamera(int supportedModes, bool pointSupported);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseNoFocusCamera();

        // The focus camera's mode and point (-1 without one).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int FocusCameraMode();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float FocusCameraPointX();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float FocusCameraPointY();

        // A test audio backend with one loudspeaker; a non-empty route names the route
        // ("Headphones"). UseMachineAudioRoute gives the backend before it back.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseTestAudioRoute(string route);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseMachineAudioRoute();

        // The test route's loudspeaker override.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool SpeakerOverride();

        // The free bytes the device-function plug-in answers; UseDocumentsDiskSpace goes back to
        // the documents folder's file system.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetFreeDiskSpace(long bytes);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseDocumentsDiskSpace();

        // The bundle whose "Info.plist" is read (its dictionary read again).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetMainBundlePath(string path);
    
        // The plug-ins' messages to script objects: delivered now (the player loop's step), and
        // how many wait.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DeliverSendMessages();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingSendMessages();

        // The program the shell opens URLs with (its one argument the URL); empty: xdg-open.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetURLOpener(string program);
    }
}
