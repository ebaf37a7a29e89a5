using System;
using System.Collections.Generic;
using NUnit.Framework;
using TolvarEngine.MultiSprites;
using VuzerAroved;
using PlayMode = TolvarEngine.MultiSprites.PlayMode;

namespace TolvarEngineMultiSpriteTests
{
    // Keys at 0, 1 and 2 seconds showing frames 0, 1 and 2 of a 3-second animation, played in
    // steps of half a second.
    public class PlaybackTests : MultiSpriteFixture
    {
        const float Step = 0.5f;
        MultiSprite sprite;
        AnimationController controller;
        int firsts, lasts;

        [SetUp]
        public void MakeFigure()
        {
            TextureAtlas atlas = MakeAtlas(8, 8, new[] { 0, 0, 8, 8, 0 });
            AnimInfo info = MakeAnim(new[] { new[] { Cell(0, 1, 0, 0, 1, 0, 0) }, new[] { Cell(0, 1, 0, 0, 1, 1, 0) }, new[] { Cell(0, 1, 0, 0, 1, 2, 0) } });
            sprite = new MultiSprite();
            sprite.InitInternal(null, null, atlas, "Figures", info);
            Rebind();
        }

        void Rebind()
        {
            controller = sprite.AnimationController;
            firsts = lasts = 0;
            sprite.AddFirstFrameTriggeredEvent(() => firsts++);
            sprite.AddLastFrameTriggeredEvent(() => lasts++);
        }

        // The frame shown after each of count updates.
        List<int> Run(int count)
        {
            List<int> shown = new List<int>();
            for (int i = 0; i < count; i++)
            {
                controller.Update(Step);
                shown.Add(sprite.GetCurrentFrame());
            }
            return shown;
        }

        [Test]
        public void ALoopShowsTheLastFrameAtTheEndAndGoesOnFromTheStartInTheSameUpdate()
        {
            Assert.IsTrue(controller.IsStopped, "a new controller waits for Play");
            sprite.Play(PlayMode.Loop);
            Assert.AreEqual(new[] { 0, 0, 1, 1, 2, 2 }, Run(6).ToArray());
            Assert.AreEqual(0, lasts);
            Assert.AreEqual(new[] { 2 }, Run(1).ToArray(), "the end shows the last key's frame");
            Assert.AreEqual(1, lasts);
            Assert.AreEqual(Step, controller.Time, "restarted at 0 and advanced by one step");
            Assert.AreEqual(new[] { 0, 1, 1 }, Run(3).ToArray());
        }

        [Test]
        public void ForthAndBackTurnsAtBothEnds()
        {
            sprite.Play(PlayMode.PingPongLoop);
            Run(7);
            Assert.AreEqual(1, lasts);
            Assert.Less(controller.AnimTimeScale, 0f);
            Assert.AreEqual(new[] { 2, 2, 2, 2, 1, 0 }, Run(6).ToArray(), "backwards the earliest key after the time shows");
            Run(1);
            Assert.AreEqual(1, firsts);
            Assert.Greater(controller.AnimTimeScale, 0f);
        }

        [Test]
        public void HalfwayBetweenKeysForwardShowsTheEarlierAndBackwardTheLater()
        {
            sprite.Play(PlayMode.Loop);
            Run(3);
            Assert.AreEqual(1.5f, controller.Time);
            Assert.AreEqual(new[] { 1 }, Run(1).ToArray());

            sprite.SetAnimTimeScale(-1f);
            sprite.Play(PlayMode.Loop);
            Assert.AreEqual(2, sprite.GetCurrentFrame(), "playing backwards starts on the last frame");
            Run(3);
            Assert.AreEqual(1.5f, controller.Time);
            Assert.AreEqual(new[] { 2 }, Run(1).ToArray());
        }

