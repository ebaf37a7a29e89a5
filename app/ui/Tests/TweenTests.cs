using System.Collections.Generic;
using System.Linq;
using AppUI;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppUiTests
{
    // Properties of every type the tween component animates, each write kept.
    public class TweenTarget : RezuZarozuzer
    {
        public readonly List<float> floats = new List<float>();
        float level;
        public float Level { get { return level; } set { level = value; floats.Add(value); } }
        public int Count { get; set; }
        public Vector2 Offset { get; set; }
        public Vector3 Place { get; set; }
        public Color Tint { get; set; }
        public bool Shown { get; set; }
        public Quaternion Turn { get; set; }
        public string Label { get; set; }
    }

    // Runs on the engine host's manual clock, frames of 0.1 s; the suite runs under a French
    // locale, so every text below must read the same as in the invariant culture.
    [TestFixture]
    public class TweenTests
    {
        const float Frame = 0.1f;
        GameObject host;
        TolvarTween tween;
        TweenTarget target;

        [TestFixtureSetUp]
        public void StartEngine()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScriptAsset(typeof(TolvarTween));
            Engine.EnsureScriptAsset(typeof(TweenTarget));
            Engine.EnsureScriptAsset(typeof(UIScreenTolvarTween));
        }

        [SetUp]
        public void Make()
        {
            host = Engine.CreateGameObject("tweens");
            tween = (TolvarTween)Engine.AddScriptComponent(host, typeof(TolvarTween));
            target = (TweenTarget)Engine.AddScriptComponent(host, typeof(TweenTarget));
        }

        [TearDown]
        public void Destroy()
        {
            Engine.DestroyImmediate(host.GetInstanceID());
            Engine.ClearDelayedCalls();
        }

        static void Frames(int count)
        {
            for (int i = 0; i < count; i++)
            {
                Engine.StepTimeFrames(1, Frame);
                Engine.RunScriptFrames(1, Frame);
            }
        }

        TweenInfos Add(string name, float duration, params TweenValue[] values)
        {
            TweenInfos infos = new TweenInfos { Name = name, Duration = duration };
            infos.Values.AddRange(values);
            tween.Tweens.Add(infos);
            return infos;
        }

        TweenValue Value(string property, string from, string to, AnimationCurve curve = null)
        {
            return new TweenValue { Target = target, VariableToChange = property, From = from, To = to, Curve = curve ?? AnimationCurve.Linear(0f, 0f, 1f, 1f) };
        }

        static void Chain(TweenInfos from, string to)
        {
            from.EndActions.Add(new OnTweenEndData { Type = OnTweenEndData.PlayTween, Name = to });
        }

        static string[] Logged(string level, System.Action body)
        {
            return Engine.LoggedDuring(body).Where(line => line.Contains(" " + level + " ")).ToArray();
        }

        [Test]
        public void ACurvePeakingAt1Point2TakesAFloatTo12AndStopsAVector3AtItsEnd()
        {
            AnimationCurve peak = new AnimationCurve(new Keyframe(0f, 0f), new Keyframe(0.5f, 1.2f), new Keyframe(1f, 1f));
            Add("peak", 1f, Value("Level", "0", "10", peak), Value("Place", "(0,0,0)", "(10,10,10)", peak));
            float highestPlace = 0f;
            tween.Play("peak");
            for (int i = 0; i < 12; i++)
            {
                Frames(1);
                highestPlace = Mathf.Max(highestPlace, target.Place.x);
            }
            Assert.AreEqual(12f, target.floats.Max(), 1e-3f);
            Assert.AreEqual(10f, target.Level, 1e-4f);
            Assert.AreEqual(10f, highestPlace, 1e-4f, "the Vector3 interpolation is clamped");
        }

        // Texts read the same under the suite's French locale: a comma separates parts, a point
        // is the decimal mark.
        [TestCase("Offset", "(0.5,1.5)", "(2.5,3.5)", new[] { 2.5f, 3.5f })]
        [TestCase("Place", "(0,0,0)", "(1.25,-2,3)", new[] { 1.25f, -2f, 3f })]
        [TestCase("Level", "0", "2.5", new[] { 2.5f })]
        [TestCase("Count", "0", "7", new[] { 7f })]
        [TestCase("Tint", "RGBA(0,0,0,0)", "RGBA(1,0.5,0.25,1)", new[] { 1f, 0.5f, 0.25f, 1f })]
        [TestCase("Tint", "RGBA(0,0,0,0)", "RGBA(1,0.5,0.25)", new[] { 1f, 1f, 1f, 1f })]
        [TestCase("Turn", "(0,0,0)", "(0,90,0)", new[] { 0f, 0.70711f, 0f, 0.70711f })]
        [TestCase("Shown", "false", "true", new[] { 1f })]
        [TestCase("Shown", "True", "False", new[] { 1f })]
        public void TheEndValueIsWrittenAtTheEnd(string property, string from, string to, float[] expected)
        {
            Add("t", 0.5f, Value(property, from, to));
            tween.Play("t");
            Frames(8);
            Assert.AreEqual(expected, Components(typeof(TweenTarget).GetProperty(property).GetValue(target, null)).Select(c => (float)System.Math.Round(c, 5)).ToArray());
        }

        static float[] Components(object value)
        {
            if (value is Vector2) { Vector2 v = (Vector2)value; return new[] { v.x, v.y }; }
            if (value is Vector3) { Vector3 v = (Vector3)value; return new[] { v.x, v.y, v.z }; }
            if (value is Color) { Color c = (Color)value; return new[] { c.r, c.g, c.b, c.a }; }
            if (value is Quaternion) { Quaternion q = (Quaternion)value; return new[] { q.x, q.y, q.z, q.w }; }
            if (value is bool) return new[] { (bool)value ? 1f : 0f };
            if (value is int) return new[] { (float)(int)value };
            return new[] { (float)value };
        }

        [Test]
        public void ABoolStaysFalseUntilTheFinalFrame()
        {
            Add("t", 1f, Value("Shown", "false", "true"));
            target.Shown = true;
            tween.Play("t");
            Frames(9);
            Assert.IsFalse(target.Shown);
            Frames(2);
            Assert.IsTrue(target.Shown);
        }

        [TestCase("Level", "zero", "1")]
        [TestCase("Place", "(0,0,0)", "(1;2;3)")]
        [TestCase("Missing", "0", "1")]
        [TestCase("Label", "a", "b")]
        [TestCase("Shown", "", "")]
        [TestCase("Shown", "false", "yes")]
        public void AnUnreadableTweenWarnsWithItsNameAndDoesNotRun(string property, string from, string to)
        {
            Add("broken", 1f, Value(property, from, to));
            string[] warnings = Logged("WARN", () => { tween.Play("broken"); Frames(3); });
            Assert.AreEqual(1, warnings.Length, string.Join("|", warnings));
            StringAssert.Contains("\"broken\"", warnings[0]);
            Assert.IsFalse(tween.Tweens[0].Initialized);
            CollectionAssert.IsEmpty(target.floats);
        }

        [Test]
        public void OutOfRangeIndexPercentAndDelayAreLoggedAndIgnored()
        {
            Add("t", 1f, Value("Level", "0", "1"));
            string[] errors = Logged("ERROR", () =>
            {
                Assert.IsFalse(tween.TweenExist(1));
                tween.Play(0, 1.5f);
                tween.PlayWithDelay(0, -1f);
                tween.Play("unknown");
            });
            Assert.AreEqual(4, errors.Length, string.Join("|", errors));
            Frames(2);
            CollectionAssert.IsEmpty(target.floats);
        }

        [Test]
        public void TheExactNameIsPlayed()
        {
            Add("fade", 0.2f, Value("Level", "0", "1"));
            Add("Fade", 0.2f, Value("Level", "0", "5"));
            tween.Play("Fade");
            Frames(4);
            Assert.AreEqual(5f, target.Level, 1e-4f);
        }

        [Test]
        public void ADelayWritesNothingThenUsesOnlyTheTimeLeftOver()
        {
            Add("t", 2f, Value("Level", "0", "20"));
            tween.PlayWithDelay(0, 0.25f);
            Frames(3);
            Assert.AreEqual(1, target.floats.Count, "the first two frames wait");
            Assert.AreEqual(0.5f, target.Level, 1e-4f, "0.05 s of progress after the delay");
        }

        [Test]
        public void StopPutsTheValuesBackAtTheirStartOnTheNextFrame()
        {
            Add("t", 1f, Value("Level", "3", "10"));
            tween.Play(0);
            Frames(4);
            tween.Stop(0);
            Frames(1);
            Assert.AreEqual(3f, target.Level);
            Assert.IsFalse(tween.GetRunning(0).IsPlaying);
        }

        [Test]
        public void AChainLastsItsLongestBranchAndALoopCountsEachTweenOnce()
        {
            Chain(Add("A", 1f), "B");
            Chain(tween.Tweens[0], "C");
            Add("B", 0.5f);
            Add("C", 2f);
            Assert.AreEqual(3f, tween.GetTweenDuration("A"), 1e-6f);
            Chain(tween.Tweens[2], "A");
            Assert.AreEqual(3f, tween.GetTweenDuration("A"), 1e-6f, "A → C → A stops at A");
            Assert.AreEqual(3.5f, tween.GetTweenDuration("C"), 1e-6f, "C, then A, whose branch to C ends the chain");
        }

        [Test]
        public void AnEndActionPlaysTheNextTween()
        {
            Chain(Add("first", 0.2f, Value("Level", "0", "1")), "second");
            Add("second", 0.2f, Value("Place", "(0,0,0)", "(1,1,1)"));
            tween.Play("first");
            Frames(6);
            Assert.AreEqual(new Vector3(1f, 1f, 1f), target.Place);
        }

        // A tween's duration is in seconds on either clock: the screen waits as long as its
        // tweens run, whatever the frame time, and an unknown name adds nothing.
        [TestCase(true, 1.0 / 60.0)]
        [TestCase(true, 0.1)]
        [TestCase(false, 1.0 / 60.0)]
        public void AScreenWaitsAsLongAsItsTweensRun(bool gameTime, double frame)
        {
            TweenInfos intro = Add("intro", 0.5f, Value("Level", "0", "1"));
            intro.BasedOnDelta = gameTime;
            UIScreenTolvarTween screen = (UIScreenTolvarTween)Engine.AddScriptComponent(host, typeof(UIScreenTolvarTween));
            screen.tween = tween;
            screen.introTweenNames.Add("intro");
            screen.introTweenNames.Add("unknown");
            Engine.StepTimeFrames(1, frame);
            Engine.RunScriptFrames(1, (float)frame);
            Assert.AreEqual(0.5f, screen.StartAll(screen.introTweenNames), 1e-4f);
            Assert.AreEqual(0f, screen.StartAll(new List<string> { "unknown" }));
        }
    }
}
