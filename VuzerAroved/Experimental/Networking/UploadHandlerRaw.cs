using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved.Experimental.Networking
{
    // A body held in memory. A null array gives no body; an empty one is refused.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class UploadHandlerRaw : UploadHandler
    {
        public UploadHandlerRaw(byte[] data)
        {
            InternalCreateRaw(data);
        }

        internal override string GetContentType()
        {
            return InternalGetContentType();
        }

        internal override void SetContentType(string newContentType)
        {
            InternalSetContentType(newContentType);
        }

        internal override byte[] GetData()
        {
            return InternalGetData();
        }

        internal override float GetProgress()
        {
            return InternalGetProgress();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern string InternalGetContentType();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalSetContentType(string newContentType);

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern byte[] InternalGetData();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern float InternalGetProgress();
    }
}
