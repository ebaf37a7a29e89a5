using VuzerAroved;
using VuzerAroved.iOS;

namespace GestureKitScripts
{
    // The screen density and the conversions between pixels, inches and centimetres. The
    // constants are kept in single precision as given: tested boundaries rest on them.
    public partial class GestureKit
    {
        const float DefaultDpi = 96f;
        const float CentimetersPerInch = 2.54f;
        const float InchesPerCentimeter = 0.39370078f;

        // The engine codes of the touch-screen platforms; 8 is the one this system ships on.
        static readonly int[] s_TouchScreenPlatforms = { 8, 11, 22, 21 };

        static float s_ScreenDpi;

        // Detected on the first read and cached; storing 0 or less makes the next read detect again.
        public static float ScreenDPI
        {
            get
            {
                if (s_ScreenDpi <= 0f)
                    s_ScreenDpi = DetectScreenDPI(Screen.dpi, (int)Device.generation, Screen.width, Screen.height);
                return s_ScreenDpi;
            }
            set { s_ScreenDpi = value; }
        }

        // A 2048 x 1536 device the engine does not recognise (unknown device, iPhone or iPad)
        // and that reports 260 is taken for a 326 dpi one.
        public static float DetectScreenDPI(float engineDpi, int generation, int width, int height)
        {
            float dpi = engineDpi > 0f ? engineDpi : DefaultDpi;
            bool unknown = generation == 0 || generation == 10001 || generation == 10002;
            if (unknown && width == 2048 && height == 1536 && dpi == 260f)
                dpi = 326f;
            return dpi;
        }

        public static bool IsTouchScreenPlatform(RuntimePlatform platform)
        {
            return System.Array.IndexOf(s_TouchScreenPlatforms, (int)platform) >= 0;
        }

        // No shortcut for equal units: the density is read on every call, as callers expect.
        public static float Convert(float distance, DistanceUnit fromUnit, DistanceUnit toUnit)
        {
            float dpi = ScreenDPI;
            float pixels = ToPixels(distance, fromUnit, dpi);
            return FromPixels(pixels, toUnit, dpi);
        }

        public static Vector2 Convert(Vector2 v, DistanceUnit fromUnit, DistanceUnit toUnit)
        {
            return new Vector2(Convert(v.x, fromUnit, toUnit), Convert(v.y, fromUnit, toUnit));
        }

        static float ToPixels(float distance, DistanceUnit unit, float dpi)
        {
            switch (unit)
            {
                case DistanceUnit.Inches: return distance * dpi;
                case DistanceUnit.Centimeters: return dpi * (distance * InchesPerCentimeter);
                default: return distance;
            }
        }

        static float FromPixels(float pixels, DistanceUnit unit, float dpi)
        {
            switch (unit)
            {
                case DistanceUnit.Centimeters: return (pixels / dpi) * CentimetersPerInch;
                case DistanceUnit.Inches: return pixels / dpi;
                default: return pixels;
            }
        }
    }
}
