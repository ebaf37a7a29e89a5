using VuzerAroved;

namespace GestureKitScripts
{
    // Conversions of a value taken as pixels.
    public static class GestureKitExtensions
    {
        public static float Convert(this float value, DistanceUnit fromUnit, DistanceUnit toUnit)
        {
            return GestureKit.Convert(value, fromUnit, toUnit);
        }

        public static Vector2 Convert(this Vector2 value, DistanceUnit fromUnit, DistanceUnit toUnit)
        {
            return GestureKit.Convert(value, fromUnit, toUnit);
        }

        public static float In(this float pixels, DistanceUnit unit) { return GestureKit.Convert(pixels, DistanceUnit.Pixels, unit); }
        public static Vector2 In(this Vector2 pixels, DistanceUnit unit) { return GestureKit.Convert(pixels, DistanceUnit.Pixels, unit); }
        public static float Centimeters(this float pixels) { return pixels.In(DistanceUnit.Centimeters); }
        public static Vector2 Centimeters(this Vector2 pixels) { return pixels.In(DistanceUnit.Centimeters); }
        public static float Inches(this float pixels) { return pixels.In(DistanceUnit.Inches); }
        public static Vector2 Inches(this Vector2 pixels) { return pixels.In(DistanceUnit.Inches); }

        public static string Abreviation(this DistanceUnit unit)
        {
            switch (unit)
            {
                case DistanceUnit.Pixels: return "px";
                case DistanceUnit.Inches: return "in";
                case DistanceUnit.Centimeters: return "cm";
                default: return unit.ToString();
            }
        }
    }
}
