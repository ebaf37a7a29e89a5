using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using TolvarEngine;
using VuzerAroved;

namespace TolvarEngineScreenManagerTests
{
    // Screen components: intros and outros over their animation components.
    [TestFixture]
    public class ScreenComponentTests : ScreenFixture
    {
        TestScreen Standalone(string name, params float[] intros)
        {
            GameObject gameObject = Make(name);
            TestScreen screen = Add<TestScreen>(gameObject);
            foreach (float seconds in intros)
                Add<WaitAnimation>(gameObject).m_Intro = seconds;
            return screen;
        }

        [Test]
        public void AllIntrosStartTogetherAndTheLongestEndsThem()
        {
            TestScreen screen = Standalone("two clips", 0.5f, 1.5f);
            Coroutine intro = screen.StartIntro();
            Assert.IsNotNull(intro);
            int frames = FramesUntil(() => TestScreen.Done.Count > 0);
            Assert.AreEqual(new[] { "intro two clips" }, TestScreen.Done.ToArray());
            Assert.That(frames, Is.InRange(15, 16), "1.5 s of game time in frames of 0.1 s: the longest, not the sum");
        }

        // A legacy clip of `length` seconds on its own child of the screen, and the entry that plays it.
        UIScreenAnimationInfos ClipEntry(GameObject screen, string name, float length, int direction)
        {
            GameObject holder = Make(name);
            holder.transform.parent = screen.transform;
            Animation animation = holder.AddComponent<Animation>();
            AnimationClip clip = new AnimationClip();
            clip.legacy = true;
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0f, 0f, length, 1f));
            animation.AddClip(clip, name);
            return new UIScreenAnimationInfos { m_Animation = animation, m_ClipName = name, m_Direction = direction };
        }

        [Test]
        public void LegacyClipIntrosStartTogetherAndEndWithTheLongestClip()
        {
            TestScreen screen = Standalone("clips");
            UIScreenAnimation clips = Add<UIScreenAnimation>(screen.gameObject);
            UIScreenAnimationInfos shortClip = ClipEntry(screen.gameObject, "Short", 0.5f, 0);
            UIScreenAnimationInfos longClip = ClipEntry(screen.gameObject, "Long", 1.5f, 1);
            clips.m_IntroAnimations = new List<UIScreenAnimationInfos>
            {
                shortClip,
                new UIScreenAnimationInfos { m_Animation = shortClip.m_Animation, m_ClipName = "" },
                new UIScreenAnimationInfos { m_Animation = null, m_ClipName = "Long" },
                new UIScreenAnimationInfos { m_Animation = shortClip.m_Animation, m_ClipName = "Missing" },
                longClip,
            };
            Assert.IsNotNull(screen.StartIntro());
            Assert.IsTrue(shortClip.m_Animation.IsPlaying("Short"), "every entry starts in the first frame");
            Assert.IsTrue(longClip.m_Animation.IsPlaying("Long"));
            AnimationState forward = shortClip.m_Animation["Short"];
            AnimationState backward = longClip.m_Animation["Long"];
            Assert.AreEqual(1f, forward.speed);
            Assert.AreEqual(0f, forward.time);
            Assert.AreEqual(-1f, backward.speed, "direction 1 runs backward");
            Assert.AreEqual(1.5f, backward.time, 1e-6f, "from the clip's end");
            int frames = FramesUntil(() => TestScreen.Done.Count > 0);
            Assert.AreEqual(new[] { "intro clips" }, TestScreen.Done.ToArray());
            Assert.That(frames, Is.InRange(15, 16), "1.5 s of game time in frames of 0.1 s: the longest clip");
        }

        [Test]
        public void AScreenWithoutAnimationsStillEndsItsIntroAndReportsIt()
        {
            TestScreen screen = Standalone("bare");
            Assert.IsNotNull(screen.StartIntro());
            Assert.IsNotNull(screen.StartOutro());
            FramesUntil(() => TestScreen.Done.Count == 2, 3);
            Assert.AreEqual(new[] { "intro bare", "outro bare" }, TestScreen.Done.ToArray());
        }

        [Test]
        public void AnInactiveScreenStartsNothing()
        {
            TestScreen screen = Standalone("asleep", 1f);
            Engine.ActivateGameObject(screen.gameObject, false);
            Assert.IsNull(screen.StartIntro());
            Assert.IsNull(screen.StartOutro());
            Frames(3);
            Assert.AreEqual(0, TestScreen.Done.Count);
        }

        [Test]
        public void ARegisteredScreenDestroyedDirectlyLosesItsRecord()
        {
            RData popup = Prefab("popup", outro: 0.3f, layer: Popup);
            manager.ShowScreen(popup);
            FramesUntil(() => events.Contains("in popup"));
            UIScreen screen = manager.GetScreen(popup);
            Engine.DestroyImmediate(screen.gameObject.GetInstanceID());
            FramesUntil(() => events.Contains("destroyed popup"), 5);
            Assert.AreEqual(new[] { "loaded popup", "in popup", "out popup", "destroyed popup" }, events.ToArray());
            Assert.IsFalse(manager.ContainsScreen(popup));
            Assert.IsFalse(manager.IsLayerActive(Popup));
        }
    }
}

namespace TolvarEngineScreenManagerTests
{
    // The screen's raycaster cache.
    [TestFixture]
    public class ScreenRaycasterTests : ScreenFixture
    {
        [Test]
        public void RaycastersAreSearchedOnceUntilRefreshed()
        {
            GameObject root = Make("screen");
            TestScreen screen = Add<TestScreen>(root);
            GameObject first = new GameObject("first canvas");
            Engine.SetParentOfGameObject(first, root);
            first.AddComponent<Canvas>();
            first.AddComponent<VuzerAroved.UI.GraphicRaycaster>();
            VuzerAroved.EventSystems.BaseRaycaster[] found = screen.BaseRaycasters;
            Assert.AreEqual(1, found.Length);
            GameObject second = new GameObject("second canvas");
            Engine.SetParentOfGameObject(second, root);
            second.SetActive(false);
            second.AddComponent<Canvas>();
            second.AddComponent<VuzerAroved.UI.GraphicRaycaster>();
            Assert.AreSame(found, screen.BaseRaycasters, "kept until refreshed");
            Assert.AreEqual(2, screen.BaseRaycastersRefresh.Length, "inactive parts too");
            Assert.AreEqual(2, screen.BaseRaycasters.Length);
        }
    }
}
