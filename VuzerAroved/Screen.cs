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
        // Setting it asks the platform to turn the screen (a concrete orientation) or to rotate
        // automatically within the enabled orientations.
        public static extern ScreenOrientation orientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // A request that the player applies at the end of the frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetResolution(int width, int height, bool fullscreen, int preferredRefreshRate);

        public static void SetResolution(int width, int height, bool fullscreen)
        {
            SetResolution(width, height, fullscreen, 0);
        }

        public static extern bool fullScreen
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The orientations automatic rotation may turn to.
        public static extern bool autorotateToPortrait
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToPortraitUpsideDown
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToLandscapeLeft
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool autorotateToLandscapeRight
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Seconds before the screen dims, or SleepTimeout.NeverSleep / SystemSetting.
        public static extern int sleepTimeout
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [Obsolete("Property lockCursor has been deprecated. Use Cursor.lockState and Cursor.visible instead.")]
        public static bool lockCursor
        {
            get { return Cursor.lockState == CursorLockMode.Locked; }
            set
            {
                if (value)
                {
                    Cursor.visible = false;
                    Cursor.lockState = CursorLockMode.Locked;
                }
                else
                {
                    Cursor.lockState = CursorLockMode.None;
                    Cursor.visible = true;
                }
            }
        }
    }

    // The special values Screen.sleepTimeout accepts.
    public sealed class SleepTimeout
    {
        public const int NeverSleep = -1;
        public const int SystemSetting = -2;
    }
}
