using System;
using System.Collections;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AnimationNUnitTests
{
    // Animation, AnimationState and AnimationClip as script code drives them: playing clips made
    // with SetCurve, the states' properties, cross-fades, queues, the enumeration and the refusals.
    [TestFixture]
    public class AnimationTests : AnimationFixture
    {
        [Test]
        public void AClipMadeByScriptIsNotLegacyAndLastsOneSecond()
        {
            AnimationClip clip = new AnimationClip();
            try
            {
                NAssert.IsFalse(clip.legacy);
                NAssert.AreEqual(1.0f, clip.length);
                NAssert.AreEqual(60.0f, clip.frameRate);
                NAssert.IsFalse(clip.humanMotion);
                NAssert.AreEqual(0, clip.events.Length);
                Motion motion = clip;
                NAssert.AreEqual(0.0f, motion.averageDuration);
                NAssert.AreEqual(0.0f, motion.averageAngularSpeed);
                NAssert.AreEqual(Vector3.zero, motion.averageSpeed);
                NAssert.AreEqual(0.0f, motion.apparentSpeed);
                NAssert.IsFalse(motion.isLooping);
                NAssert.IsFalse(motion.isHumanMotion);
                clip.legacy = true;
                NAssert.IsTrue(motion.legacy);
#pragma warning disable 618
                NAssert.IsFalse(motion.ValidateIfRetargetable(true));
                NAssert.IsFalse(motion.isAnimatorMotion);
#pragma warning restore 618
            }
            finally
            {
                Object.DestroyImmediate(clip);
            }
        }

        // A clip with a muscle clip answers its averages: the duration is its stop minus start
        // time, the apparent speed |(3, 0, 4)| x (1 + (2 / 2)^2) = 10.
        [Test]
        public void AClipsMotionAveragesComeFromItsMuscleClip()
        {
            AnimationClip clip = new AnimationClip();
            try
            {
                NAssert.IsTrue(Engine.GiveMuscleClip(clip, 0.5f, 2.0f, true, 3.0f, 0.0f, 4.0f, 2.0f));
                Motion motion = clip;
                NAssert.AreEqual(1.5f, motion.averageDuration, 1e-6f);
                NAssert.AreEqual(2.0f, motion.averageAngularSpeed, 1e-6f);
                NAssert.AreEqual(new Vector3(3.0f, 0.0f, 4.0f), motion.averageSpeed);
                NAssert.AreEqual(10.0f, motion.apparentSpeed, 1e-5f);
                NAssert.IsTrue(motion.isLooping);
                NAssert.AreEqual(1.5f, clip.length, 1e-6f, "the muscle clip's stop minus start");
                NAssert.IsTrue(Engine.GiveMuscleClip(clip, 0.0f, 1.0f, false, 0.0f, 0.0f, 0.0f, 0.0f));
                NAssert.IsFalse(motion.isLooping);
                NAssert.AreEqual(0.0f, motion.apparentSpeed);
            }
            finally
            {
                Object.DestroyImmediate(clip);
            }
        }

        [Test]
        public void PlayingMovesTheRootAlongTheClipAndStopsAtItsEnd()
        {
            m_Animation.AddClip(MakeSlide("Slide", 0.0f, 2.0f, 1.0f), "Slide");
            NAssert.IsFalse(m_Animation.isPlaying);
            NAssert.IsTrue(m_Animation.Play("Slide"));
            NAssert.IsTrue(m_Animation.isPlaying);
            NAssert.IsTrue(m_Animation.IsPlaying("Slide"));
            Advance(0.5);
            NAssert.AreEqual(0.5f, m_Animation["Slide"].time, 1e-4f);
            NAssert.AreEqual(1.0f, m_Puppet.transform.localPosition.x, 1e-3f);
            Advance(0.6);
            NAssert.IsFalse(m_Animation.isPlaying, "a clip of default wrap mode ends");
            NAssert.AreEqual(2.0f, m_Puppet.transform.localPosition.x, 1e-4f, "the last pose stays");
        }

        [Test]
        public void TheDefaultClipPlaysWithPlay()
        {
            AnimationClip slide = MakeSlide("Slide", 0.0f, 1.0f, 1.0f);
            m_Animation.AddClip(slide, "Slide");
            m_Animation.clip = slide;
            NAssert.AreEqual(slide, m_Animation.clip);
            NAssert.IsTrue(m_Animation.Play());
            NAssert.IsTrue(m_Animation.IsPlaying("Slide"));
            m_Animation.Stop();
            NAssert.IsFalse(m_Animation.isPlaying);
        }

        [Test]
        public void StatePropertiesReadBackWhatWasWritten()
        {
            m_Animation.AddClip(MakeSlide("Slide", 0.0f, 1.0f, 2.0f), "Slide");
            AnimationState state = m_Animation["Slide"];
            NAssert.AreEqual("Slide", state.name);
            NAssert.AreEqual(2.0f, state.length);
            state.time = 1.0f;
            NAssert.AreEqual(0.5f, state.normalizedTime, 1e-6f);
            state.normalizedTime = 0.25f;
            NAssert.AreEqual(0.5f, state.time, 1e-6f);
            state.speed = 2.0f;
            NAssert.AreEqual(1.0f, state.normalizedSpeed, 1e-6f);
            state.normalizedSpeed = 0.25f;
            NAssert.AreEqual(0.5f, state.speed, 1e-6f);
            state.layer = 3;
            NAssert.AreEqual(3, state.layer);
            state.wrapMode = WrapMode.Loop;
            NAssert.AreEqual(WrapMode.Loop, state.wrapMode);
            state.blendMode = AnimationBlendMode.Additive;
            NAssert.AreEqual(AnimationBlendMode.Additive, state.blendMode);
            state.weight = 0.4f;
            NAssert.AreEqual(0.4f, state.weight);
            state.enabled = true;
            NAssert.IsTrue(m_Animation.isPlaying);
            NAssert.AreEqual("Slide", state.clip.name);
            state.name = "Renamed";
            NAssert.IsNull(m_Animation["Slide"]);
            NAssert.AreSame(state, m_Animation["Renamed"], "one wrapper per state");
        }

        // The default fade is 0.3 s: half-way through it both states weigh one half.
        [Test]
        public void CrossFadeWithoutALengthFadesOverThreeTenthsOfASecond()
        {
            AnimationClip walk = MakeSlide("Walk", 0.0f, 1.0f, 1.0f);
            AnimationClip run = MakeSlide("Run", 0.0f, 1.0f, 1.0f);
            walk.wrapMode = WrapMode.Loop;
            run.wrapMode = WrapMode.Loop;
            m_Animation.AddClip(walk, "Walk");
            m_Animation.AddClip(run, "Run");
            m_Animation.Play("Walk");
            Advance(0.1);
            m_Animation.CrossFade("Run");
            Advance(0.15);
            NAssert.AreEqual(0.5f, m_Animation["Run"].weight, 1e-3f);
            NAssert.AreEqual(0.5f, m_Animation["Walk"].weight, 1e-3f);
            Advance(0.2);
            NAssert.IsFalse(m_Animation.IsPlaying("Walk"));
            NAssert.AreEqual(1.0f, m_Animation["Run"].weight);
        }

        [Test]
        public void PlayQueuedHandsOutTheCloneThatStartsWhenTheClipEnds()
        {
            m_Animation.AddClip(MakeSlide("Intro", 0.0f, 1.0f, 0.5f), "Intro");
            AnimationClip idle = MakeSlide("Idle", 5.0f, 5.0f, 1.0f);
            idle.wrapMode = WrapMode.Loop;
            m_Animation.AddClip(idle, "Idle");
            m_Animation.Play("Intro");
            AnimationState queued = m_Animation.PlayQueued("Idle");
            NAssert.AreEqual("Idle - Queued Clone", queued.name);
            NAssert.IsFalse(queued.enabled);
            Advance(0.3);
            NAssert.IsFalse(m_Animation.IsPlaying("Idle"));
            Advance(0.4);
            NAssert.IsTrue(m_Animation.IsPlaying("Idle"), "the clone plays under its source's name");
            NAssert.IsTrue(queued.enabled);
            NAssert.AreEqual(5.0f, m_Puppet.transform.localPosition.x, 1e-4f);
        }

        [Test]
        public void EnumeratingWalksEveryStateAndAnIndexOutsideThemIsRefused()
        {
            m_Animation.AddClip(MakeSlide("A", 0.0f, 1.0f, 1.0f), "A");
            m_Animation.AddClip(MakeSlide("B", 0.0f, 1.0f, 1.0f), "B");
            var names = new List<string>();
            foreach (AnimationState state in m_Animation)
                names.Add(state.name);
            CollectionAssert.AreEqual(new[] { "A", "B" }, names);
            NAssert.AreEqual(2, m_Animation.GetClipCount());

            IEnumerator walk = m_Animation.GetEnumerator();
            Exception before = NAssert.Catch(() => { object unused = walk.Current; });
            NAssert.AreEqual("Animation State out of bounds!", before.Message);
            NAssert.IsTrue(walk.MoveNext());
            NAssert.IsTrue(walk.MoveNext());
            NAssert.IsFalse(walk.MoveNext());
            Exception after = NAssert.Catch(() => { object unused = walk.Current; });
            NAssert.AreEqual("Animation State out of bounds!", after.Message);
        }

        [Test]
        public void AStateOfADestroyedComponentRaisesGetRef()
        {
            m_Animation.AddClip(MakeSlide("Slide", 0.0f, 1.0f, 1.0f), "Slide");
            AnimationState state = m_Animation["Slide"];
            Object.DestroyImmediate(m_Animation);
            NAssert.IsFalse(state, "the wrapper reads as null");
            var e = NAssert.Throws<NullReferenceException>(() => { float unused = state.time; });
            NAssert.AreEqual("GetRef", e.Message);
            e = NAssert.Throws<NullReferenceException>(() => state.speed = 2.0f);
            NAssert.AreEqual("GetRef", e.Message);
        }

        [Test]
        public void RemovingClipsByClipAndByName()
        {
            AnimationClip a = MakeSlide("A", 0.0f, 1.0f, 1.0f);
            m_Animation.AddClip(a, "A");
            m_Animation.AddClip(MakeSlide("B", 0.0f, 1.0f, 1.0f), "B");
            m_Animation.RemoveClip(a);
            NAssert.IsNull(m_Animation["A"]);
            NAssert.IsNull(m_Animation.GetClip("A"));
            NAssert.AreEqual("B", m_Animation.GetClip("B").name);
            m_Animation.RemoveClip("B");
            NAssert.AreEqual(0, m_Animation.GetClipCount());
        }

        [Test]
        public void BoundsAndCullingSettings()
        {
            m_Animation.localBounds = new Bounds(new Vector3(1, 2, 3), new Vector3(4, 4, 4));
            NAssert.AreEqual(Vector3.zero, m_Animation.localBounds.center, "the component keeps no bounds");
            NAssert.AreEqual(Vector3.zero, m_Animation.localBounds.extents);
            m_Animation.cullingType = AnimationCullingType.BasedOnRenderers;
#pragma warning disable 618
            NAssert.IsTrue(m_Animation.animateOnlyIfVisible);
            m_Animation.animateOnlyIfVisible = false;
#pragma warning restore 618
            NAssert.AreEqual(AnimationCullingType.AlwaysAnimate, m_Animation.cullingType);
            m_Animation.playAutomatically = false;
            NAssert.IsFalse(m_Animation.playAutomatically);
            m_Animation.animatePhysics = true;
            NAssert.IsTrue(m_Animation.animatePhysics);
            m_Animation.wrapMode = WrapMode.PingPong;
            NAssert.AreEqual(WrapMode.PingPong, m_Animation.wrapMode);

            AnimationClip clip = MakeClip("Clip");
            clip.localBounds = new Bounds(new Vector3(1, 2, 3), new Vector3(2, 2, 2));
            NAssert.AreEqual(new Vector3(1, 2, 3), clip.localBounds.center);
        }

        // SetCurve's refusals log and leave the clip as it was.
        [Test]
        public void SetCurveRefusalsSayWhy()
        {
            AnimationCurve curve = AnimationCurve.Linear(0.0f, 0.0f, 2.0f, 1.0f);
            var cases = new[]
            {
                new { legacy = false, type = typeof(Transform), property = "localPosition.x", remove = false,
                      message = "Can't use AnimationClip::SetCurve at Runtime on non Legacy AnimationClips" },
                new { legacy = true, type = typeof(string), property = "m_Value", remove = false,
                      message = "Can't assign curve because the type does not inherit from Component." },
                new { legacy = true, type = typeof(Transform), property = "localScale.x", remove = true,
                      message = "Can't remove individual scale animation curve localScale.x you must remove the entire animation curve with m_LocalScale." },
                new { legacy = true, type = typeof(Transform), property = "m_LocalRotation.x", remove = true,
                      message = "Can't remove individual animation rotation curve m_LocalRotation.x you must remove the entire animation curve with m_LocalRotation." },
                new { legacy = true, type = typeof(Transform), property = "m_LocalPosition.q", remove = false,
                      message = "Can't assign curve because m_LocalPosition.q is not a valid Transform property." },
            };
            foreach (var c in cases)
            {
                AnimationClip clip = MakeClip("Clip");
                clip.legacy = c.legacy;
                string[] lines = Logged(() => clip.SetCurve("", c.type, c.property, c.remove ? null : curve));
                NAssert.AreEqual(1, CountContaining(lines, c.message), c.message + " in " + string.Join("|", lines));
                NAssert.AreEqual(1.0f, clip.length, "no curve was set: " + c.property);
            }
            NAssert.Throws<NullReferenceException>(() => MakeClip("Clip").SetCurve("", null, "m_Value", curve));
        }

        [Test]
        public void SampleAnimationPosesAGameObjectWithTheClipsWrapMode()
        {
            AnimationClip clip = MakeSlide("Slide", 0.0f, 4.0f, 2.0f);
            GameObject loose = Make("Loose");
            clip.SampleAnimation(loose, 1.0f);
            NAssert.AreEqual(2.0f, loose.transform.localPosition.x, 1e-4f);
            clip.wrapMode = WrapMode.Loop;
            clip.SampleAnimation(loose, 2.5f);
            NAssert.AreEqual(1.0f, loose.transform.localPosition.x, 1e-4f);
            NAssert.Throws<NullReferenceException>(() => clip.SampleAnimation(null, 0.0f));
        }

        [Test]
        public void SetCurveSetsReplacesAndRemovesComponents()
        {
            AnimationClip clip = MakeClip("Clip");
            clip.SetCurve("", typeof(Transform), "localPosition.y", AnimationCurve.Linear(0.0f, 0.0f, 1.0f, 1.0f));
            clip.SetCurve("", typeof(Transform), "localPosition.y", AnimationCurve.Linear(0.0f, 0.0f, 3.0f, 6.0f));
            NAssert.AreEqual(3.0f, clip.length);
            m_Animation.AddClip(clip, "Clip");
            AnimationState state = m_Animation["Clip"];
            m_Animation.Play("Clip");
            state.time = 1.5f;
            m_Animation.Sample();
            NAssert.AreEqual(3.0f, m_Puppet.transform.localPosition.y, 1e-4f, "the second curve drives y");
            clip.SetCurve("", typeof(Transform), "m_LocalPosition", null);
            NAssert.AreEqual(1.0f, clip.length, "removed: nothing contributes");
        }
    }
}

