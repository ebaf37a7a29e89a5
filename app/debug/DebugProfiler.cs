using System.Globalization;
using VuzerAroved;

namespace AppDebug
{
    // Time marks for finding slow steps by hand: each mark logs the time since start-up and
    // the time since the previous mark (for the first mark of a run, since start-up). Main
    // thread only: the previous mark is one static of the run.
    public static class DebugProfiler
    {
        static float lastTime;

        public static void Print(string label)
        {
            float now = Time.realtimeSinceStartup;
            TolvarEngine.Debug.Log(string.Format(CultureInfo.InvariantCulture, AppDebugTexts.ProfilerLine, label, now, now - lastTime));
            lastTime = now;
        }
    }
}
