using System;

namespace VuzerAroved
{
    // The result record of the typed GetComponent<T> fast path: the native side is handed the
    // address of onePointerFurtherThanT and writes the component (or null) into the word just
    // before it, which is t. Lives on the caller's stack only.
    [UsedByNativeCode]
    struct CastHelper<T>
    {
        public T t;
        public IntPtr onePointerFurtherThanT;
    }
}
