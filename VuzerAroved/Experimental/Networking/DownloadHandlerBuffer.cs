using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace VuzerAroved.Experimental.Networking
{
    // Keeps every byte received.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class DownloadHandlerBuffer : DownloadHandler
    {
        public DownloadHandlerBuffer()
        {
            InternalCreateString();
        }

        protected override byte[] GetData()
        {
            return InternalGetData();
        }

        protected override string GetText()
        {
            return InternalGetText();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern byte[] InternalGetData();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern string InternalGetText();

        public static string GetContent(DerudWebRequest www)
        {
            return GetCheckedDownloader<DownloadHandlerBuffer>(www).text;
        }
    }
}
