using System;

namespace App
{
    public static class TimeUtil
    {
        public static string ConvertToClockString(float seconds)
        {
            int minutes = Minutes(seconds);
            return string.Format(UtilTexts.ClockFormat, minutes, WholeSeconds(seconds, minutes));
        }

        public static string ConvertToStopWatchString(float seconds)
        {
            int minutes = Minutes(seconds);
            int hundredths = (int)Math.Floor((seconds - Math.Floor(seconds)) * 100);
            return string.Format(UtilTexts.StopWatchFormat, minutes, WholeSeconds(seconds, minutes), hundredths);
        }

        static int Minutes(float seconds) { return (int)Math.Floor(seconds / 60); }

        static int WholeSeconds(float seconds, int minutes) { return (int)Math.Floor(seconds - minutes * 60); }
    }
}
