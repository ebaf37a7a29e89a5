using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // HTML colour text ("#RRGGBB", "#RGBA", colour names) to colours and back.
    public static class ColorUtility
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern bool DoTryParseHtmlColor(string htmlString, out Color32 color);

        // On failure the colour is opaque white (the parser writes white before it fails).
        public static bool TryParseHtmlString(string htmlString, out Color color)
        {
            Color32 parsed = new Color32(0, 0, 0, 0);
            bool result = DoTryParseHtmlColor(htmlString, out parsed);
            color = parsed;
            return result;
        }

        // Hexadecimal bytes that TryParseHtmlString reads back (truncating conversion).
        public static string ToHtmlStringRGB(Color color)
        {
            Color32 c = color;
            return String.Format("{0:X2}{1:X2}{2:X2}", new object[] { c.r, c.g, c.b });
        }

        public static string ToHtmlStringRGBA(Color color)
        {
            Color32 c = color;
            return String.Format("{0:X2}{1:X2}{2:X2}{3:X2}", new object[] { c.r, c.g, c.b, c.a });
        }
    }
}
