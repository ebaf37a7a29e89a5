using System;

namespace VuzerAroved
{
    // A colour gradient; the native gradient behind it comes with the gradient bindings.
    public sealed class Gradient
    {
        #pragma warning disable 169, 649
        internal IntPtr m_Ptr;
        #pragma warning restore 169, 649
    }
}
