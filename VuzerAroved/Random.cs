using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The engine's process-wide random generator (xorshift128). Every member draws from, and
    // seed reseeds, the one state; reading seed after a draw gives the generator's current first
    // word, not the seed that was set. The state has no lock: use it from the main thread.
    public static class Random
    {
        public static extern int seed
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Both bounds inclusive, in either order.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float Range(float min, float max);

        // min inclusive, max exclusive: [min, max); for min > max, (max, min]; min == max gives
        // min without drawing.
        public static int Range(int min, int max)
        {
            return RandomRangeInt(min, max);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int RandomRangeInt(int min, int max);

        [Obsolete("Use Random.Range instead")]
        public static float RandomRange(float min, float max)
        {
            return Range(min, max);
        }

        [Obsolete("Use Random.Range instead")]
        public static int RandomRange(int min, int max)
        {
            return RandomRangeInt(min, max);
        }

        // [0, 1], both ends included.
        public static extern float value
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static Vector3 insideUnitSphere
        {
            get
            {
                Vector3 value;
                INTERNAL_get_insideUnitSphere(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_insideUnitSphere(out Vector3 value);

        public static Vector2 insideUnitCircle
        {
            get
            {
                Vector2 value;
                GetRandomUnitCircle(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void GetRandomUnitCircle(out Vector2 output);

        public static Vector3 onUnitSphere
        {
            get
            {
                Vector3 value;
                INTERNAL_get_onUnitSphere(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_onUnitSphere(out Vector3 value);

        // Four independent components normalised: not uniform over the rotations.
        public static Quaternion rotation
        {
            get
            {
                Quaternion value;
                INTERNAL_get_rotation(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_rotation(out Quaternion value);

        public static Quaternion rotationUniform
        {
            get
            {
                Quaternion value;
                INTERNAL_get_rotationUniform(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_get_rotationUniform(out Quaternion value);

        public static Color ColorHSV()
        {
            return ColorHSV(0f, 1f, 0f, 1f, 0f, 1f, 1f, 1f);
        }

        public static Color ColorHSV(float hueMin, float hueMax)
        {
            return ColorHSV(hueMin, hueMax, 0f, 1f, 0f, 1f, 1f, 1f);
        }

        public static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax)
        {
            return ColorHSV(hueMin, hueMax, saturationMin, saturationMax, 0f, 1f, 1f, 1f);
        }

        public static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin, float valueMax)
        {
            return ColorHSV(hueMin, hueMax, saturationMin, saturationMax, valueMin, valueMax, 1f, 1f);
        }

        // Four draws, in the order hue, saturation, value, alpha.
        public static Color ColorHSV(float hueMin, float hueMax, float saturationMin, float saturationMax, float valueMin, float valueMax, float alphaMin, float alphaMax)
        {
            float h = Mathf.Lerp(hueMin, hueMax, value);
            float s = Mathf.Lerp(saturationMin, saturationMax, value);
            float v = Mathf.Lerp(valueMin, valueMax, value);
            Color color = Color.HSVToRGB(h, s, v, true);
            color.a = Mathf.Lerp(alphaMin, alphaMax, value);
            return color;
        }
    }
}
