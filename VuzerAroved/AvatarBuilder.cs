using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // Builds avatars from a game object's hierarchy at run time. A failed build is logged and
    // gives an avatar without data (isValid false).
    public class AvatarBuilder
    {
        public static Avatar BuildHumanAvatar(GameObject go, HumanDescription humanDescription)
        {
            if (go == null)
                throw new NullReferenceException();
            return BuildHumanAvatarMono(go, humanDescription);
        }

        private static Avatar BuildHumanAvatarMono(GameObject go, HumanDescription monoHumanDescription)
        {
            return INTERNAL_CALL_BuildHumanAvatarMono(go, ref monoHumanDescription);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Avatar INTERNAL_CALL_BuildHumanAvatarMono(GameObject go, ref HumanDescription monoHumanDescription);

        // rootMotionTransformName names the transform whose motion becomes root motion; empty or
        // null for none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Avatar BuildGenericAvatar(GameObject go, string rootMotionTransformName);
    }
}
