using System;
using System.Collections.Generic;

namespace VuzerAroved.Assertions
{
    // Float equality within a tolerance, absolute or relative to the larger magnitude. NaN
    // equals nothing, itself included.
    public class FloatComparer : IEqualityComparer<float>
    {
        readonly float m_Error;
        readonly bool m_Relative;

        // The float nearest 1e-5 (bits 0x3727C5AC).
        public const float kEpsilon = 0.00001f;

        public static readonly FloatComparer s_ComparerWithDefaultTolerance;

        static FloatComparer()
        {
            s_ComparerWithDefaultTolerance = new FloatComparer(kEpsilon);
        }

        public FloatComparer() : this(kEpsilon, false)
        {
        }

        public FloatComparer(bool relative) : this(kEpsilon, relative)
        {
        }

        public FloatComparer(float error) : this(error, false)
        {
        }

        public FloatComparer(float error, bool relative)
        {
            m_Error = error;
            m_Relative = relative;
        }

        public bool Equals(float a, float b)
        {
            return m_Relative ? AreEqualRelative(a, b, m_Error) : AreEqual(a, b, m_Error);
        }

        // The comparer's own hash, not the value's: values that compare equal may differ.
        public int GetHashCode(float obj)
        {
            return base.GetHashCode();
        }

        public static bool AreEqual(float expected, float actual, float error)
        {
            return Math.Abs(actual - expected) <= error;
        }

        public static bool AreEqualRelative(float expected, float actual, float error)
        {
            if (expected == actual)
                return true;
            float absExpected = Math.Abs(expected);
            float absActual = Math.Abs(actual);
            float larger = absExpected > absActual ? absExpected : absActual;
            return Math.Abs((actual - expected) / larger) <= error;
        }
    }
}
