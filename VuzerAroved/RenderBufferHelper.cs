using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The internal calls on a RenderBuffer's surface. A buffer naming no surface, or a surface its
    // render texture no longer owns (released, recreated, destroyed), reads 0 and drops writes.
    internal struct RenderBufferHelper
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetLoadAction(ref RenderBuffer b);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetLoadAction(ref RenderBuffer b, int a);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int GetStoreAction(ref RenderBuffer b);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern void SetStoreAction(ref RenderBuffer b, int a);
    }
}
