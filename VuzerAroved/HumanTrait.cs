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
    }
}
