using VuzerAroved;

namespace DerudTests
{
    // Loops run inside one invocation, so a benchmark measures the calls and not the invocation
    // that starts the loop.
    public static class ApplicationBenchmarkLoops
    {
        public static float DeltaTimeTimes(int count)
        {
            float sum = 0f;
            for (int i = 0; i < count; ++i)
                sum += Time.deltaTime;
            return sum;
        }

        // The anchor of DeltaTimeTimes: an internal call that only returns a constant.
        public static int EmptyInternalCallTimes(int count)
        {
            int sum = 0;
            for (int i = 0; i < count; ++i)
                sum += Application.isEditor ? 1 : 0;
            return sum;
        }

        public static int LoadTimes(string path, int count)
        {
            int found = 0;
            for (int i = 0; i < count; ++i)
                found += Resources.Load(path) != null ? 1 : 0;
            return found;
        }

        static int s_Received;

        static void Count(string condition, string stackTrace, LogType type)
        {
            ++s_Received;
        }

        public static void AddLogHandler()
        {
            Application.logMessageReceived += Count;
        }

        public static void RemoveLogHandler()
        {
            Application.logMessageReceived -= Count;
        }

        public static void LogTimes(int count)
        {
            for (int i = 0; i < count; ++i)
                Debug.Log("bench");
        }
    }
}
