using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsControlsTests
{
    // A tween that records every factor it is handed, without touching any property.
    public class RecordingTween : UITweener
    {
        public readonly List<float> factors = new List<float>();
        public readonly List<bool> finishes = new List<bool>();

        protected override void OnUpdate(float factor, bool isFinished)
        {
            factors.Add(factor);
            finishes.Add(isFinished);
        }

        public float lastFactor { get { return factors[factors.Count - 1]; } }
    }

    // Counts the finishes it hears and can throw from one.
    public class FinishCounter
    {
        public int calls;
        public bool throwNext;
        public object currentSeen;

        public void Heard()
        {
            ++calls;
            if (throwNext)
            {
                throwNext = false;
                throw new InvalidOperationException("a callback that throws");
            }
        }
    }

    // Objects a test makes are destroyed after it; the clock moves by exact frame times and
    // the time scale is back at 1 after every test.
    public abstract class MotionFixture
    {
        readonly List<GameObject> made = new List<GameObject>();

        [TestFixtureSetUp]
        public void StartManagers()
        {
            Engine.EnsureApplicationManagers();
            Engine.EnsureScreen();
            Engine.SetScreenSize(1024, 768);
        }

        [TearDown]
        public void DestroyMade()
        {
            Time.timeScale = 1f;
            foreach (GameObject go in made)
                if (go != null)
                    Engine.DestroyImmediate(go.GetInstanceID());
            made.Clear();
            UITweener.current = null;
            Frame(0.02f);
        }

        protected GameObject Make(string name)
        {
            GameObject go = Engine.CreateGameObject(name);
            made.Add(go);
            return go;
        }

        protected GameObject Child(GameObject parent, string name)
        {
            GameObject child = Engine.CreateGameObject(name);
            child.transform.parent = parent.transform;
            child.transform.localPosition = Vector3.zero;
            child.transform.localScale = Vector3.one;
            return child;
        }

        protected static T Add<T>(GameObject go) where T : Component
        {
            return (T)Engine.AddScriptComponent(go, typeof(T));
        }

        // One frame of exactly `seconds` of game and real time.
        protected static void Frame(float seconds)
        {
            Engine.StepTimeFrames(1, seconds);
            Engine.RunScriptFrames(1, seconds);
        }

        protected static void Frames(int count, float seconds)
        {
            for (int i = 0; i < count; ++i)
                Frame(seconds);
        }

        // Frames until the condition holds, failing with `what` after `bound` frames.
        protected static int FramesUntil(Func<bool> condition, int bound, float seconds, string what)
        {
            for (int i = 1; i <= bound; ++i)
            {
                Frame(seconds);
                if (condition())
                    return i;
            }
            Assert.Fail(what + " did not happen within " + bound + " frames");
            return bound;
        }

        // The messages of the warnings and errors the facade logged, without its line prefix.
        protected static string[] Errors(Action body)
        {
            const string prefix = "TolvarEngine.Debug - ";
            return Engine.LoggedDuring(body)
                .Where(line => line.Contains(" ERROR ") || line.Contains(" WARN "))
                .Select(line => line.Substring(line.IndexOf(prefix, StringComparison.Ordinal) + prefix.Length).TrimEnd('\n'))
                .ToArray();
        }

        // Runs a body whose callback throws, as the engine's message boundary would: the
        // exception is caught and the frame goes on.
        protected static void Swallowing(Action body)
        {
            try
            {
                body();
            }
            catch (InvalidOperationException)
            {
            }
        }
    }
}
