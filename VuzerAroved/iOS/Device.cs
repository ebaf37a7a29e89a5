using System.Runtime.CompilerServices;

namespace VuzerAroved.iOS
{
    // The device record the platform layer answers, and the mark that keeps a file or folder out
    // of the device backup. Main thread.
    public sealed class Device
    {
        public static extern DeviceGeneration generation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string systemVersion
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string vendorIdentifier
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Also hands the identifier and the tracking flag to the callback registered with
        // Application, if any, with an empty error.
        public static string advertisingIdentifier
        {
            get
            {
                string identifier = GetAdvertisingIdentifier();
                Application.InvokeOnAdvertisingIdentifierCallback(identifier, advertisingTrackingEnabled);
                return identifier;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern string GetAdvertisingIdentifier();

        public static extern bool advertisingTrackingEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Neither reports whether the file call succeeded: a null or missing path, or a file
        // system without user attributes, changes nothing and raises nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNoBackupFlag(string path);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ResetNoBackupFlag(string path);
    }
}
