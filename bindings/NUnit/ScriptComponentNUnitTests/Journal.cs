using System.Collections.Generic;

namespace DerudTests.ScriptComponents
{
    // What the probe components did, in order; each test starts it empty.
    public static class Journal
    {
        static readonly List<string> s_Lines = new List<string>();

        public static void Log(string line)
        {
            s_Lines.Add(line);
        }

        public static void Clear()
        {
            s_Lines.Clear();
        }

        // Clears the lines and counts frames from here: Frame is 0 until the next frame runs.
        public static void Restart()
        {
            s_Lines.Clear();
            s_BaseFrame = DerudTesting.Engine.ScriptFrameCount();
        }

        static int s_BaseFrame;

        public static int Frame
        {
            get { return DerudTesting.Engine.ScriptFrameCount() - s_BaseFrame; }
        }

        public static string Text
        {
            get { return string.Join(",", s_Lines.ToArray()); }
        }
    }
}
