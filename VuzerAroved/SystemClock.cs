using System;

namespace VuzerAroved
{
    // The wall clock and Unix-time conversions, in class-library code. Any thread.
    public sealed class SystemClock
    {
        static readonly DateTime epoch;

        static SystemClock()
        {
            epoch = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc);
        }

        public static DateTime now
        {
            get { return DateTime.Now; }
        }

        // Halves round to the even neighbour (Convert.ToInt64); a result beyond 64 bits raises
        // the class library's OverflowException.
        public static long ToUnixTimeMilliseconds(DateTime date)
        {
            return Convert.ToInt64(SinceEpoch(date).TotalMilliseconds);
        }

        public static long ToUnixTimeSeconds(DateTime date)
        {
            return Convert.ToInt64(SinceEpoch(date).TotalSeconds);
        }

        // A local date is shifted by the local offset; the subtraction compares ticks only.
        static TimeSpan SinceEpoch(DateTime date)
        {
            return date.ToUniversalTime() - epoch;
        }
    }
}
