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
        internal extern void InternalCreateScript();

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

        // The callbacks a DownloadHandlerScript's subclass overrides; the native handler calls
        // them on the main thread, once a frame, as data arrives. False stops the handler.
        [RequiredByNativeCode]
        protected virtual bool ReceiveData(byte[] data, int dataLength)
        {
            return true;
        }

        [RequiredByNativeCode]
        protected virtual void ReceiveContentLength(int contentLength)
        {
        }

        [RequiredByNativeCode]
        protected virtual void CompleteContent()
        {
        }

        [RequiredByNativeCode]
        protected virtual float GetProgress()
        {
            return 0.5f;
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
}
