using System;
using System.Runtime.CompilerServices;

namespace DerudTesting
{
    // Engine services for input tests: keys and the mouse through the input manager (call
    // EnsureApplicationManagers first), and a scripted platform input for touches, the
    // accelerometer and the location service. Main thread only.
    public static partial class Engine
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetKey(int keyCode, bool down);

        // This frame's downs, ups and typed text are forgotten, as at the end of a frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndInputFrame();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetMousePosition(float x, float y);

        // Joystick 1 to 11's axis 0 to 27 held at value (joystick 0 is all of them together);
        // Input.GetAxis sees it at once. Out-of-range joysticks or axes are ignored.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetJoystickAxis(int joystick, int axis, float value);

        // No touches, no samples, zero acceleration.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearTouches();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddTouch(int fingerId, float x, float y, int phase, int tapCount);

        // The current acceleration, also appended as one sample of 1/60 s.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetAcceleration(float x, float y, float z);

        // The text an input method is composing, as Input.compositionString reads it ("" for none).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetCompositionString(string text);

        // What the last LocationService.Start asked for (-1 before any).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float LocationStartAccuracy();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float LocationStartDistance();
    }
}
