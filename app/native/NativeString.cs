using System;
using System.Runtime.InteropServices;
using System.Text;

namespace AppNative
{
    // Text handed over by a native plug-in: a NUL-terminated UTF-8 heap copy (strdup) that
    // becomes the caller's. Read once, freed once.
    static class NativeString
    {
        [DllImport("__Internal", EntryPoint = "free")]
        static extern void Free(IntPtr copy);

        // The text of the copy, which is freed; null for a null copy.
        public static string Take(IntPtr copy)
        {
            if (copy == IntPtr.Zero)
                return null;
            try
            {
                int length = 0;
                while (Marshal.ReadByte(copy, length) != 0)
                    length++;
                byte[] bytes = new byte[length];
                Marshal.Copy(copy, bytes, 0, length);
                return Encoding.UTF8.GetString(bytes);
            }
            finally
            {
                Free(copy);
            }
        }
    }
}
