using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    public enum LocationServiceStatus
    {
        Stopped = 0,
        Initializing = 1,
        Running = 2,
        Failed = 3,
    }

    // One location reading.
    [UsedByNativeCode]
    public struct LocationInfo
    {
        #pragma warning disable 649
        double m_Timestamp;
        float m_Latitude;
        float m_Longitude;
        float m_Altitude;
        float m_HorizontalAccuracy;
        float m_VerticalAccuracy;
        #pragma warning restore 649

        public float latitude { get { return m_Latitude; } }
        public float longitude { get { return m_Longitude; } }
        public float altitude { get { return m_Altitude; } }
        public float horizontalAccuracy { get { return m_HorizontalAccuracy; } }
        public float verticalAccuracy { get { return m_VerticalAccuracy; } }
        public double timestamp { get { return m_Timestamp; } }
    }

    // The device's location updates. The native side does not use the instance.
    public sealed class LocationService
    {
        public extern bool isEnabledByUser
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern LocationServiceStatus status
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public LocationInfo lastData
        {
            get
            {
                LocationInfo info;
                INTERNAL_get_lastData(out info);
                return info;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_lastData(out LocationInfo value);

        // Metres: the accuracy wanted and the distance that makes a new reading.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Start(float desiredAccuracyInMeters, float updateDistanceInMeters);

        public void Start(float desiredAccuracyInMeters)
        {
            Start(desiredAccuracyInMeters, 10.0f);
        }

        public void Start()
        {
            Start(10.0f, 10.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Stop();
    }

    // The device's heading. The native side does not use the instance.
    public sealed class Compass
    {
        public extern float magneticHeading
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float trueHeading
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float headingAccuracy
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public Vector3 rawVector
        {
            get
            {
                Vector3 value;
                INTERNAL_get_rawVector(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_rawVector(out Vector3 value);

        public extern double timestamp
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
