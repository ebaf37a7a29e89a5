using System.Runtime.InteropServices;

namespace AppNative
{
    // The device-function plug-in's app side: bundle version, application name and user
    // language, each fetched once and kept for the process (an empty answer is asked again next
    // time). Main thread.
    public static class NativeFunctions
    {
        static string bundleVersion = string.Empty;
        static string applicationName = string.Empty;
        static string userLanguage = string.Empty;

        public static string GetBundleVersion() { return Cached(ref bundleVersion, _GetBundleVersion); }

        public static string GetApplicationName() { return Cached(ref applicationName, _GetApplicationName); }

        public static string GetUserLanguage() { return Cached(ref userLanguage, _GetUserLanguage); }

        delegate System.IntPtr NativeText();

        static string Cached(ref string slot, NativeText fetch)
        {
            if (slot == string.Empty)
                slot = NativeString.Take(fetch()) ?? string.Empty;
            return slot;
        }

        [DllImport("__Internal")]
        static extern System.IntPtr _GetBundleVersion();

        [DllImport("__Internal")]
        static extern System.IntPtr _GetApplicationName();

        [DllImport("__Internal")]
        static extern System.IntPtr _GetUserLanguage();

        // Free bytes of the documents folder's file system; 0 when it cannot be read.
        [DllImport("__Internal")]
        internal static extern ulong _GetFreeDiskspace();
    }
}
