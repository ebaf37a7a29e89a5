using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace VuzerAroved.Experimental.Networking
{
    // Keeps the bytes and decodes them into a texture when the content is complete; bytes that
    // are not an image give no texture.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class DownloadHandlerTexture : DownloadHandler
    {
        public DownloadHandlerTexture()
        {
            InternalCreateTexture(true);
        }

        public DownloadHandlerTexture(bool readable)
        {
            InternalCreateTexture(readable);
        }

        protected override byte[] GetData()
        {
            return InternalGetData();
        }

        public Texture2D texture
        {
            get { return InternalGetTexture(); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern Texture2D InternalGetTexture();

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern byte[] InternalGetData();

        public static Texture2D GetContent(DerudWebRequest www)
        {
            return GetCheckedDownloader<DownloadHandlerTexture>(www).texture;
        }
    }
}
