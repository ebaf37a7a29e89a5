using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // A humanoid pose: the body's position and rotation and the 92 muscle values of HumanTrait.
    public struct HumanPose
    {
        public Vector3 bodyPosition;
        public Quaternion bodyRotation;
        public float[] muscles;

        internal void Init()
        {
            if (muscles != null)
            {
                if (muscles.Length != HumanTrait.MuscleCount)
                    throw new ArgumentException("Bad array size for HumanPose.muscles. Size must equal HumanTrait.MuscleCount");
                return;
            }
            muscles = new float[HumanTrait.MuscleCount];
            // A default pose gets a rotation the native side can use; any other is kept as given.
            if (bodyRotation.x == 0f && bodyRotation.y == 0f && bodyRotation.z == 0f && bodyRotation.w == 0f)
                bodyRotation.w = 1f;
        }
    }

    // Reads and writes humanoid poses on a hierarchy a human avatar describes. The native handler
    // lives in m_Ptr from the constructor until Dispose (there is no finaliser); once the avatar is
    // rebuilt or destroyed, or after Dispose, the pose calls leave their arguments alone.
    public class HumanPoseHandler : IDisposable
    {
        internal IntPtr m_Ptr;

        public HumanPoseHandler(Avatar avatar, Transform root)
        {
            m_Ptr = IntPtr.Zero;
            if (root == null)
                throw new ArgumentNullException("root", "HumanPoseHandler root Transform is null");
            if (avatar == null)
                throw new ArgumentNullException("avatar", "HumanPoseHandler avatar is null");
            if (!avatar.isValid)
                throw new ArgumentException("HumanPoseHandler avatar is invalid");
            if (!avatar.isHuman)
                throw new ArgumentException("HumanPoseHandler avatar is not human");
            Internal_HumanPoseHandler(avatar, root);
        }

        // Destroys the native handler and clears m_Ptr; a second call does nothing.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();

        public void GetHumanPose(ref HumanPose humanPose)
        {
            humanPose.Init();
            if (!Internal_GetHumanPose(ref humanPose.bodyPosition, ref humanPose.bodyRotation, humanPose.muscles))
                Debug.LogWarning("HumanPoseHandler is not initialized properly");
        }

        public void SetHumanPose(ref HumanPose humanPose)
        {
            humanPose.Init();
            if (!Internal_SetHumanPose(ref humanPose.bodyPosition, ref humanPose.bodyRotation, humanPose.muscles))
                Debug.LogWarning("HumanPoseHandler is not initialized properly");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void Internal_HumanPoseHandler(Avatar avatar, Transform root);

        bool Internal_GetHumanPose(ref Vector3 bodyPosition, ref Quaternion bodyRotation, float[] muscles)
        {
            return INTERNAL_CALL_Internal_GetHumanPose(this, ref bodyPosition, ref bodyRotation, muscles);
        }

        bool Internal_SetHumanPose(ref Vector3 bodyPosition, ref Quaternion bodyRotation, float[] muscles)
        {
            return INTERNAL_CALL_Internal_SetHumanPose(this, ref bodyPosition, ref bodyRotation, muscles);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_GetHumanPose(HumanPoseHandler self, ref Vector3 bodyPosition, ref Quaternion bodyRotation, float[] muscles);
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool INTERNAL_CALL_Internal_SetHumanPose(HumanPoseHandler self, ref Vector3 bodyPosition, ref Quaternion bodyRotation, float[] muscles);
    }
}
