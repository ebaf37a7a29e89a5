using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // This frame's input: keys by code and by name, virtual axes and buttons, the mouse (on a
    // touch screen the first finger stands for it), touches and the accelerometer. The engine
    // samples input once per frame; these calls only read that frame's state. Main thread only.
    public sealed class Input
    {
        static Gyroscope m_MainGyro;
        static LocationService locationServiceInstance;
        static Compass compassInstance;

        // ---- keys: codes 1 .. 569; 0 is no key (always false); anything else raises.

        public static bool GetKey(KeyCode key) { return GetKeyInt((int)key); }
        public static bool GetKey(string name) { return GetKeyString(name); }
        public static bool GetKeyDown(KeyCode key) { return GetKeyDownInt((int)key); }
        public static bool GetKeyDown(string name) { return GetKeyDownString(name); }
        public static bool GetKeyUp(KeyCode key) { return GetKeyUpInt((int)key); }
        public static bool GetKeyUp(string name) { return GetKeyUpString(name); }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyDownInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyDownString(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyUpInt(int key);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool GetKeyUpString(string name);

        // ---- virtual axes and buttons

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetAxis(string axisName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetAxisRaw(string axisName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetButton(string buttonName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetButtonDown(string buttonName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetButtonUp(string buttonName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetInputAxes();

        public static extern bool anyKey
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool anyKeyDown
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string inputString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // ---- mouse: buttons 0 .. 6

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButton(int button);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButtonDown(int button);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool GetMouseButtonUp(int button);

        public static Vector3 mousePosition
        {
            get
            {
                Vector3 value;
                INTERNAL_get_mousePosition(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_mousePosition(out Vector3 value);

        public static Vector2 mouseScrollDelta
        {
            get
            {
                Vector2 value;
                INTERNAL_get_mouseScrollDelta(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_mouseScrollDelta(out Vector2 value);

        public static extern bool mousePresent
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool simulateMouseWithTouches
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [Obsolete("eatKeyPressOnTextFieldFocus property is deprecated, and only provided to support legacy behavior.")]
        public static extern bool eatKeyPressOnTextFieldFocus
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // ---- text composition

        public static extern IMECompositionMode imeCompositionMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern string compositionString
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool imeIsSelected
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static Vector2 compositionCursorPos
        {
            get
            {
                Vector2 value;
                INTERNAL_get_compositionCursorPos(out value);
                return value;
            }
            set { INTERNAL_set_compositionCursorPos(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_compositionCursorPos(out Vector2 value);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_set_compositionCursorPos(ref Vector2 value);

        // ---- touches

        public static extern int touchCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Raises ArgumentException "Index out of bounds." outside 0 .. touchCount - 1.
        public static Touch GetTouch(int index)
        {
            Touch touch;
            GetTouch(index, out touch);
            return touch;
        }

        // The record is written through the reference, as the engine keeps it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetTouch(int index, out Touch touch);

        // As many touches as touchCount said when read, each copied once.
        public static Touch[] touches
        {
            get
            {
                int count = touchCount;
                if (count <= 0)
                    return new Touch[0];
                Touch[] result = new Touch[count];
                for (int i = 0; i < count; i++)
                    result[i] = GetTouch(i);
                return result;
            }
        }

        public static bool touchSupported
        {
            get { return true; }
        }

        public static extern bool touchPressureSupported
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool stylusTouchSupported
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool multiTouchEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern DeviceOrientation deviceOrientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // ---- accelerometer

        public static Vector3 acceleration
        {
            get
            {
                Vector3 value;
                INTERNAL_get_acceleration(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_acceleration(out Vector3 value);

        public static extern int accelerationEventCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static AccelerationEvent GetAccelerationEvent(int index)
        {
            AccelerationEvent sample;
            GetAccelerationEvent(index, out sample);
            return sample;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetAccelerationEvent(int index, out AccelerationEvent sample);

        public static AccelerationEvent[] accelerationEvents
        {
            get
            {
                int count = accelerationEventCount;
                if (count <= 0)
                    return new AccelerationEvent[0];
                AccelerationEvent[] result = new AccelerationEvent[count];
                for (int i = 0; i < count; i++)
                    result[i] = GetAccelerationEvent(i);
                return result;
            }
        }

        public static extern bool backButtonLeavesApp
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // ---- sensors: one shared object each, made on first use.

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int mainGyroIndex_Internal();

        public static Gyroscope gyro
        {
            get
            {
                if (m_MainGyro == null)
                    m_MainGyro = new Gyroscope(mainGyroIndex_Internal());
                return m_MainGyro;
            }
        }

        public static LocationService location
        {
            get
            {
                if (locationServiceInstance == null)
                    locationServiceInstance = new LocationService();
                return locationServiceInstance;
            }
        }

        public static Compass compass
        {
            get
            {
                if (compassInstance == null)
                    compassInstance = new Compass();
                return compassInstance;
            }
        }

        [Obsolete("isGyroAvailable property is deprecated. Please use SystemInfo.supportsGyroscope instead.")]
        public static extern bool isGyroAvailable
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern bool compensateSensors
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [Obsolete("Use ps3 move API instead")]
        public static Quaternion GetRotation(int deviceID)
        {
            return Quaternion.identity;
        }

        [Obsolete("Use ps3 move API instead")]
        public static Vector3 GetPosition(int deviceID)
        {
            return Vector3.zero;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string[] GetJoystickNames();
    }
}
