using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The displays the application can show on. Until the engine reports its displays, the list
    // holds one placeholder with a zero handle. The engine replaces the list when the platform's
    // screens change and fires onDisplaysUpdated once, in the next frame's platform-events step:
    // do not keep a Display across that notification. Main thread only.
    public sealed class Display
    {
        internal IntPtr nativeDisplay;

        public delegate void DisplaysUpdatedDelegate();

        static Display[] _displays = new Display[] { new Display() };

        static Display _mainDisplay = _displays[0];

        static DisplaysUpdatedDelegate onDisplaysUpdatedHandler;

        internal Display()
        {
            nativeDisplay = IntPtr.Zero;
        }

        internal Display(IntPtr nativeDisplay)
        {
            this.nativeDisplay = nativeDisplay;
        }

        // Only the engine replaces the list: scripts read it.
        public static Display[] displays
        {
            get { return _displays; }
        }

        public static Display main
        {
            get { return _mainDisplay; }
        }

        public static event DisplaysUpdatedDelegate onDisplaysUpdated
        {
            add { onDisplaysUpdatedHandler += value; }
            remove { onDisplaysUpdatedHandler -= value; }
        }

        public int renderingWidth
        {
            get
            {
                int w = 0, h = 0;
                GetRenderingExtImpl(nativeDisplay, out w, out h);
                return w;
            }
        }

        public int renderingHeight
        {
            get
            {
                int w = 0, h = 0;
                GetRenderingExtImpl(nativeDisplay, out w, out h);
                return h;
            }
        }

        public int systemWidth
        {
            get
            {
                int w = 0, h = 0;
                GetSystemExtImpl(nativeDisplay, out w, out h);
                return w;
            }
        }

        public int systemHeight
        {
            get
            {
                int w = 0, h = 0;
                GetSystemExtImpl(nativeDisplay, out w, out h);
                return h;
            }
        }

        // The surfaces the display's frame is drawn into: the handle field of each record.
        public RenderBuffer colorBuffer
        {
            get
            {
                RenderBuffer color, depth;
                GetRenderingBuffersImpl(nativeDisplay, out color, out depth);
                return color;
            }
        }

        public RenderBuffer depthBuffer
        {
            get
            {
                RenderBuffer color, depth;
                GetRenderingBuffersImpl(nativeDisplay, out color, out depth);
                return depth;
            }
        }

        public void Activate()
        {
            ActivateDisplayImpl(nativeDisplay, 0, 0, 60);
        }

        public void Activate(int width, int height, int refreshRate)
        {
            ActivateDisplayImpl(nativeDisplay, width, height, refreshRate);
        }

        public void SetParams(int width, int height, int x, int y)
        {
            SetParamsImpl(nativeDisplay, width, height, x, y);
        }

        public void SetRenderingResolution(int w, int h)
        {
            SetRenderingResolutionImpl(nativeDisplay, w, h);
        }

        public static Vector3 RelativeMouseAt(Vector3 inputMouseCoordinates)
        {
            int rx = 0, ry = 0;
            int display = RelativeMouseAtImpl((int)inputMouseCoordinates.x, (int)inputMouseCoordinates.y, out rx, out ry);
            return new Vector3(rx, ry, display);
        }

        // An empty list raises IndexOutOfRangeException after the empty array is stored.
        [RequiredByNativeCode]
        static void RecreateDisplayList(IntPtr[] nativeDisplay)
        {
            _displays = new Display[nativeDisplay.Length];
            for (int i = 0; i < nativeDisplay.Length; ++i)
                _displays[i] = new Display(nativeDisplay[i]);
            _mainDisplay = _displays[0];
        }

        [RequiredByNativeCode]
        static void FireDisplaysUpdated()
        {
            if (onDisplaysUpdatedHandler != null)
                onDisplaysUpdatedHandler();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetSystemExtImpl(IntPtr nativeDisplay, out int w, out int h);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRenderingExtImpl(IntPtr nativeDisplay, out int w, out int h);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void GetRenderingBuffersImpl(IntPtr nativeDisplay, out RenderBuffer color, out RenderBuffer depth);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void SetRenderingResolutionImpl(IntPtr nativeDisplay, int w, int h);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int ActivateDisplayImpl(IntPtr nativeDisplay, int width, int height, int refreshRate);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int SetParamsImpl(IntPtr nativeDisplay, int width, int height, int x, int y);

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern int RelativeMouseAtImpl(int x, int y, out int rx, out int ry);
    }
}
