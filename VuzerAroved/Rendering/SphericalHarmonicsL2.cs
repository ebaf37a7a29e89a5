using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved.Rendering
{
    // Second-order spherical harmonics of RGB light: 27 floats (108 bytes), the nine
    // coefficients of red, then green, then blue, in the engine's basis order (constant, y, z,
    // x, xy, yz, z^2 - 1/3, xz, x^2 - y^2). The engine reads and writes the value in place.
    [UsedByNativeCode]
    public struct SphericalHarmonicsL2
    {
        float shr0, shr1, shr2, shr3, shr4, shr5, shr6, shr7, shr8;
        float shg0, shg1, shg2, shg3, shg4, shg5, shg6, shg7, shg8;
        float shb0, shb1, shb2, shb3, shb4, shb5, shb6, shb7, shb8;

        const int kCoefficientCount = 27;

        // Only the flat index rgb * 9 + coefficient is checked: (0, 9) is green coefficient 0.
        public float this[int rgb, int coefficient]
        {
            get { return Get(rgb * 9 + coefficient); }
            set { Set(rgb * 9 + coefficient, value); }
        }

        float Get(int index)
        {
            switch ((uint)index)
            {
                case 0: return shr0;
                case 1: return shr1;
                case 2: return shr2;
                case 3: return shr3;
                case 4: return shr4;
                case 5: return shr5;
                case 6: return shr6;
                case 7: return shr7;
                case 8: return shr8;
                case 9: return shg0;
                case 10: return shg1;
                case 11: return shg2;
                case 12: return shg3;
                case 13: return shg4;
                case 14: return shg5;
                case 15: return shg6;
                case 16: return shg7;
                case 17: return shg8;
                case 18: return shb0;
                case 19: return shb1;
                case 20: return shb2;
                case 21: return shb3;
                case 22: return shb4;
                case 23: return shb5;
                case 24: return shb6;
                case 25: return shb7;
                case 26: return shb8;
                default: throw new IndexOutOfRangeException("Invalid index!");
            }
        }

        void Set(int index, float value)
        {
            switch ((uint)index)
            {
                case 0: shr0 = value; break;
                case 1: shr1 = value; break;
                case 2: shr2 = value; break;
                case 3: shr3 = value; break;
                case 4: shr4 = value; break;
                case 5: shr5 = value; break;
                case 6: shr6 = value; break;
                case 7: shr7 = value; break;
                case 8: shr8 = value; break;
                case 9: shg0 = value; break;
                case 10: shg1 = value; break;
                case 11: shg2 = value; break;
                case 12: shg3 = value; break;
                case 13: shg4 = value; break;
                case 14: shg5 = value; break;
                case 15: shg6 = value; break;
                case 16: shg7 = value; break;
                case 17: shg8 = value; break;
                case 18: shb0 = value; break;
                case 19: shb1 = value; break;
                case 20: shb2 = value; break;
                case 21: shb3 = value; break;
                case 22: shb4 = value; break;
                case 23: shb5 = value; break;
                case 24: shb6 = value; break;
                case 25: shb7 = value; break;
                case 26: shb8 = value; break;
                default: throw new IndexOutOfRangeException("Invalid index!");
            }
        }

        public void Clear()
        {
            ClearInternal(ref this);
        }

        private static void ClearInternal(ref SphericalHarmonicsL2 sh)
        {
            INTERNAL_CALL_ClearInternal(ref sh);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_ClearInternal(ref SphericalHarmonicsL2 sh);

        // Adds the colour (alpha ignored) to coefficient 0 of each channel, unscaled.
        public void AddAmbientLight(Color color)
        {
            AddAmbientLightInternal(color, ref this);
        }

        private static void AddAmbientLightInternal(Color color, ref SphericalHarmonicsL2 sh)
        {
            INTERNAL_CALL_AddAmbientLightInternal(ref color, ref sh);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_AddAmbientLightInternal(ref Color color, ref SphericalHarmonicsL2 sh);

        // The light arriving from direction (used as given: pass a unit vector), its colour
        // scaled by 2 * intensity first.
        public void AddDirectionalLight(Vector3 direction, Color color, float intensity)
        {
            Color scaled = color * (2f * intensity);
            AddDirectionalLightInternal(direction, scaled, ref this);
        }

        private static void AddDirectionalLightInternal(Vector3 direction, Color color, ref SphericalHarmonicsL2 sh)
        {
            INTERNAL_CALL_AddDirectionalLightInternal(ref direction, ref color, ref sh);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_AddDirectionalLightInternal(ref Vector3 direction, ref Color color, ref SphericalHarmonicsL2 sh);

        public static SphericalHarmonicsL2 operator *(SphericalHarmonicsL2 lhs, float rhs)
        {
            SphericalHarmonicsL2 r = new SphericalHarmonicsL2();
            for (int i = 0; i < kCoefficientCount; i++)
                r.Set(i, lhs.Get(i) * rhs);
            return r;
        }

        public static SphericalHarmonicsL2 operator *(float lhs, SphericalHarmonicsL2 rhs)
        {
            SphericalHarmonicsL2 r = new SphericalHarmonicsL2();
            for (int i = 0; i < kCoefficientCount; i++)
                r.Set(i, rhs.Get(i) * lhs);
            return r;
        }

        public static SphericalHarmonicsL2 operator +(SphericalHarmonicsL2 lhs, SphericalHarmonicsL2 rhs)
        {
            SphericalHarmonicsL2 r = new SphericalHarmonicsL2();
            for (int i = 0; i < kCoefficientCount; i++)
                r.Set(i, lhs.Get(i) + rhs.Get(i));
            return r;
        }

        // Float comparison in storage order: a NaN coefficient is never equal.
        public static bool operator ==(SphericalHarmonicsL2 lhs, SphericalHarmonicsL2 rhs)
        {
            for (int i = 0; i < kCoefficientCount; i++)
            {
                if (lhs.Get(i) != rhs.Get(i))
                    return false;
            }
            return true;
        }

        public static bool operator !=(SphericalHarmonicsL2 lhs, SphericalHarmonicsL2 rhs)
        {
            return !(lhs == rhs);
        }

        public override bool Equals(object other)
        {
            if (other == null || other.GetType() != typeof(SphericalHarmonicsL2))
                return false;
            return this == (SphericalHarmonicsL2)other;
        }

        // 17, then hash * 23 + the coefficient's bits for each coefficient in storage order (-0 and
        // 0 hash differently, as they do for the vectors).
        public override int GetHashCode()
        {
            int hash = 17;
            unchecked
            {
                for (int i = 0; i < kCoefficientCount; i++)
                    hash = hash * 23 + Mathf.BitsOf(Get(i));
            }
            return hash;
        }
    }
}
