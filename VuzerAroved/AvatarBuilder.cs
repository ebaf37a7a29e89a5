using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Builds avatars from a game object's hierarchy at run time. A failed build is logged and
    // gives an avatar without data (isValid false).
    public class AvatarBuilder
    {
        // rootMotionTransformName names the transform whose motion becomes root motion; empty or
        // null for none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Avatar BuildGenericAvatar(GameObject go, string rootMotionTransformName);
    }
}
