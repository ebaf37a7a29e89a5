using System;
using System.Diagnostics;

namespace App
{
    // The wall clock since launch in seconds, unscaled and not tied to frames. Tests and
    // headless runs replace the source to step time by hand. Main thread only.
    public static class SystemTime
    {
        static readonly Stopwatch sinceLaunch = Stopwatch.StartNew();
        static Func<double> source;

        public static double timeSinceLaunch { get { return source != null ? source() : sinceLaunch.Elapsed.TotalSeconds; } }

        // Null gives the clock back to the process's own stopwatch.
        public static void SetSource(Func<double> clock) { source = clock; }
    }
}
