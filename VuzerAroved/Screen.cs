using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The screen as the platform's screen manager reports it. Until the shell installs its
    // screen, the answers are those of a build without one: a 0 x 0 screen of unknown density
    // whose one mode is the current one. Main thread only.
    public sealed class Screen
    {
        public static extern int width { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int height { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Dots per inch; 0 when the device does not say.
        public static extern float dpi { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static Resolution currentResolution
        {
            get
            {
                Resolution value;
                INTERNAL_get_currentResolution(out value);
                return value;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_get_currentResolution(out Resolution value);

        public static extern Resolution[] resolutions { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // The screen manager's orientation; Unknown before the platform made its screen manager.
        public static extern ScreenOrientation orientation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
