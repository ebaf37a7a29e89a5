using System;

namespace GestureKitScripts
{
    // Flags, so that a set of accepted directions is one value; None is "no direction".
    [Flags]
    public enum SwipeDirection
    {
        None = 0,
        Right = 1,
        Left = 2,
        Up = 4,
        Down = 8,
        UpLeft = 16,
        UpRight = 32,
        DownRight = 64,
        DownLeft = 128,
        Any = 255,
    }
}
