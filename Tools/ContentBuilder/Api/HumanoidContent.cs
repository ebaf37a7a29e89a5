using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudBuilding
{
    // Humanoid controllers and clips compiled as the data builder compiles content.
    public static class HumanoidContent
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern bool Internal_BuildMuscleClip(AnimationClip clip, bool loop, bool bakeIntoPose, out string refusal);

        // Compiles a clip of the Animator's muscle curves (no other curves) into the muscle clip
        // the player plays it from: looping or not, and with the body's motion kept in the pose
        // (`bakeIntoPose`, a figure that moves only as its curves move its body) or given to root
        // motion. The clip keeps its curves.
        public static void BuildMuscleClip(AnimationClip clip, bool loop, bool bakeIntoPose)
        {
            string refusal;
            if (!Internal_BuildMuscleClip(clip, loop, bakeIntoPose, out refusal))
                throw new ContentBuildException(refusal ?? "the muscle clip was not made");
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern RuntimeAnimatorController Internal_MakeLocomotionController(string name, string parameter, float defaultValue,
                                                                                  AnimationClip[] locomotion, float[] thresholds,
                                                                                  AnimationClip upperBody, int[] upperBodyMask, out string refusal);

        // Two layers: the base blends `locomotion` by the float `parameter` (clip i at
        // thresholds[i]), the second plays `upperBody` over the parts of the human pose mask whose
        // bits `upperBodyMask` lists (0 the root, 1 to 52 the body muscles, 53 to 56 the goals,
        // 57 and 58 the hands, 59 to 65 the translation DoFs). Register it and its clips as assets.
        public static RuntimeAnimatorController MakeLocomotionController(string name, string parameter, float defaultValue,
                                                                         AnimationClip[] locomotion, float[] thresholds,
                                                                         AnimationClip upperBody, int[] upperBodyMask)
        {
            string refusal;
            RuntimeAnimatorController controller = Internal_MakeLocomotionController(name, parameter, defaultValue, locomotion, thresholds,
                                                                                     upperBody, upperBodyMask, out refusal);
            if (controller == null)
                throw new ContentBuildException(refusal ?? "controller '" + name + "' was not made");
            return controller;
        }
    }
}
