using System;
using System.Diagnostics;

namespace App
{
    // The wall clock since launch in seconds, unscaled and not tied to frames: the process's own
    // stopwatch rather than time - startTime, so a clock change never runs it back. Tests and
    // headless runs replace the source to step time by hand. Main thread only.
    public static class SystemTime
    {
        static readonly Stopwatch sinceLaunch = Stopwatch.StartNew();
        static Func<double> source;

        // The local date-time in seconds (its tick count of 100 ns), which jumps with the clock;
        // startTime is its value when the class was first used.
        public static double time { get { return DateTime.Now.Ticks * 1e-7; } }
        public static readonly double startTime = time;

        public static double timeSinceLaunch { get { return source != null ? source() : sinceLaunch.Elapsed.TotalSeconds; } }

        // Null gives the clock back to the process's own stopwatch.
        public static void SetSource(Func<double> clock) { source = clock; }
    }
}
