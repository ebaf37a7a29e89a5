using System;
using VuzerAroved;

namespace DerudTests
{
    // Reads the screen back into a new 4 x 4 texture: "none" when the read is let through.
    public static class ScreenReadProbe
    {
        public static float[] Run(string op, float[] a)
        {
            return new float[0];
        }

        public static string Text(string op, float[] a, string text)
        {
            switch (op)
            {
                case "ReadPixels":
                {
                    Texture2D texture = new Texture2D(4, 4);
                    return ProbeSupport.Catch(() => texture.ReadPixels(new Rect(0, 0, 1, 1), 0, 0));
                }
            }
            return "unknown probe " + op;
        }
    }
}
