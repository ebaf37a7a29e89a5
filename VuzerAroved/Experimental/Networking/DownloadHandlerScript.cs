using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved.Experimental.Networking
{
    // Hands what arrives to script code: a subclass overrides ReceiveData, ReceiveContentLength,
    // CompleteContent and GetProgress. With a preallocated buffer every piece comes in that array
    // (at most its length at a time); without one, in a new array per piece.
    [StructLayout(LayoutKind.Sequential)]
    public class DownloadHandlerScript : DownloadHandler
    {
        public DownloadHandlerScript()
        {
            InternalCreateScript();
        }

        public DownloadHandlerScript(byte[] preallocatedBuffer)
        {
            if (preallocatedBuffer == null || preallocatedBuffer.Length < 1)
                throw new ArgumentException("Cannot create a preallocated-buffer DownloadHandlerScript backed by a null or zero-length array");
            InternalCreateScript();
            InternalSetPreallocatedBuffer(preallocatedBuffer);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalSetPreallocatedBuffer(byte[] buffer);
    }
}
