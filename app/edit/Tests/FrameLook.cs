using System;
using VuzerAroved;

namespace AppEditTests
{
    // The frame shaders' colour arithmetic done on the processor, as the reference the drawn
    // frames are held to: hue through YIQ, saturation towards the Rec. 601 luma, brightness,
    // contrast about 0.5 grey, then a filter's tint multiplied or screened.
    public static class FrameLook
    {
        public static Color32[] Expected(Color32[] pixels, float brightness, float contrast, float hue, float saturation, bool screen, Color tint)
        {
            Color32[] result = new Color32[pixels.Length];
            for (int i = 0; i < pixels.Length; ++i)
                result[i] = Pixel(pixels[i], brightness, contrast, hue, saturation, screen, tint);
            return result;
        }

        static Color32 Pixel(Color32 p, float brightness, float contrast, float hue, float saturation, bool screen, Color tint)
        {
            double[] c = { p.r / 255.0, p.g / 255.0, p.b / 255.0 };
            if (hue != 0)
                c = TurnHue(c, hue);
            double y = Luma(c);
            double[] tints = { tint.r, tint.g, tint.b };
            byte[] o = new byte[3];
            for (int k = 0; k < 3; ++k)
            {
                double v = y + (c[k] - y) * saturation;
                v = (v * brightness - 0.5) * contrast + 0.5;
                v = Math.Max(0, Math.Min(1, v));
                v = screen ? 1 - (1 - v) * (1 - tints[k]) : v * tints[k];
                o[k] = (byte)Math.Round(v * 255);
            }
            return new Color32(o[0], o[1], o[2], 255);
        }

        static double Luma(double[] c) { return 0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]; }

        static double[] TurnHue(double[] c, double turns)
        {
            double y = Luma(c);
            double i = 0.595716 * c[0] - 0.274453 * c[1] - 0.321263 * c[2];
            double q = 0.211456 * c[0] - 0.522591 * c[1] + 0.311135 * c[2];
            double angle = turns * 2 * Math.PI, s = Math.Sin(angle), k = Math.Cos(angle);
            double ti = i * k - q * s, tq = i * s + q * k;
            return new[] { y + 0.9563 * ti + 0.6210 * tq, y - 0.2721 * ti - 0.6474 * tq, y - 1.1070 * ti + 1.7046 * tq };
        }
    }
}
