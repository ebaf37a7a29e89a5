using System;

namespace VuzerAroved
{
    // An asynchronous engine operation; the script object holds a reference on the native
    // operation, which the operation bindings provide.
    [RequiredByNativeCode]
    public class AsyncOperation : YieldInstruction
    {
        #pragma warning disable 169, 649
        internal IntPtr m_Ptr;
        #pragma warning restore 169, 649
    }
}
