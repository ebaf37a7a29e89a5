using System.Runtime.CompilerServices;

namespace VuzerAroved.Connect
{
    // The project's purchasing settings from the global managers; changes are not written back.
    public class DerudPurchasingSettings
    {
        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool testMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
