namespace TolvarEngine.MovieClip
{
    // A bone's rest pose and its pose in skeleton space (pixels). Bones are evaluated in index
    // order and parents have lower indices, so a parent is final when its children read it.
    public struct Bone
    {
        public Transform2D display;
        public Transform2D displayWithPivot;
        public Transform2D origin;
        public Transform2D global;
        public Matrix3x2 globalMatrix;
        public byte parent;             // 255 = root

        public const float Pi = 3.1415927f;

        public static void Init(ref Bone bone, BoneData data, ref BoneFlag flags)
        {
            bone.parent = data.parent;
            bone.origin = data.origin;
            if (data.inheritRotation)
                flags |= BoneFlag.InheritRotation;
            if (data.inheritScale)
                flags |= BoneFlag.InheritScale;
        }

        public static void Update(ref Bone bone, Bone[] bones, ref Joint joint, ref Slot slot, BoneFlag flags)
        {
            UpdateGlobal(ref bone, bones, ref joint, ref slot, flags);
            slot.color = joint.color;
        }

        public static void UpdateGlobal(ref Bone bone, Bone[] bones, ref Joint joint, ref Slot slot, BoneFlag flags)
        {
            CalculateRelativeParentTransform(ref bone, joint);
            if (bone.parent != 255)
            {
                bool inheritRotation = (flags & BoneFlag.InheritRotation) != 0;
                bool inheritScale = (flags & BoneFlag.InheritScale) != 0;
                Transform2D t;
                Matrix3x2 m;
                CalculateParentTransform(inheritRotation, inheritScale, ref bones[bone.parent], out t, out m);
                float x = bone.global.x, y = bone.global.y;
                bone.global.x = m.a * x + m.c * y + m.tx;
                bone.global.y = m.b * x + m.d * y + m.ty;
                if (inheritRotation)
                {
                    bone.global.skewX += t.skewX;
                    bone.global.skewY += t.skewY;
                }
                if (inheritScale)
                {
                    bone.global.scaleX *= t.scaleX;
                    bone.global.scaleY *= t.scaleY;
                }
            }
            Transform2D.ToMatrix(bone.global, out bone.globalMatrix);
            Transform2D.ToMatrix(bone.displayWithPivot, out slot.matrix);
            Matrix3x2.Concat(ref slot.matrix, bone.globalMatrix);
        }

        // Steps 1-2: the local pose and the display offset by the joint's pivot.
        public static void CalculateRelativeParentTransform(ref Bone bone, Joint joint)
        {
            bone.global = bone.origin;
            bone.global.x += joint.transform.x;
            bone.global.y += joint.transform.y;
            bone.global.skewX += joint.transform.skewX;
            bone.global.skewY += joint.transform.skewY;
            bone.global.scaleX *= joint.transform.scaleX;
            bone.global.scaleY *= joint.transform.scaleY;
            bone.displayWithPivot = bone.display;
            bone.displayWithPivot.x += joint.pivot.x;
            bone.displayWithPivot.y += joint.pivot.y;
        }

        // The parent's stored matrix serves unless a rotation or scale has to be dropped.
        public static void CalculateParentTransform(bool inheritRotation, bool inheritScale, ref Bone parent,
                                                    out Transform2D t, out Matrix3x2 m)
        {
            t = parent.global;
            bool dropRotation = !inheritRotation && (t.skewX != 0 || t.skewY != 0);
            bool dropScale = !inheritScale && (t.scaleX != 1 || t.scaleY != 1);
            if (!dropRotation && !dropScale)
            {
                m = parent.globalMatrix;
                return;
            }
            if (!inheritRotation)
            {
                t.skewX = 0;
                t.skewY = 0;
            }
            if (!inheritScale)
            {
                t.scaleX = 1;
                t.scaleY = 1;
            }
            Transform2D.ToMatrix(t, out m);
        }

        // One correction step only.
        public static float NormalizeRadian(float r)
        {
            if (r > Pi)
                return r - 2 * Pi;
            if (r < -Pi)
                return r + 2 * Pi;
            return r;
        }
    }
}
