using System;

namespace VuzerAroved
{
    // The displays the application can show on.
    public sealed class Display
    {
        static void RecreateDisplayList(IntPtr[] nativeDisplay)
        {
        }

        static void FireDisplaysUpdated()
        {
        }
    }
}
