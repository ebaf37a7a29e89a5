using System.Runtime.CompilerServices;

namespace VuzerAroved.Apple.TV
{
    // The TV remote's settings. On this platform only touchesEnabled is kept (true at start);
    // the other three read false and writes to them are ignored.
    public static class Remote
    {
        public static extern bool allowExitToHome
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool allowRemoteRotation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool reportAbsoluteDpadValues
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool touchesEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
