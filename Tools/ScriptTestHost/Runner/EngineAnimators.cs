using System;
using System.Runtime.CompilerServices;
using VuzerAroved;

namespace DerudTesting
{
    // Animator controllers for tests, compiled as the data builder compiles content. Main thread.
    public static partial class Engine
    {
        // The controllers below leave with their clips compiled as the content build compiles
        // them: each clip without a muscle clip gets the one the player plays it through, looping
        // where its state loops.

        // Gives a clip made by script the muscle clip the content build stores with it, as the
        // build's HumanoidContent.BuildMuscleClip does: looping when `loop`, the body's whole
        // motion kept in the pose when `bakeIntoPose`; a clip that had one gets it anew. For
        // clips handed to a script playable, or to a controller, as stored content. False, the
        // builder's reason logged, when it refuses the clip.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool BuildMuscleClip(AnimationClip clip, bool loop, bool bakeIntoPose);

        // State i plays clips[i]; state 0 loops and is the first; the trigger named after state
        // i leads there from state 0, and state i returns to state 0 at its end. Null when the
        // arrays do not pair up or the compiler refuses a clip.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RuntimeAnimatorController MakeAnimatorController(string name, string[] states, AnimationClip[] clips);

        // One looping state "Drive" playing the clip, and a float parameter named `parameter`
        // with that default. Null when the compiler refuses.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RuntimeAnimatorController MakeParameterController(string name, string parameter, float defaultValue, AnimationClip clip);

        // One layer per clip, each of weight 1 over those below: layer i ("Base Layer", then
        // "Layer i") plays clips[i] in its one looping state "Pose i". Null without clips.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RuntimeAnimatorController MakeLayeredController(string name, AnimationClip[] clips);

        // "Idle" (clips[0], looping) leads at its end into the sub state machine "Sub" (path
        // "Base Layer.Sub"), whose entry leads on to "Inside" (clips[1]). The compiler has no sub
        // state machines: this one is made by hand. A third clip adds "Deep" (path
        // "Base Layer.Sub.Deep") and the bool parameter "Deep": while it is set, the entry leads
        // there instead. Null without two or three clips.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RuntimeAnimatorController MakeSubStateMachineController(string name, AnimationClip[] clips);

        // The behaviour becomes the only one of the named state of the controller's first layer;
        // the controller's players rebuild.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool AttachStateMachineBehaviour(RuntimeAnimatorController controller, string state, StateMachineBehaviour behaviour);

        // The same for a new behaviour of the type's script that has no script object, as a stored
        // behaviour loads whose script class can no longer be instantiated (an abstract one). The
        // type needs its script asset (EnsureScriptAsset). False without one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool AttachUninstantiatedStateMachineBehaviour(RuntimeAnimatorController controller, string state, Type type);

        // The director's part of a frame: its time advance (from the time manager, see
        // StepTimeFrames), then the animation-begin and animation-end stages, as the player runs
        // them: every enabled animator is evaluated and written in one pass each.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RunAnimatorStages();

        // How many playables made for script objects the director lists, after it took in the
        // releases and creations queued since its last stage (finalizers queue releases too).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ScriptedPlayableCount();

        // Collections until the director lists `expected` script playables, or until a round
        // changes nothing; the count it ends with. Each round lets go one more level of a dropped
        // graph, whose inputs are held by their parent until the parent's node is freed. -1 as
        // `expected` collects until nothing changes (what a test starts from).
        public static int CollectPlayables(int expected)
        {
            int count = ScriptedPlayableCount();
            for (int round = 0; round < 10 && count != expected; ++round)
            {
                GC.Collect();
                GC.WaitForPendingFinalizers();
                int now = ScriptedPlayableCount();
                if (now == count && round > 0)
                    break;
                count = now;
            }
            return count;
        }

        // The director's release at the world's end: every playable made for a script object is
        // released, and counts as null from now on; a player keeps the nodes it holds until it
        // lets them go.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseScriptedPlayablesAsTheWorldEnds();

        // The animator's own controller playable is told `message` for the state machine or
        // state of `fullPathHash` on `layer`, as its state machines report one within an update,
        // and passes it on to its behaviours as the evaluation after that update does. False
        // without that playable.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool ReportStateMachineMessage(Animator animator, int fullPathHash, int layer, int message);

        // The state message slots of the script cache of the type's class, in slot order (enter,
        // exit, update, move, IK, state machine enter and exit): "<method>/<parameter count>" each,
        // "-" for an empty one, separated by blanks.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ScriptCacheStateSlots(Type type);
    }
}
