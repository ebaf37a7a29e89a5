using System;
using System.Globalization;
using TolvarEngine.Extension;
using VuzerAroved;

namespace TolvarEngine
{
    // A colour as hue (a fraction of the circle: 0 red, 1/3 green, 2/3 blue), saturation,
    // brightness (the largest RGB channel) and alpha.
    public class HSBColor
    {
        // 1/360 as a single, as the conversion has always used it.
        const float DegreesToFraction = 0.0027777778f;

        public float hue;
        public float saturation;
        public float brightness;
        public float alpha;

        public HSBColor(float hue, float saturation, float brightness, float alpha)
        {
            this.hue = hue;
            this.saturation = saturation;
            this.brightness = brightness;
            this.alpha = alpha;
        }

        public HSBColor(float hue, float saturation, float brightness) : this(hue, saturation, brightness, 1f)
        {
        }

        public HSBColor(Color color)
        {
            HSBColor from = FromColor(color);
            hue = from.hue;
            saturation = from.saturation;
            brightness = from.brightness;
            alpha = from.alpha;
        }

        public static HSBColor FromColor(Color color)
        {
            HSBColor result = new HSBColor(0f, 0f, 0f, color.a);
            float r = color.r, g = color.g, b = color.b;
            float max = Mathf.Max(r, Mathf.Max(g, b));
            if (max <= 0f)
                return result;
            float min = Mathf.Min(r, Mathf.Min(g, b));
            float dif = max - min;
            if (max > min)
            {
                if (g == max)
                    result.hue = (b - r) / dif * 60f + 120f;
                else if (b == max)
                    result.hue = (r - g) / dif * 60f + 240f;
                else if (b > g)
                    result.hue = (g - b) / dif * 60f + 360f;
                else
                    result.hue = (g - b) / dif * 60f;
                if (result.hue < 0f)
                    result.hue += 360f;
            }
            else
            {
                result.hue = 0f;
            }
            result.hue *= DegreesToFraction;
            result.saturation = dif / max;
            result.brightness = max;
            return result;
        }

        public static Color ToColor(HSBColor hsb)
        {
            float r = hsb.brightness, g = hsb.brightness, b = hsb.brightness;
            if (hsb.saturation != 0f)
            {
                float max = hsb.brightness;
                float dif = hsb.brightness * hsb.saturation;
                float min = hsb.brightness - dif;
                float h = hsb.hue * 360f;
                if (h < 60f) { r = max; g = dif * h / 60f + min; b = min; }
                else if (h < 120f) { r = dif * (h - 120f) / -60f + min; g = max; b = min; }
                else if (h < 180f) { r = min; g = max; b = dif * (h - 120f) / 60f + min; }
                else if (h < 240f) { r = min; g = dif * (h - 240f) / -60f + min; b = max; }
                else if (h < 300f) { r = dif * (h - 240f) / 60f + min; g = min; b = max; }
                else if (h <= 360f) { r = max; g = min; b = dif * (h - 360f) / -60f + min; }
                else { r = 0f; g = 0f; b = 0f; }
            }
            return new Color(Mathf.Clamp01(r), Mathf.Clamp01(g), Mathf.Clamp01(b), hsb.alpha);
        }

        public Color ToColor() { return ToColor(this); }

        // The short way round the hue circle; t is clamped to 0..1.
        public static HSBColor Lerp(HSBColor a, HSBColor b, float t)
        {
            float h, s;
            if (a.brightness == 0f)
            {
                h = b.hue;
                s = b.saturation;
            }
            else if (b.brightness == 0f)
            {
                h = a.hue;
                s = a.saturation;
            }
            else
            {
                if (a.saturation == 0f)
                {
                    h = b.hue;
                }
                else if (b.saturation == 0f)
                {
                    h = a.hue;
                }
                else
                {
                    float angle = Mathf.LerpAngle(a.hue * 360f, b.hue * 360f, t);
                    while (angle < 0f)
                        angle += 360f;
                    while (angle > 360f)
                        angle -= 360f;
                    h = angle / 360f;
                }
                s = Mathf.Lerp(a.saturation, b.saturation, t);
            }
            return new HSBColor(h, s, Mathf.Lerp(a.brightness, b.brightness, t), Mathf.Lerp(a.alpha, b.alpha, t));
        }

        public override string ToString()
        {
            return string.Format(CultureInfo.InvariantCulture, TolvarCoreTexts.HsbFormat, hue, saturation, brightness, alpha);
        }
    }

    public static class ColorExtensions
    {
        public static string ToColorTag(this Color32 color) { return color.ToColorTagExt(); }
        public static string ToColorTag(this Color color) { return color.ToColorTagExt(); }
    }

    public enum UGUIAnchorPointEnum
    {
        TopLeft = 0, TopCenter = 1, TopRight = 2, TopStretch = 3,
        MiddleLeft = 4, MiddleCenter = 5, MiddleRight = 6, MiddleStretch = 7,
        BottomLeft = 8, BottomCenter = 9, BottomRight = 10, BottomStretch = 11,
        StretchLeft = 12, StretchCenter = 13, StretchRight = 14, StretchBoth = 15,
    }

    // Canvas anchor presets: min and max anchors per preset (0 left or bottom, 1 right or top).
    public static class UGUIAnchorPoint
    {
        static readonly Vector2[] min;
        static readonly Vector2[] max;

        static UGUIAnchorPoint()
        {
            float[] xMin = { 0, 0.5f, 1, 0 };
            float[] xMax = { 0, 0.5f, 1, 1 };
            float[] yMin = { 1, 0.5f, 0, 0 };
            float[] yMax = { 1, 0.5f, 0, 1 };
            min = new Vector2[16];
            max = new Vector2[16];
            for (int row = 0; row < 4; row++)
            {
                for (int column = 0; column < 4; column++)
                {
                    // The last row stretches vertically; its columns are left, centre, right, both.
                    min[row * 4 + column] = new Vector2(xMin[column], yMin[row]);
                    max[row * 4 + column] = new Vector2(xMax[column], yMax[row]);
                }
            }
        }

        // A value outside 0..15 raises the index error.
        public static Vector2 Min(this UGUIAnchorPointEnum anchor) { return min[(int)anchor]; }
        public static Vector2 Max(this UGUIAnchorPointEnum anchor) { return max[(int)anchor]; }
    }
}
