using System;
using System.Runtime.CompilerServices;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Experimental.Director;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace DirectorNUnitTests
{
    // Counts the prepare passes that reach it.
    public class CountingPlayable : Playable
    {
        public static int Prepared;

        public override void PrepareFrame(FrameData info) { ++Prepared; }
    }

    // Playables that script code drops without Dispose, while or after a player plays them, and
    // the release of every playable at the world's end. The director's list of playables made
    // for script objects tells which nodes are left.
    [TestFixture]
    public class PlayableCollectionTests
    {
        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
        }

        static Animator NewAnimator()
        {
            return new GameObject("Player").AddComponent<Animator>();
        }

        // Made in a frame of its own so that no local of the test keeps them.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static void DropPlayables()
        {
            for (int i = 0; i < 8; ++i)
                new Playable();
            Playable root = new Playable();
            Playable.Connect(new Playable(), root);
            Playable.Connect(new TimedPlayable(), root);
        }

        // A counting input below `root` that only the graph keeps.
        [MethodImpl(MethodImplOptions.NoInlining)]
        static WeakReference ConnectDroppedInput(Playable root)
        {
            CountingPlayable input = new CountingPlayable();
            Playable.Connect(input, root);
            return new WeakReference(input);
        }

        // A mixer root with a counting input, played by the animator; the test keeps only weak
        // references (root first).
        [MethodImpl(MethodImplOptions.NoInlining)]
        static WeakReference[] PlayDroppedGraph(Animator animator)
        {
            AnimationMixerPlayable root = new AnimationMixerPlayable();
            WeakReference input = ConnectDroppedInput(root);
            animator.Play(root);
            return new[] { new WeakReference(root), input };
        }

        [Test]
        public void PlayablesDroppedWithoutDisposeAreReleasedByTheirFinalizers()
        {
            int before = Engine.CollectPlayables(-1);
            DropPlayables();
            NAssert.AreEqual(before + 11, Engine.ScriptedPlayableCount());
            NAssert.AreEqual(before, Engine.CollectPlayables(before), "every node and the inputs of the dropped tree");
        }

        [TestCase("is destroyed")]
        [TestCase("plays another graph")]
        public void APlayingGraphSurvivesCollectionsUntilItsPlayerLetsItGo(string letGo)
        {
            int before = Engine.CollectPlayables(-1);
            Animator animator = NewAnimator();
            WeakReference[] graph = PlayDroppedGraph(animator);
            AnimationMixerPlayable other = new AnimationMixerPlayable();
            NAssert.AreEqual(before + 3, Engine.CollectPlayables(before + 1));
            NAssert.IsTrue(graph[0].IsAlive && graph[1].IsAlive, "the player holds its root, the root its input");
            CountingPlayable.Prepared = 0;
            Engine.RunAnimatorStages();
            NAssert.AreEqual(1, CountingPlayable.Prepared, "the dropped input is still prepared");

            if (letGo == "is destroyed")
            {
                Object.DestroyImmediate(animator.gameObject);
            }
            else
            {
                animator.Play(other);
                Engine.RunAnimatorStages();
            }
            NAssert.AreEqual(before + 1, Engine.CollectPlayables(before + 1), "the player " + letGo);
            NAssert.IsFalse(graph[0].IsAlive || graph[1].IsAlive);
            if (animator != null)
                Object.DestroyImmediate(animator.gameObject);
            other.Dispose();
        }

        // A script's Update evaluates the graph an animator bound, also once it stopped playing.
        [Test]
        public void AStoppedAnimatorKeepsTheGraphItEvaluatesUntilItPlaysAnother()
        {
            int before = Engine.CollectPlayables(-1);
            Animator animator = NewAnimator();
            WeakReference[] graph = PlayDroppedGraph(animator);
            animator.Update(0f);
            animator.Stop();
            NAssert.AreEqual(before + 2, Engine.CollectPlayables(before));
            CountingPlayable.Prepared = 0;
            animator.Update(0.1f);
            NAssert.AreEqual(1, CountingPlayable.Prepared, "the stopped animator still evaluates the dropped graph");

            AnimationMixerPlayable other = new AnimationMixerPlayable();
            animator.Play(other);
            animator.Update(0f);
            NAssert.AreEqual(before + 1, Engine.CollectPlayables(before + 1));
            NAssert.IsFalse(graph[0].IsAlive || graph[1].IsAlive);
            Object.DestroyImmediate(animator.gameObject);
            other.Dispose();
        }

        [Test]
        public void ARootReleasedWhilePlayingStaysWithItsInputsUntilItsPlayerLetsItGo()
        {
            int before = Engine.CollectPlayables(-1);
            Animator animator = NewAnimator();
            AnimationMixerPlayable root = new AnimationMixerPlayable();
            WeakReference input = ConnectDroppedInput(root);
            animator.Play(root);
            Engine.RunAnimatorStages();
            root.Dispose();
            NAssert.IsTrue(root == null, "script code sees the root released");
            NAssert.AreEqual(before + 1, Engine.CollectPlayables(before), "the root's node is off the list, its input stays");
            NAssert.IsTrue(input.IsAlive);
            CountingPlayable.Prepared = 0;
            Engine.RunAnimatorStages();
            NAssert.AreEqual(1, CountingPlayable.Prepared, "the player goes on with the released root's graph");

            Object.DestroyImmediate(animator.gameObject);
            NAssert.AreEqual(before, Engine.CollectPlayables(before), "the root's node goes, then its input");
            NAssert.IsFalse(input.IsAlive);
        }

        [Test]
        public void TheWorldsEndReleasesEveryPlayableOnceAndPlayedOnesWhenTheirPlayerLetsGo()
        {
            Animator animator = NewAnimator();
            AnimationMixerPlayable root = new AnimationMixerPlayable();
            WeakReference input = ConnectDroppedInput(root);
            animator.Play(root);
            Engine.RunAnimatorStages();
            Playable kept = new Playable();
            Playable disposed = new Playable();
            disposed.Dispose();
            DropPlayables();

            Engine.ReleaseScriptedPlayablesAsTheWorldEnds();
            NAssert.AreEqual(0, Engine.ScriptedPlayableCount());
            NAssert.IsTrue(kept == null && root == null, "script code sees every playable released");
            NAssert.AreEqual(0, Engine.CollectPlayables(0), "the dropped ones' finalizers find their nodes gone");
            CountingPlayable.Prepared = 0;
            Engine.RunAnimatorStages();
            NAssert.AreEqual(0, CountingPlayable.Prepared, "the player goes on without calling released script objects");

            Object.DestroyImmediate(animator.gameObject);
            NAssert.AreEqual(0, Engine.ScriptedPlayableCount());
            GC.Collect();
            GC.WaitForPendingFinalizers();
            NAssert.IsFalse(input.IsAlive, "no node keeps a released object");
            kept.Dispose();
        }
    }
}
