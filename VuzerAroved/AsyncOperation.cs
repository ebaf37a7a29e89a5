using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // An asynchronous engine operation, made only by the engine. The object holds one reference
    // on the native operation (m_Ptr), dropped by the finaliser; the engine applies that release
    // on the main thread.
    [RequiredByNativeCode]
    public class AsyncOperation : YieldInstruction
    {
        #pragma warning disable 169, 649
        internal IntPtr m_Ptr;
        #pragma warning restore 169, 649

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalDestroy();

        ~AsyncOperation()
        {
            InternalDestroy();
        }

        // Declared again on WWW: each class binds its own native calls, and the API gives the
        // classes no common base for these members.
        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern float progress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Negative values are logged as an error and stored as 0.
        public extern int priority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern bool allowSceneActivation
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
