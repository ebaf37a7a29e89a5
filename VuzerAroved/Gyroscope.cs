using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // One gyroscope of the device, by index. On a device without one every vector is zero, the
    // attitude is the identity and it stays disabled.
    public sealed class Gyroscope
    {
        int m_GyroIndex;

        internal Gyroscope(int index)
        {
            m_GyroIndex = index;
        }

        internal int index
        {
            get { return m_GyroIndex; }
        }

        static Vector3 rotationRate_Internal(int idx) { Vector3 v; INTERNAL_CALL_rotationRate_Internal(idx, out v); return v; }
        static Vector3 rotationRateUnbiased_Internal(int idx) { Vector3 v; INTERNAL_CALL_rotationRateUnbiased_Internal(idx, out v); return v; }
        static Vector3 gravity_Internal(int idx) { Vector3 v; INTERNAL_CALL_gravity_Internal(idx, out v); return v; }
        static Vector3 userAcceleration_Internal(int idx) { Vector3 v; INTERNAL_CALL_userAcceleration_Internal(idx, out v); return v; }
        static Quaternion attitude_Internal(int idx) { Quaternion q; INTERNAL_CALL_attitude_Internal(idx, out q); return q; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_rotationRate_Internal(int idx, out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_rotationRateUnbiased_Internal(int idx, out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_gravity_Internal(int idx, out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_userAcceleration_Internal(int idx, out Vector3 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_attitude_Internal(int idx, out Quaternion value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool getEnabled_Internal(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void setEnabled_Internal(int idx, bool enabled);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern float getUpdateInterval_Internal(int idx);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void setUpdateInterval_Internal(int idx, float interval);

        public Vector3 rotationRate { get { return rotationRate_Internal(m_GyroIndex); } }
        public Vector3 rotationRateUnbiased { get { return rotationRateUnbiased_Internal(m_GyroIndex); } }
        public Vector3 gravity { get { return gravity_Internal(m_GyroIndex); } }
        public Vector3 userAcceleration { get { return userAcceleration_Internal(m_GyroIndex); } }
        public Quaternion attitude { get { return attitude_Internal(m_GyroIndex); } }

        public bool enabled
        {
            get { return getEnabled_Internal(m_GyroIndex); }
            set { setEnabled_Internal(m_GyroIndex, value); }
        }

        // Seconds.
        public float updateInterval
        {
            get { return getUpdateInterval_Internal(m_GyroIndex); }
            set { setUpdateInterval_Internal(m_GyroIndex, value); }
        }
    }
}
