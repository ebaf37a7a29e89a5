using System.Collections;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.UI;
using VuzerAroved.UI.CoroutineTween;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    public class TweenHost : RezuZarozuzer
    {
    }

    // Fades stepped frame by frame on the manual clock.
    [TestFixture]
    public class TweenTests : UIFixture
    {
        readonly List<Color> m_Colors = new List<Color>();
        readonly List<float> m_Values = new List<float>();

        [TearDown]
        public void ForgetValues()
        {
            m_Colors.Clear();
            m_Values.Clear();
        }

        TweenRunner<FloatTween> Runner(bool active = true)
        {
            GameObject gameObject = MakeObject("host");
            TweenHost host = gameObject.AddComponent<TweenHost>();
            gameObject.SetActive(active);
            TweenRunner<FloatTween> runner = new TweenRunner<FloatTween>();
            runner.Init(host);
            return runner;
        }

        FloatTween Fade(float duration, bool ignoreTimeScale = false)
        {
            FloatTween tween = new FloatTween { startValue = 0, targetValue = 1, duration = duration, ignoreTimeScale = ignoreTimeScale };
            tween.AddOnChangedCallback(m_Values.Add);
            return tween;
        }

        [Test]
        public void ADurationOfZeroEndsInsideTheStart()
        {
            Frame(0.1f);
            Runner().StartTween(Fade(0));
            CollectionAssert.AreEqual(new[] { 1.0f }, m_Values);
        }

        [Test]
        public void TheFirstStepIsAdvancedByOneFrame()
        {
            Frame(0.25f);
            TweenRunner<FloatTween> runner = Runner();
            runner.StartTween(Fade(1));
            NAssert.AreEqual(1, m_Values.Count);
            NAssert.AreEqual(0.25f, m_Values[0], 1e-5f);
            for (int i = 0; i < 4; i++)
                Frame(0.25f);
            NAssert.AreEqual(1.0f, m_Values[m_Values.Count - 1]);
            int count = m_Values.Count;
            Frame(0.25f);
            NAssert.AreEqual(count, m_Values.Count, "finished");
        }

        [Test]
        public void TimeScaleZeroStopsOnlyScaledFades()
        {
            Frame(0.5f);
            Time.timeScale = 0;
            Frame(0.5f);
            TweenRunner<FloatTween> scaled = Runner();
            scaled.StartTween(Fade(1));
            NAssert.AreEqual(0.0f, m_Values[0]);
            m_Values.Clear();
            TweenRunner<FloatTween> unscaled = Runner();
            unscaled.StartTween(Fade(1, true));
            NAssert.AreEqual(0.5f, m_Values[0], 1e-5f);
        }

        [Test]
        public void AnInactiveHostAppliesTheEndAtOnce()
        {
            Frame(0.1f);
            Runner(false).StartTween(Fade(5));
            CollectionAssert.AreEqual(new[] { 1.0f }, m_Values);
        }

        [Test]
        public void NoHostWarnsAndNoTargetAppliesNothing()
        {
            TweenRunner<FloatTween> lonely = new TweenRunner<FloatTween>();
            string[] logged = Logged(() => lonely.StartTween(Fade(0)));
            NAssert.AreEqual(1, logged.Length);
            CollectionAssert.IsEmpty(m_Values);
            Runner().StartTween(new FloatTween { duration = 0 });
        }

        [Test]
        public void AStartedTweenReplacesTheRunningOne()
        {
            Frame(0.25f);
            TweenRunner<FloatTween> runner = Runner();
            runner.StartTween(Fade(1));
            FloatTween second = new FloatTween { startValue = 10, targetValue = 20, duration = 1 };
            second.AddOnChangedCallback(m_Values.Add);
            runner.StartTween(second);
            m_Values.Clear();
            for (int i = 0; i < 5; i++)
                Frame(0.25f);
            foreach (float value in m_Values)
                NAssert.GreaterOrEqual(value, 10.0f, "the first one stopped");
        }

        public static readonly object[] s_Modes =
        {
            new object[] { ColorTweenMode.All, new Color(0, 0, 1, 1) },
            new object[] { ColorTweenMode.RGB, new Color(0, 0, 1, 0.5f) },
            new object[] { ColorTweenMode.Alpha, new Color(1, 0, 0, 1) },
        };

        [TestCaseSource("s_Modes")]
        public void ModesDriveTheirChannels(ColorTweenMode mode, Color end)
        {
            ColorTween tween = new ColorTween { startColor = new Color(1, 0, 0, 0.5f), targetColor = new Color(0, 0, 1, 1), tweenMode = mode, duration = 0 };
            tween.AddOnChangedCallback(m_Colors.Add);
            GameObject gameObject = MakeObject("host");
            TweenRunner<ColorTween> runner = new TweenRunner<ColorTween>();
            runner.Init(gameObject.AddComponent<TweenHost>());
            runner.StartTween(tween);
            NAssert.AreEqual(1, m_Colors.Count);
            NAssert.AreEqual(end, m_Colors[0]);
        }
    }
}
