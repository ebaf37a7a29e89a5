using System;

namespace VuzerAroved
{
    // The displays the application can show on.
    public sealed class Display
    {
        [RequiredByNativeCode]
        static void RecreateDisplayList(IntPtr[] nativeDisplay)
        {
        }

        [RequiredByNativeCode]
        static void FireDisplaysUpdated()
        {
        }
    }
}
