using System;
using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The four IK goals of a humanoid.
    public enum AvatarIKGoal
    {
        LeftFoot = 0,
        RightFoot = 1,
        LeftHand = 2,
        RightHand = 3
    }

    // The hints of the goals' middle joints.
    public enum AvatarIKHint
    {
        LeftKnee = 0,
        RightKnee = 1,
        LeftElbow = 2,
        RightElbow = 3
    }

    // The body parts a target match or a target query names.
    public enum AvatarTarget
    {
        Root = 0,
        Body = 1,
        LeftFoot = 2,
        RightFoot = 3,
        LeftHand = 4,
        RightHand = 5
    }

    // The human bones, body first, then the fingers of the left hand and of the right.
    public enum HumanBodyBones
    {
        Hips = 0, LeftUpperLeg, RightUpperLeg, LeftLowerLeg, RightLowerLeg, LeftFoot, RightFoot, Spine, Chest, Neck, Head,
        LeftShoulder, RightShoulder, LeftUpperArm, RightUpperArm, LeftLowerArm, RightLowerArm, LeftHand, RightHand,
        LeftToes, RightToes, LeftEye, RightEye, Jaw,
        LeftThumbProximal, LeftThumbIntermediate, LeftThumbDistal, LeftIndexProximal, LeftIndexIntermediate, LeftIndexDistal,
        LeftMiddleProximal, LeftMiddleIntermediate, LeftMiddleDistal, LeftRingProximal, LeftRingIntermediate, LeftRingDistal,
        LeftLittleProximal, LeftLittleIntermediate, LeftLittleDistal,
        RightThumbProximal, RightThumbIntermediate, RightThumbDistal, RightIndexProximal, RightIndexIntermediate, RightIndexDistal,
        RightMiddleProximal, RightMiddleIntermediate, RightMiddleDistal, RightRingProximal, RightRingIntermediate, RightRingDistal,
        RightLittleProximal, RightLittleIntermediate, RightLittleDistal,
        LastBone
    }

    // The humanoid members: the avatar's root and body, target matching, the IK goals, hints and
    // look-at (set inside OnAnimatorIK; elsewhere they read zero and take nothing), and the bones.
    public sealed partial class Animator
    {
        public Vector3 rootPosition { get { Vector3 v = Vector3.zero; INTERNAL_get_rootPosition(out v); return v; } set { INTERNAL_set_rootPosition(ref value); } }
        public Quaternion rootRotation { get { Quaternion q = Quaternion.identity; INTERNAL_get_rootRotation(out q); return q; } set { INTERNAL_set_rootRotation(ref value); } }
        public Vector3 bodyPosition { get { Vector3 v = Vector3.zero; INTERNAL_get_bodyPosition(out v); return v; } set { INTERNAL_set_bodyPosition(ref value); } }
        public Quaternion bodyRotation { get { Quaternion q = Quaternion.identity; INTERNAL_get_bodyRotation(out q); return q; } set { INTERNAL_set_bodyRotation(ref value); } }
        public Vector3 pivotPosition { get { Vector3 v = Vector3.zero; INTERNAL_get_pivotPosition(out v); return v; } }
        public Vector3 targetPosition { get { Vector3 v = Vector3.zero; INTERNAL_get_targetPosition(out v); return v; } }
        public Quaternion targetRotation { get { Quaternion q = Quaternion.identity; INTERNAL_get_targetRotation(out q); return q; } }
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_rootPosition(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_rootPosition(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_rootRotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_rootRotation(ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_bodyPosition(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_bodyPosition(ref Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_bodyRotation(out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_set_bodyRotation(ref Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_pivotPosition(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_targetPosition(out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] extern void INTERNAL_get_targetRotation(out Quaternion value);

        public extern bool stabilizeFeet { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float feetPivotActive { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float pivotWeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float gravityWeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool layersAffectMassCenter { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float leftFeetBottomHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern float rightFeetBottomHeight { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool isMatchingTarget { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // --- target matching

        public void MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget targetBodyPart, MatchTargetWeightMask weightMask,
                                float startNormalizedTime)
        {
            MatchTarget(matchPosition, matchRotation, targetBodyPart, weightMask, startNormalizedTime, 1f);
        }

        public void MatchTarget(Vector3 matchPosition, Quaternion matchRotation, AvatarTarget targetBodyPart, MatchTargetWeightMask weightMask,
                                float startNormalizedTime, float targetNormalizedTime)
        {
            INTERNAL_CALL_MatchTarget(this, ref matchPosition, ref matchRotation, targetBodyPart, ref weightMask, startNormalizedTime,
                                      targetNormalizedTime);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_MatchTarget(Animator self, ref Vector3 matchPosition, ref Quaternion matchRotation, AvatarTarget targetBodyPart,
                                                     ref MatchTargetWeightMask weightMask, float startNormalizedTime, float targetNormalizedTime);

        public void InterruptMatchTarget() { InterruptMatchTarget(true); }
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void InterruptMatchTarget(bool completeMatch);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void SetTarget(AvatarTarget targetIndex, float targetNormalizedTime);

        // --- IK goals, hints and look-at

        // The guard of the public IK members: a warning outside the IK pass when warnings are on.
        void CheckIfInIKPass()
        {
            if (logWarnings && !CheckIfInIKPassInternal())
                Debug.LogWarning("Setting and getting Body Position/Rotation, IK Goals, Lookat and BoneLocalRotation should only be done in OnAnimatorIK or OnStateIK");
        }

        [MethodImpl(MethodImplOptions.InternalCall)] extern bool CheckIfInIKPassInternal();

        public Vector3 GetIKPosition(AvatarIKGoal goal) { CheckIfInIKPass(); return GetIKPositionInternal(goal); }
        internal Vector3 GetIKPositionInternal(AvatarIKGoal goal) { Vector3 v; INTERNAL_CALL_GetIKPositionInternal(this, goal, out v); return v; }
        public void SetIKPosition(AvatarIKGoal goal, Vector3 goalPosition) { CheckIfInIKPass(); SetIKPositionInternal(goal, goalPosition); }
        internal void SetIKPositionInternal(AvatarIKGoal goal, Vector3 goalPosition) { INTERNAL_CALL_SetIKPositionInternal(this, goal, ref goalPosition); }
        public Quaternion GetIKRotation(AvatarIKGoal goal) { CheckIfInIKPass(); return GetIKRotationInternal(goal); }
        internal Quaternion GetIKRotationInternal(AvatarIKGoal goal) { Quaternion q; INTERNAL_CALL_GetIKRotationInternal(this, goal, out q); return q; }
        public void SetIKRotation(AvatarIKGoal goal, Quaternion goalRotation) { CheckIfInIKPass(); SetIKRotationInternal(goal, goalRotation); }
        internal void SetIKRotationInternal(AvatarIKGoal goal, Quaternion goalRotation) { INTERNAL_CALL_SetIKRotationInternal(this, goal, ref goalRotation); }
        public float GetIKPositionWeight(AvatarIKGoal goal) { CheckIfInIKPass(); return GetIKPositionWeightInternal(goal); }
        public void SetIKPositionWeight(AvatarIKGoal goal, float value) { CheckIfInIKPass(); SetIKPositionWeightInternal(goal, value); }
        public float GetIKRotationWeight(AvatarIKGoal goal) { CheckIfInIKPass(); return GetIKRotationWeightInternal(goal); }
        public void SetIKRotationWeight(AvatarIKGoal goal, float value) { CheckIfInIKPass(); SetIKRotationWeightInternal(goal, value); }
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern float GetIKPositionWeightInternal(AvatarIKGoal goal);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void SetIKPositionWeightInternal(AvatarIKGoal goal, float value);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern float GetIKRotationWeightInternal(AvatarIKGoal goal);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void SetIKRotationWeightInternal(AvatarIKGoal goal, float value);

        public Vector3 GetIKHintPosition(AvatarIKHint hint) { CheckIfInIKPass(); return GetIKHintPositionInternal(hint); }
        internal Vector3 GetIKHintPositionInternal(AvatarIKHint hint) { Vector3 v; INTERNAL_CALL_GetIKHintPositionInternal(this, hint, out v); return v; }
        public void SetIKHintPosition(AvatarIKHint hint, Vector3 hintPosition) { CheckIfInIKPass(); SetIKHintPositionInternal(hint, hintPosition); }
        internal void SetIKHintPositionInternal(AvatarIKHint hint, Vector3 hintPosition) { INTERNAL_CALL_SetIKHintPositionInternal(this, hint, ref hintPosition); }
        public float GetIKHintPositionWeight(AvatarIKHint hint) { CheckIfInIKPass(); return GetHintWeightPositionInternal(hint); }
        public void SetIKHintPositionWeight(AvatarIKHint hint, float value) { CheckIfInIKPass(); SetIKHintPositionWeightInternal(hint, value); }
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern float GetHintWeightPositionInternal(AvatarIKHint hint);
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void SetIKHintPositionWeightInternal(AvatarIKHint hint, float value);

        public void SetLookAtPosition(Vector3 lookAtPosition) { CheckIfInIKPass(); SetLookAtPositionInternal(lookAtPosition); }
        internal void SetLookAtPositionInternal(Vector3 lookAtPosition) { INTERNAL_CALL_SetLookAtPositionInternal(this, ref lookAtPosition); }
        public void SetLookAtWeight(float weight) { SetLookAtWeight(weight, 0f, 1f, 0f, 0.5f); }
        public void SetLookAtWeight(float weight, float bodyWeight) { SetLookAtWeight(weight, bodyWeight, 1f, 0f, 0.5f); }
        public void SetLookAtWeight(float weight, float bodyWeight, float headWeight) { SetLookAtWeight(weight, bodyWeight, headWeight, 0f, 0.5f); }
        public void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight) { SetLookAtWeight(weight, bodyWeight, headWeight, eyesWeight, 0.5f); }
        public void SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
        {
            CheckIfInIKPass();
            SetLookAtWeightInternal(weight, bodyWeight, headWeight, eyesWeight, clampWeight);
        }
        internal void SetLookAtWeightInternal(float weight) { SetLookAtWeightInternal(weight, 0f, 1f, 0f, 0.5f); }
        internal void SetLookAtWeightInternal(float weight, float bodyWeight) { SetLookAtWeightInternal(weight, bodyWeight, 1f, 0f, 0.5f); }
        internal void SetLookAtWeightInternal(float weight, float bodyWeight, float headWeight) { SetLookAtWeightInternal(weight, bodyWeight, headWeight, 0f, 0.5f); }
        internal void SetLookAtWeightInternal(float weight, float bodyWeight, float headWeight, float eyesWeight) { SetLookAtWeightInternal(weight, bodyWeight, headWeight, eyesWeight, 0.5f); }
        [MethodImpl(MethodImplOptions.InternalCall)] internal extern void SetLookAtWeightInternal(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight);

        public void SetBoneLocalRotation(HumanBodyBones humanBoneId, Quaternion rotation) { CheckIfInIKPass(); SetBoneLocalRotationInternal(humanBoneId, rotation); }
        internal void SetBoneLocalRotationInternal(HumanBodyBones humanBoneId, Quaternion rotation) { INTERNAL_CALL_SetBoneLocalRotationInternal(this, humanBoneId, ref rotation); }

        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetIKPositionInternal(Animator self, AvatarIKGoal goal, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetIKPositionInternal(Animator self, AvatarIKGoal goal, ref Vector3 goalPosition);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetIKRotationInternal(Animator self, AvatarIKGoal goal, out Quaternion value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetIKRotationInternal(Animator self, AvatarIKGoal goal, ref Quaternion goalRotation);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_GetIKHintPositionInternal(Animator self, AvatarIKHint hint, out Vector3 value);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetIKHintPositionInternal(Animator self, AvatarIKHint hint, ref Vector3 hintPosition);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetLookAtPositionInternal(Animator self, ref Vector3 lookAtPosition);
        [MethodImpl(MethodImplOptions.InternalCall)] static extern void INTERNAL_CALL_SetBoneLocalRotationInternal(Animator self, HumanBodyBones humanBoneId, ref Quaternion rotation);

        // --- bones

        [MethodImpl(MethodImplOptions.InternalCall)] public extern Transform GetBoneTransform(HumanBodyBones humanBoneId);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern bool IsBoneTransform(Transform transform);
    }
}
