using System;
using System.Runtime.InteropServices;

namespace AppNative
{
    // The camera plug-in's app side: focus of the default camera and the camera authorisation
    // (0 not determined, 1 restricted, 2 denied, 3 authorised). One instance, made by Instance
    // only. Main thread.
    public class NativeCamera
    {
        public const string ConstructionError = "NativeCamera is a single instance: use NativeCamera.Instance";

        static NativeCamera instance;
        static bool creating;

        public NativeCamera()
        {
            if (!creating)
                throw new InvalidOperationException(ConstructionError);
        }

        public static NativeCamera Instance
        {
            get
            {
                if (instance == null)
                {
                    creating = true;
                    try
                    {
                        instance = new NativeCamera();
                    }
                    finally
                    {
                        creating = false;
                    }
                }
                return instance;
            }
        }

        // Forgets the instance; without one this is a null-reference error, as the caller would
        // get from the instance it believed it had.
        public static void DestroyInstance()
        {
            instance.Destroy();
            instance = null;
        }

        public void Init() { }

        public void Destroy() { }

        // (x, y): the point of interest, 0..1 in the camera's coordinates.
        public void LockFocus(float x, float y) { _LockFocus(x, y); }

        public void ActivateAutoFocus() { _ActivateAutoFocus(); }

        public bool IsAutoFocusSupported() { return _IsAutoFocusSupported(); }

        public int CameraStatus() { return _CameraStatus(); }

        [DllImport("__Internal")]
        static extern void _LockFocus(float x, float y);

        [DllImport("__Internal")]
        static extern void _ActivateAutoFocus();

        [DllImport("__Internal")]
        [return: MarshalAs(UnmanagedType.I1)]
        static extern bool _IsAutoFocusSupported();

        [DllImport("__Internal")]
        static extern int _CameraStatus();
    }
}
