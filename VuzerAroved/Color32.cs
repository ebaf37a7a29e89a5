using System;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // Four byte channels, aligned as one 32-bit word (the overlapping rgba field) so that native
    // code reads it as the engine's ColorRGBA32.
    [StructLayout(LayoutKind.Explicit)]
    [UsedByNativeCode]
    public struct Color32
    {
        #pragma warning disable 169, 414
        [FieldOffset(0)]
        private int rgba;
        #pragma warning restore 169, 414

        [FieldOffset(0)]
        public byte r;
        [FieldOffset(1)]
        public byte g;
        [FieldOffset(2)]
        public byte b;
        [FieldOffset(3)]
        public byte a;

        public Color32(byte r, byte g, byte b, byte a)
        {
            rgba = 0;
            this.r = r;
            this.g = g;
            this.b = b;
            this.a = a;
        }

        // Truncates toward zero: only exactly 1 reaches 255.
        // Each channel clamped as Mathf.Clamp01 does, written out: the runtime calls Clamp01
        // rather than inlining it, and every widget fill converts its colour.
        public static implicit operator Color32(Color c)
        {
            float r = c.r, g = c.g, b = c.b, a = c.a;
            if (r < 0f) r = 0f; else if (r > 1f) r = 1f;
            if (g < 0f) g = 0f; else if (g > 1f) g = 1f;
            if (b < 0f) b = 0f; else if (b > 1f) b = 1f;
            if (a < 0f) a = 0f; else if (a > 1f) a = 1f;
            Color32 result;
            result.rgba = 0;
            result.r = (byte)(r * 255f);
            result.g = (byte)(g * 255f);
            result.b = (byte)(b * 255f);
            result.a = (byte)(a * 255f);
            return result;
        }

        public static implicit operator Color(Color32 c)
        {
            return new Color(c.r / 255f, c.g / 255f, c.b / 255f, c.a / 255f);
        }

        public static Color32 Lerp(Color32 a, Color32 b, float t)
        {
            return LerpUnclamped(a, b, Mathf.Clamp01(t));
        }

        // Results outside 0..255 keep their low eight bits.
        public static Color32 LerpUnclamped(Color32 a, Color32 b, float t)
        {
            return new Color32(Channel(a.r, b.r, t), Channel(a.g, b.g, t), Channel(a.b, b.b, t), Channel(a.a, b.a, t));
        }

        static byte Channel(byte from, byte to, float t)
        {
            float value = from + (to - from) * t;
            return unchecked((byte)(int)value);
        }

        public override string ToString()
        {
            return String.Format("RGBA({0}, {1}, {2}, {3})", new object[] { r, g, b, a });
        }

        public string ToString(string format)
        {
            return String.Format("RGBA({0}, {1}, {2}, {3})",
                new object[] { r.ToString(format), g.ToString(format), b.ToString(format), a.ToString(format) });
        }
    }
}
