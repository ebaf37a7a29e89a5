using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The rig an animator binds through; built from files or at run time (AvatarBuilder).
    public sealed class Avatar : Object
    {
        private Avatar() { }

        public extern bool isValid { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isHuman { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Per-bone facts of a human avatar (humanId is a HumanTrait bone index); a bone the
        // avatar does not map answers length 0, identity rotations and signs (1, 1, 1).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetMuscleMinMax(int muscleId, float min, float max);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetParameter(int parameterId, float value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern float GetAxisLength(int humanId);

        public Quaternion GetPreRotation(int humanId)
        {
            Quaternion value = new Quaternion();
            INTERNAL_CALL_GetPreRotation(this, humanId, ref value);
            return value;
        }

        public Quaternion GetPostRotation(int humanId)
        {
            Quaternion value = new Quaternion();
            INTERNAL_CALL_GetPostRotation(this, humanId, ref value);
            return value;
        }

        public Quaternion GetZYPostQ(int humanId, Quaternion parentQ, Quaternion q)
        {
            Quaternion value = new Quaternion();
            INTERNAL_CALL_GetZYPostQ(this, humanId, ref parentQ, ref q, ref value);
            return value;
        }

        public Quaternion GetZYRoll(int humanId, Vector3 uvw)
        {
            Quaternion value = new Quaternion();
            INTERNAL_CALL_GetZYRoll(this, humanId, ref uvw, ref value);
            return value;
        }

        public Vector3 GetLimitSign(int humanId)
        {
            Vector3 value = new Vector3();
            INTERNAL_CALL_GetLimitSign(this, humanId, ref value);
            return value;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetPreRotation(Avatar self, int humanId, ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetPostRotation(Avatar self, int humanId, ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetZYPostQ(Avatar self, int humanId, ref Quaternion parentQ, ref Quaternion q, ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetZYRoll(Avatar self, int humanId, ref Vector3 uvw, ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_GetLimitSign(Avatar self, int humanId, ref Vector3 value);
    }
}
