using System;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;
using Object = VuzerAroved.Object;

namespace AnimatorNUnitTests
{
    // The recorder, the statistics and the root queries as script code reaches them.
    [TestFixture]
    public class AnimatorRecordingTests
    {
        GameObject m_Object;
        Animator m_Animator;

        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            m_Object = new GameObject("Walker");
            m_Animator = m_Object.AddComponent<Animator>();
            // The object walks along x from 0 to 10 in a looping second.
            m_Animator.runtimeAnimatorController = Engine.MakeAnimatorController(
                "Walker", new[] { "Walk", "Rest" }, new[] { TestClips.Ramp("Walk", 0f, 10f, 1f), TestClips.Ramp("Rest", 0f, 0f, 1f) });
        }

        [TearDown]
        public void End()
        {
            if (m_Object != null)
                Object.DestroyImmediate(m_Object);
        }

        float X { get { return m_Object.transform.localPosition.x; } }

        [Test]
        public void ARecordingPlaysBackThePosesItRecorded()
        {
            NAssert.AreEqual(-1f, m_Animator.recorderStartTime);
            m_Animator.StartRecording(0);
            NAssert.AreEqual(AnimatorRecorderMode.Record, m_Animator.recorderMode);
            m_Animator.Update(0f);
            for (int i = 0; i < 3; ++i)
                m_Animator.Update(0.25f);
            m_Animator.StopRecording();
            NAssert.AreEqual(0f, m_Animator.recorderStartTime);
            NAssert.AreEqual(0.75f, m_Animator.recorderStopTime, 1e-6f);
            m_Animator.recorderStartTime = 5f;
            NAssert.AreEqual(0f, m_Animator.recorderStartTime, "the recording's own times stay");
            NAssert.AreEqual(7.5f, X, 1e-4f);

            m_Animator.StartPlayback();
            NAssert.AreEqual(AnimatorRecorderMode.Playback, m_Animator.recorderMode);
            m_Animator.playbackTime = 0.3f;
            NAssert.AreEqual(0.3f, m_Animator.playbackTime);
            m_Animator.Update(0.5f);
            NAssert.AreEqual(3f, X, 1e-4f, "the frame recorded at 0.25 s, played on to 0.3 s and held");
            m_Animator.playbackTime = 0.5f;
            m_Animator.Update(0f);
            NAssert.AreEqual(5f, X, 1e-4f);
            m_Animator.StopPlayback();
            NAssert.AreEqual(-1f, m_Animator.playbackTime);
            m_Animator.Update(0.1f);
            NAssert.AreEqual(6f, X, 1e-4f, "the walk goes on from the frame played last, the one at 0.5 s");
        }

        // What the controller shows after one update of the recording, and again in playback.
        struct Shown
        {
            public bool Walk;
            public bool Rest;
            public float NormalizedTime;
            public bool RestTrigger;
            public string Clips;
            public override string ToString()
            {
                return (Walk ? "Walk" : Rest ? "Rest" : "?") + " " + NormalizedTime + " " + RestTrigger + " " + Clips;
            }
        }

        Shown Show()
        {
            AnimatorStateInfo info = m_Animator.GetCurrentAnimatorStateInfo(0);
            var clips = new System.Collections.Generic.List<string>();
            foreach (AnimatorClipInfo clip in m_Animator.GetCurrentAnimatorClipInfo(0))
                clips.Add(clip.clip.name + "*" + clip.weight);
            return new Shown { Walk = info.IsName("Walk"), Rest = info.IsName("Rest"), NormalizedTime = info.normalizedTime,
                               RestTrigger = m_Animator.GetBool("Rest"), Clips = string.Join(",", clips.ToArray()) };
        }

        [Test]
        public void PlaybackShowsTheRecordedStatesAndParameters()
        {
            m_Animator.StartRecording(0);
            var recorded = new System.Collections.Generic.List<Shown>();
            m_Animator.Update(0f);
            recorded.Add(Show());
            m_Animator.Update(0.25f);
            recorded.Add(Show());
            m_Animator.SetTrigger("Rest");
            m_Animator.Update(0.25f);
            recorded.Add(Show());
            // Nothing leads on from Rest by the trigger: it stays set.
            m_Animator.SetTrigger("Rest");
            m_Animator.Update(0.25f);
            recorded.Add(Show());
            m_Animator.StopRecording();
            NAssert.AreEqual("Walk 0 False Walk*1", recorded[0].ToString());
            NAssert.AreEqual("Walk 0.25 False Walk*1", recorded[1].ToString());
            NAssert.AreEqual("Rest*1", recorded[3].Clips);
            NAssert.IsTrue(recorded[2].Rest && !recorded[2].RestTrigger, "the trigger was taken: " + recorded[2]);
            NAssert.IsTrue(recorded[3].Rest && recorded[3].RestTrigger, recorded[3].ToString());

            m_Animator.StartPlayback();
            foreach (int frame in new[] { 1, 0, 3, 2, 1 })
            {
                m_Animator.playbackTime = 0.25f * frame;
                m_Animator.Update(0f);
                NAssert.AreEqual(recorded[frame].ToString(), Show().ToString(), "the frame recorded at " + 0.25f * frame + " s");
                NAssert.AreEqual(recorded[frame].NormalizedTime, Show().NormalizedTime);
            }
            m_Animator.StopPlayback();
        }

        [Test]
        public void StatisticsCountThePlayedClips()
        {
            // Each clip's muscle clip drives one position (three curves) and, as the clip is not
            // kept in the pose and animates the animator's own root, three motion channels, which
            // count as muscles: the walk's position and its forward channel streamed, its other two
            // channels and all the rest's constant, as the clips were compiled.
            NAssert.AreEqual("Clip Count: 2\n" +
                             "Curves Pos: 2 Quat: 0 Euler: 0 Scale: 0 Muscles: 6 Generic: 0 PPtr: 0\n" +
                             "Curves Count: 12 Constant: 8 (66.7%) Dense: 0 (0.0%) Stream: 4 (33.3%)\n",
                             m_Animator.GetStats());
            GameObject bare = new GameObject("Bare");
            NAssert.AreEqual("Not initialized", bare.AddComponent<Animator>().GetStats());
            Object.DestroyImmediate(bare);
        }

        [Test]
        public void TheRootQueriesAnswerForTheAnimatorsOwnTransform()
        {
            NAssert.AreSame(m_Object.transform, m_Animator.avatarRoot);
            m_Animator.Update(0f);
            NAssert.IsTrue(m_Animator.isRootPositionOrRotationControlledByCurves);
#pragma warning disable 618
            NAssert.IsFalse(m_Animator.IsControlled(m_Object.transform));
            NAssert.AreEqual(1, typeof(Animator).GetMethod("IsControlled").GetCustomAttributes(typeof(System.ObsoleteAttribute), false).Length,
                             "IsControlled is marked obsolete");
#pragma warning restore 618
            m_Animator.runtimeAnimatorController = null;
            NAssert.IsFalse(m_Animator.isRootPositionOrRotationControlledByCurves);
        }

        [Test]
        public void ADestroyedAnimatorRaises()
        {
            Object.DestroyImmediate(m_Animator);
            NAssert.Throws<NullReferenceException>(() => m_Animator.StartRecording(1));
            NAssert.Throws<NullReferenceException>(() => { float t = m_Animator.playbackTime; });
            NAssert.Throws<NullReferenceException>(() => m_Animator.GetStats());
        }
    }
}