namespace AnimationNUnitTests
{
    // Fields a legacy clip animates on a script component.
    public class ScriptFields : RezuZarozuzer
    {
        public float speed;
        public bool lit;
        public int count;
    }

    [TestFixture]
    public class ScriptFieldAnimationTests : AnimationFixture
    {
        // The curves write into the script's managed object, which stays pinned while bound:
        // a collection in between moves nothing the binding points at.
        [Test]
        public void FloatAndBoolFieldsOfAScriptFollowTheirCurves()
        {
            ScriptFields fields = (ScriptFields)Engine.AddScriptComponent(m_Puppet, typeof(ScriptFields));
            AnimationClip clip = MakeClip("Fields");
            clip.SetCurve("", typeof(ScriptFields), "speed", AnimationCurve.Linear(0f, 0f, 1f, 10f));
            clip.SetCurve("", typeof(ScriptFields), "lit", AnimationCurve.Linear(0f, 0f, 1f, 1f));
            clip.SetCurve("", typeof(ScriptFields), "count", AnimationCurve.Linear(0f, 0f, 1f, 5f));
            m_Animation.AddClip(clip, "Fields");
            m_Animation.Play("Fields");
            AnimationState state = m_Animation["Fields"];
            var cases = new[] { new { time = 0.0f, speed = 0.0f, lit = false }, new { time = 0.5f, speed = 5.0f, lit = true }, new { time = 1.0f, speed = 10.0f, lit = true } };
            foreach (var c in cases)
            {
                state.time = c.time;
                m_Animation.Sample();
                NAssert.AreEqual(c.speed, fields.speed, 1e-4f, "speed at " + c.time);
                NAssert.AreEqual(c.lit, fields.lit, "lit at " + c.time);
                NAssert.AreEqual(0, fields.count, "an int field is not animated");
                System.GC.Collect();
                System.GC.WaitForPendingFinalizers();
            }
        }
    }
}
