using System;
using System.Collections.Generic;
using System.Runtime.CompilerServices;

namespace VuzerAroved.Cloud.Service
{
    // The script handle of one cloud service: every object of a type shares the engine's one
    // handler of that type, holding one reference to it until Dispose or finalization. Once the
    // reference is gone (or when the type has no handler) every call but InternalDestroy raises
    // "CloudServiceHandler has already been destroyed". Main thread.
    [RequiredByNativeCode]
    public sealed class CloudService : IDisposable
    {
        // The native handler, written only by InternalCreate and InternalDestroy.
        internal IntPtr m_Ptr;

        public CloudService(CloudServiceType serviceType)
        {
            InternalCreate(serviceType);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void InternalCreate(CloudServiceType serviceType);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void InternalDestroy();

        ~CloudService()
        {
            // The compiler runs the base finalizer afterwards, also when this throws.
            InternalDestroy();
        }

        public void Dispose()
        {
            InternalDestroy();
            GC.SuppressFinalize(this);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Initialize(string projectId);

        // maxNumberOfEventInGroup: events per container (0 no limit); timeoutInSec: a container
        // closes that long after its first event (0 never).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool StartEventHandler(string sessionInfo, int maxNumberOfEventInQueue, int maxEventTimeoutInSec);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool PauseEventHandler(bool flushEvents);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool StopEventHandler();

        public bool StartEventDispatcher(CloudServiceConfig serviceConfig, Dictionary<string, string> headers)
        {
            return InternalStartEventDispatcher(serviceConfig, FlattenedHeadersFrom(headers));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool InternalStartEventDispatcher(CloudServiceConfig serviceConfig, string[] headers);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool PauseEventDispatcher();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool StopEventDispatcher();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void ResetNetworkRetryIndex();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool QueueEvent(string eventData, CloudEventFlags flags);

        // When the download is done, methodName is called on callbackObject (when both are given)
        // with the file name, the ETag, whether the file changed and the HTTP status.
        public bool SaveFileFromServer(string fileName, string url, Dictionary<string, string> headers, object callbackObject, string methodName)
        {
            if (methodName == null)
                methodName = "";
            return InternalSaveFileFromServer(fileName, url, FlattenedHeadersFrom(headers), callbackObject, methodName);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool InternalSaveFileFromServer(string fileName, string url, string[] headers, object callbackObject, string methodName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SaveFile(string fileName, string data);

        // The file's text, or null when it is missing, empty or cannot be read.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string RestoreFile(string fileName);

        public extern string serviceFolderName
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Name, value, name, value ... in the dictionary's order; null for null. A null value
        // raises the null-reference exception.
        public static string[] FlattenedHeadersFrom(Dictionary<string, string> headers)
        {
            if (headers == null)
                return null;
            string[] flattened = new string[headers.Count * 2];
            int i = 0;
            using (Dictionary<string, string>.Enumerator entries = headers.GetEnumerator())
            {
                while (entries.MoveNext())
                {
                    KeyValuePair<string, string> entry = entries.Current;
                    flattened[i] = entry.Key.ToString();
                    flattened[i + 1] = entry.Value.ToString();
                    i += 2;
                }
            }
            return flattened;
        }
    }
}
