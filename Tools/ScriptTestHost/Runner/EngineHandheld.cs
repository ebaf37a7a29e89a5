using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the handheld and device suites. Main thread only.
    public static partial class Engine
    {
        // A platform whose device generation is the shell's rule for `model`, with these
        // advertising answers, recording the spinner ("start spinner <stored style>", "stop
        // spinner") and "clear shader cache"; vibration goes to the shell (ShellVibrationCount).
        // UseNoPlatform restores a build without a shell.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseHandheldPlatform(string model, string advertisingIdentifier, bool trackingEnabled);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] TakeHandheldCalls();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ShellVibrationCount();

        // The platform's on-demand requests (done at once) released so far; with true, only
        // those released off the main thread.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ReleasedOnDemandRequests(bool offMainThreadOnly);

        // The build's player settings (their defaults), made when missing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsurePlayerSettings();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetDisplayBufferSetting(bool use32Bit);

        // The player settings' run-in-background flag as the build stores it (the settings made
        // when missing).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetRunInBackgroundSetting(bool run);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool RunInBackgroundSetting();

        // A movie shell recording "hide keyboard" and "play <path> <r> <g> <b> <a> <control>
        // <scaling>" (the colour as bytes), playing from then on with the player paused until
        // FinishRecordedMovie. UseNoMovieShell restores a build without a shell.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseRecordingMovieShell();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FinishRecordedMovie();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] TakeMovieShellCalls();

        // 0 running, 1 pausing, 2 paused.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PlayerPauseState();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseNoMovieShell();

        // The bytes of the path's backup mark ("user.com.apple.MobileBackup") as decimals joined
        // by ",", read with getxattr; null when it has none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string BackupMarkOf(string path);

        // Whether the file system under the path keeps user attributes at all.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool KeepsUserAttributes(string path);

        // setxattr of the backup mark on every path, from C++ (a benchmark's anchor).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetBackupMarksNatively(string[] paths);
    }
}
