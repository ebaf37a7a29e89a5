using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;
using System.Text;

namespace VuzerAroved.Experimental.Networking
{
    // Where a web request writes what it receives: the script side of one native handler, made by
    // the derived class's constructor and released by Dispose or the finaliser.
    [StructLayout(LayoutKind.Sequential)]
    public class DownloadHandler : IDisposable
    {
        // The native handler: the first field, read by the native side.
        [NonSerialized]
        internal IntPtr m_Ptr;

        internal DownloadHandler()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void InternalCreateString();

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void InternalCreateTexture(bool readable);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void InternalCreateWebStream(string url, uint crc);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void INTERNAL_CALL_InternalCreateWebStream(DownloadHandler self, string url, ref Hash128 hash, uint crc);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void InternalDestroy();

        ~DownloadHandler()
        {
            InternalDestroy();
        }

        public void Dispose()
        {
            InternalDestroy();
            GC.SuppressFinalize(this);
        }

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public byte[] data
        {
            get { return GetData(); }
        }

        public string text
        {
            get { return GetText(); }
        }

        protected virtual byte[] GetData()
        {
            return null;
        }

        protected virtual string GetText()
        {
            byte[] bytes = GetData();
            return bytes != null && bytes.Length > 0 ? Encoding.UTF8.GetString(bytes, 0, bytes.Length) : "";
        }

        // The request's handler of type T once the request has finished without an error.
        internal static T GetCheckedDownloader<T>(DerudWebRequest www) where T : DownloadHandler
        {
            if (www == null)
                throw new NullReferenceException("Cannot get content from a null DerudWebRequest object");
            if (!www.isDone)
                throw new InvalidOperationException("Cannot get content from an unfinished DerudWebRequest object");
            if (www.isError)
                throw new InvalidOperationException(www.error);
            return (T)www.downloadHandler;
        }
    }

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

    // Streams the body into an asset bundle, cached under a version when one is given.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class DownloadHandlerAssetBundle : DownloadHandler
    {
        public DownloadHandlerAssetBundle(string url, uint crc)
        {
            InternalCreateWebStream(url, crc);
        }

        public DownloadHandlerAssetBundle(string url, uint version, uint crc)
        {
            Hash128 hash = new Hash128(0, 0, 0, version);
            INTERNAL_CALL_InternalCreateWebStream(this, url, ref hash, crc);
        }

        public DownloadHandlerAssetBundle(string url, Hash128 hash, uint crc)
        {
            INTERNAL_CALL_InternalCreateWebStream(this, url, ref hash, crc);
        }

        protected override byte[] GetData()
        {
            throw new NotSupportedException("Raw data access is not supported for asset bundles");
        }

        protected override string GetText()
        {
            throw new NotSupportedException("String access is not supported for asset bundles");
        }

        public extern AssetBundle assetBundle
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static AssetBundle GetContent(DerudWebRequest www)
        {
            return GetCheckedDownloader<DownloadHandlerAssetBundle>(www).assetBundle;
        }
    }
}
