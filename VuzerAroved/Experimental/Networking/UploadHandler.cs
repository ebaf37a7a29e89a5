using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved.Experimental.Networking
{
    // Where a web request reads its body from: the script side of one native handler.
    [StructLayout(LayoutKind.Sequential)]
    public class UploadHandler : IDisposable
    {
        // The native handler: the first field, read by the native side.
        [NonSerialized]
        internal IntPtr m_Ptr;

        internal UploadHandler()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void InternalCreateRaw(byte[] data);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void InternalDestroy();

        ~UploadHandler()
        {
            InternalDestroy();
        }

        public void Dispose()
        {
            InternalDestroy();
            GC.SuppressFinalize(this);
        }

        public byte[] data
        {
            get { return GetData(); }
        }

        public string contentType
        {
            get { return GetContentType(); }
            set { SetContentType(value); }
        }

        public float progress
        {
            get { return GetProgress(); }
        }

        internal virtual byte[] GetData()
        {
            return null;
        }

        internal virtual string GetContentType()
        {
            return "text/plain";
        }

        internal virtual void SetContentType(string newContentType)
        {
        }

        internal virtual float GetProgress()
        {
            return 0.5f;
        }
    }
}
