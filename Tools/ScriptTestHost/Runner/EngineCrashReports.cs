using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for the crash report suite. Main thread only.
    public static partial class Engine
    {
        // The caches folder (crash reports live in its "CrashReports"); "" restores the default.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseCachesFolder(string folder);

        // A child process installs the crash collector over the reports folder and traps; the
        // name of the report it left, null when it left none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string CrashChildWritingReport();

        // Moves the report's recorded time back by the seconds.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool BackdateCrashReport(string name, double seconds);
    }
}