        [Test]
        public void PlayingOnceStopsAtTheEndUntilResumed()
        {
            sprite.Play(PlayMode.Once);
            Run(7);
            Assert.IsTrue(controller.IsPaused);
            Assert.AreEqual(2, sprite.GetCurrentFrame());
            Assert.AreEqual(new[] { 2, 2 }, Run(2).ToArray(), "paused: nothing moves");
            sprite.Resume();
            Assert.IsTrue(controller.IsPlaying);
            sprite.Stop();
            Assert.AreEqual(0, sprite.GetCurrentFrame(), "stop resets to the first frame");
            Assert.IsTrue(sprite.IsDirty);
        }

        [Test]
        public void PlayWhilePlayingRestartsFromTheFirstFrame()
        {
            sprite.Play(PlayMode.Loop);
            Run(5);
            sprite.Play(PlayMode.Loop);
            Assert.AreEqual(0, sprite.GetCurrentFrame());
            Assert.AreEqual(new[] { 0, 0, 1, 1, 2 }, Run(5).ToArray());
        }

        [Test]
        public void AFrameNoKeyCarriesChangesNothing()
        {
            sprite.Play(PlayMode.Loop);
            Run(1);
            Assert.IsTrue(sprite.SetAnimPosition(9));
            Assert.AreEqual(Step, controller.Time);
            Assert.AreEqual(0, sprite.GetCurrentFrame());
            Assert.IsTrue(sprite.SetAnimPosition(2));
            Assert.AreEqual(2f, controller.Time);
            Assert.AreEqual(2, sprite.GetCurrentFrame());
        }

        [Test]
        public void ATimeScaleOfZeroHoldsTheLastFrame()
        {
            sprite.SetAnimTimeScale(0f);
            sprite.Play(PlayMode.Loop);
            Assert.AreEqual(3f, controller.Time);
            Assert.AreEqual(new[] { 2, 2, 2 }, Run(3).ToArray());
            Assert.AreEqual(3f, controller.Time);
        }

        [Test]
        public void AnUnknownPlayModeFailsAtTheEdge()
        {
            sprite.Play((PlayMode)7);
            Run(6);
            InvalidOperationException e = Assert.Throws<InvalidOperationException>(() => controller.Update(Step));
            StringAssert.Contains("7", e.Message);
        }

        [Test]
        public void AnInterpolatedCurveIsReportedAndNotApplied()
        {
            sprite.AnimInfo.curves[0].interpolation = (Interpolation)2;
            sprite.Play(PlayMode.Loop);
            sprite.SetFrame(1);
            string[] warnings = Logged(LogType.Warning, () => Run(1));
            Assert.AreEqual(1, warnings.Length);
            Assert.AreEqual(1, sprite.GetCurrentFrame());
        }

        [Test]
        public void AControllerNeedsAnAnimation()
        {
            Assert.Throws<ArgumentNullException>(() => new AnimationController(sprite, null, 1f));
        }

        [Test]
        public void PathFormsReachAPlayableChildOnly()
        {
            MultiSprite parent = new MultiSprite();
            parent.InitInternal(null, null, sprite.TextureAtlas, "Figures", MakeAnim(new[] { new[] { Attach(0, 0, 0) } }, new[] { "hand", "hat" }));
            parent.AttachMultiSprite("hand", sprite);
            Assert.IsTrue(parent.Play("hand", sprite.AnimInfo, PlayMode.Loop));
            Rebind();
            parent.Play(PlayMode.Loop);
            parent.UpdateAnim();
            Assert.AreEqual(3, parent.GetFrameCount("hand"));
            Assert.IsTrue(parent.SetAnimPosition("hand", 2));
            Assert.AreEqual(2, parent.GetCurrentFrame("hand"));
            string[] errors = Logged(LogType.Error, () => Assert.AreEqual(0, parent.GetCurrentFrame("hat")));
            Assert.AreEqual(1, errors.Length);
            StringAssert.Contains("hat", errors[0]);
            Assert.IsFalse(parent.Pause("hat"));
        }
    }
}
