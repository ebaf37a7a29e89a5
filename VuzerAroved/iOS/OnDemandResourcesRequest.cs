using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved.iOS
{
    // The engine's request for on-demand resources, made by the engine only. After Dispose every
    // member but Dispose raises the null-reference exception. The native request (m_Ptr) is
    // released by Dispose or the finaliser, on the main thread.
    [RequiredByNativeCode]
    public sealed class OnDemandResourcesRequest : AsyncOperation, IDisposable
    {
        OnDemandResourcesRequest()
        {
        }

        // Null while the request has no error text.
        public extern string error
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float loadingPriority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern string GetResourcePath(string resourceName);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        // Dispose empties m_Ptr, so the base finaliser (chained by the compiler, so it runs
        // also when Dispose raised) then releases nothing more.
        ~OnDemandResourcesRequest()
        {
            Dispose();
        }
    }
}
