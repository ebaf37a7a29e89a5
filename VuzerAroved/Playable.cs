using System;

namespace VuzerAroved.Experimental.Director
{
    // A node of a playable graph; its native handle comes with the director bindings.
    [RequiredByNativeCode]
    public class Playable
    {
        #pragma warning disable 169, 649
        internal IntPtr m_Handle;
        internal int m_Version;
        #pragma warning restore 169, 649
    }
}
