using System;
using System.Collections.Generic;
using VuzerAroved;

namespace DerudTests
{
    // GUI styles made by script code, for the native tests of who owns their native styles.
    public static class GUIStyleProbe
    {
        static readonly List<GUIStyle> s_Held = new List<GUIStyle>();

        public static float[] Run(string op, float[] a)
        {
            switch (op)
            {
                // a[0] new styles and a copy of the first, kept alive until "Drop"
                case "Hold":
                {
                    int first = s_Held.Count;
                    for (int i = 0; i < (int)a[0]; ++i)
                    {
                        GUIStyle style = new GUIStyle();
                        style.name = "a style name longer than a short string " + i;
                        s_Held.Add(style);
                    }
                    s_Held.Add(new GUIStyle(s_Held[first]));
                    return new float[] { s_Held.Count };
                }
                case "Drop":
                    s_Held.Clear();
                    return new float[0];
                case "Collect":
                    GC.Collect();
                    GC.WaitForPendingFinalizers();
                    GC.Collect();
                    return new float[0];
            }
            throw new ArgumentException("unknown probe " + op);
        }

        public static string Text(string op, float[] a, string text)
        {
            throw new ArgumentException("unknown probe " + op);
        }
    }
}
