using System;
using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for tests of Application, Time and the log events: the time and input
    // managers (made on first use, the time manager on a manual clock), frames of the time
    // manager, the quit flag as the batch player reads it, and native-thread logging. Main thread.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EnsureApplicationManagers();

        // Each frame moves the manual clock by `seconds`, then updates the time manager.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StepTimeFrames(int count, double seconds);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool QuitRequested();

        // The end of a frame as the batch player sees it: the quit flag, then cleared.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool EndFrameReadQuit();

        // Logs the text (a plain log message) from a new native thread the runtime does not know,
        // and waits for it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LogFromNativeThread(string message);

        // Logs the text from an unknown native thread while four others hold every entry of the
        // engine's attached-thread table; returns how many of the four were attached.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LogFromNativeThreadWhileAttachTableIsFull(string message);

        // A new display list of `count` displays (count 0 makes Display raise, as an empty list does).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RecreateDisplays(int count);

        // The display part of a frame's platform-events step: onDisplaysUpdated when the list changed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StepPlatformEvents();

        // The reachability flags the platform reports (negative: none can be read), until
        // ClearReachability brings back the machine's own.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetReachabilityFlags(int flags);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearReachability();

        // Operation releases the finaliser thread queued and the main thread has not applied yet.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int PendingOperationReleaseCount();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsLogForwarderRegistered();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LogForwarderRegistrationCount();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int AttachedScriptThreadCount();
    }
}
