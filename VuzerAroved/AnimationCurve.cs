using System;

namespace VuzerAroved
{
    // A curve of keyframes; the native curve behind it comes with the curve bindings.
    public sealed class AnimationCurve
    {
        #pragma warning disable 169, 649
        internal IntPtr m_Ptr;
        #pragma warning restore 169, 649
    }
}
