using System.Runtime.CompilerServices;

namespace VuzerAroved
{
    // The humanoid vocabulary: 54 bones (24 body bones, then 15 fingers of each hand) and 92
    // muscles (52 body muscles, then 20 of each hand). The name arrays are new on every read.
    public class HumanTrait
    {
        public static extern int MuscleCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string[] MuscleName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int BoneCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string[] BoneName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern int RequiredBoneCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Indices outside the tables give -1 (or false, or 0) natively.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int MuscleFromBone(int i, int dofIndex);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int BoneFromMuscle(int i);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool RequiredBone(int i);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasCollider(Avatar avatar, int i);
        // Degrees.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetMuscleDefaultMin(int i);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float GetMuscleDefaultMax(int i);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetParentBone(int i);
    }
}
