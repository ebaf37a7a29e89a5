using AudioKit;
using NUnit.Framework;

namespace AudioKitTests
{
    [TestFixture]
    public class FaderTests
    {
        static AudioFader At(double time)
        {
            AudioFader fader = new AudioFader();
            fader.time = time;
            return fader;
        }

        static float Factor(AudioFader fader, double time, out bool finished)
        {
            fader.time = time;
            return fader.Get(out finished);
        }

        // (length, start delay, time read, factor, finished), each fade set at time 10.
        [TestCase(2f, 0f, 10.5, 0.75f, false)]
        [TestCase(2f, 0f, 11.0, 0.5f, false)]
        [TestCase(2f, 0f, 12.0, 0f, true)]
        [TestCase(2f, 1f, 11.0, 1f, false)]
        [TestCase(2f, 1f, 12.0, 0.5f, false)]
        [TestCase(2f, 1f, 13.0, 0f, true)]
        [TestCase(0f, 1f, 11.0, 1f, false)]
        [TestCase(0f, 1f, 11.001, 0f, true)]
        public void AFadeOutRampsLinearlyAfterItsDelay(float length, float delay, double time, float factor, bool finished)
        {
            AudioFader fader = At(10);
            fader.FadeOut(length, delay);
            bool done;
            Assert.AreEqual(factor, Factor(fader, time, out done), 1e-5f);
            Assert.AreEqual(finished, done);
        }

        [Test]
        public void AShorterSecondFadeOutBendsTheRampWithoutAJumpAndALongerOneIsIgnored()
        {
            AudioFader fader = At(10);
            fader.FadeOut(2, 0);
            fader.time = 11;
            fader.FadeOut(0.5f, 0);
            bool done;
            Assert.AreEqual(0.5f, Factor(fader, 11, out done), 1e-5f);
            Assert.AreEqual(0.25f, Factor(fader, 11.25, out done), 1e-5f);
            Assert.AreEqual(0f, Factor(fader, 11.5, out done));
            Assert.IsTrue(done);

            AudioFader longer = At(10);
            longer.FadeOut(2, 0);
            longer.time = 11;
            longer.FadeOut(5, 0);
            Assert.AreEqual(0.25f, Factor(longer, 11.5, out done), 1e-5f);
            Assert.AreEqual(0f, Factor(longer, 12, out done));
        }

        [Test]
        public void AFadeInReplacingAFadeOutStartsFromTheLevelReached()
        {
            AudioFader fader = At(10);
            fader.FadeOut(2, 0);
            fader.time = 11;
            fader.FadeIn(1, 11, true);
            Assert.IsFalse(fader.isFadingOutOrScheduled);
            bool done;
            Assert.AreEqual(0.5f, Factor(fader, 11, out done), 1e-5f);
            Assert.IsTrue(fader.isFadingIn);
            Assert.AreEqual(0.75f, Factor(fader, 11.25, out done), 1e-5f);
            Assert.AreEqual(1f, Factor(fader, 11.5, out done));
            Assert.IsFalse(fader.isFadingIn);
        }

        [Test]
        public void AFadeInKeepingTheFadeOutMultipliesBoth()
        {
            AudioFader fader = At(10);
            fader.FadeOut(2, 0);
            fader.FadeIn(1, false);
            bool done;
            Assert.AreEqual(0.75f * 0.5f, Factor(fader, 10.5, out done), 1e-5f);
        }

        [Test]
        public void AFadeInFromTimeZeroRampsFromTheStart()
        {
            AudioFader fader = At(0);
            fader.FadeIn(2, true);
            bool done;
            Assert.AreEqual(0.25f, Factor(fader, 0.5, out done), 1e-5f);
            Assert.IsTrue(fader.isFadingIn);
            Assert.AreEqual(1f, Factor(fader, 2, out done));
        }

        [Test]
        public void QueriesFollowTheRamp()
        {
            AudioFader idle = At(3);
            bool done;
            Assert.AreEqual(1f, idle.Get(out done));
            Assert.IsFalse(done || idle.isFadingIn || idle.isFadingOut || idle.isFadingOutOrScheduled || idle.isFadingOutComplete);

            AudioFader fader = At(10);
            fader.FadeOut(2, 1);
            Assert.IsTrue(fader.isFadingOutOrScheduled);
            Assert.IsFalse(fader.isFadingOut, "not yet started");
            fader.time = 11.5;
            Assert.IsTrue(fader.isFadingOut);
            fader.time = 13;
            Assert.IsFalse(fader.isFadingOut);
            Assert.IsTrue(fader.isFadingOutComplete);
            fader.Set0();
            Assert.AreEqual(0, fader.time);
            Assert.IsFalse(fader.isFadingOutOrScheduled);
        }

        [TestCase(1.0, 2f, 0.5f)]
        [TestCase(-1.0, 2f, 0f)]
        [TestCase(3.0, 2f, 1f)]
        [TestCase(0.0, 0f, 0f)]
        [TestCase(0.1, 0f, 1f)]
        public void TheRampValueClampsAndTreatsZeroLengthAsAStep(double elapsed, float duration, float value)
        {
            Assert.AreEqual(value, AudioFader._GetFadeValue(elapsed, duration), 1e-6f);
        }
    }
}
