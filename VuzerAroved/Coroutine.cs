using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VuzerAroved
{
    // A running coroutine as script code sees it: something to yield (the yielding coroutine
    // resumes when this one finishes) or to stop. Only the engine creates one, and it writes the
    // address of its native record into the one field; the record stays allocated until this
    // object is finalised.
    [StructLayout(LayoutKind.Sequential)]
    [RequiredByNativeCode]
    public sealed class Coroutine : YieldInstruction
    {
        #pragma warning disable 169, 649
        internal IntPtr m_Ptr;
        #pragma warning restore 169, 649

        private Coroutine()
        {
        }

        // Gives up this object's hold on the native record (any thread: the engine defers the
        // release to the main thread).
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ReleaseCoroutine();

        // The compiler wraps this in try / finally: the base finaliser runs whatever the release
        // does, and an exception of the release is raised again after it.
        ~Coroutine()
        {
            ReleaseCoroutine();
        }
    }
}
