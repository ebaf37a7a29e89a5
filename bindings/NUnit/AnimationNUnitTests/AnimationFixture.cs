using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AnimationNUnitTests
{
    // The animation module around each test, a puppet game object with an Animation, clips made
    // through the script API and a clock the test moves.
    public abstract class AnimationFixture
    {
        readonly List<Object> m_Made = new List<Object>();
        protected GameObject m_Puppet;
        protected Animation m_Animation;

        [SetUp]
        public void Begin()
        {
            Engine.EnsureApplicationManagers();
            Engine.StartAnimation();
            m_Puppet = Make("Puppet");
            m_Animation = m_Puppet.AddComponent<Animation>();
        }

        [TearDown]
        public void End()
        {
            for (int i = m_Made.Count - 1; i >= 0; i--)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
            Engine.ClearDelayedCalls();
            Engine.StopAnimation();
        }

        protected GameObject Make(string name)
        {
            GameObject gameObject = new GameObject(name);
            m_Made.Add(gameObject);
            return gameObject;
        }

        protected AnimationClip MakeClip(string name)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            clip.legacy = true;
            m_Made.Add(clip);
            return clip;
        }

        // A legacy clip moving the root's x linearly from `from` to `to` over `length` seconds.
        protected AnimationClip MakeSlide(string name, float from, float to, float length)
        {
            AnimationClip clip = MakeClip(name);
            clip.SetCurve("", typeof(Transform), "localPosition.x", AnimationCurve.Linear(0.0f, from, length, to));
            return clip;
        }

        // Moves the clock by `seconds` in steps of 0.05 s, advancing the animations each step.
        protected static void Advance(double seconds)
        {
            int steps = (int)Math.Round(seconds / 0.05);
            for (int i = 0; i < steps; i++)
            {
                Engine.StepTimeFrames(1, 0.05);
                Engine.UpdateLegacyAnimation();
            }
        }

        protected static string[] Logged(Action body)
        {
            Engine.BeginScriptComponentLog();
            string[] lines;
            try
            {
                body();
            }
            finally
            {
                lines = Engine.EndScriptComponentLog();
            }
            return lines;
        }

        protected static int CountContaining(string[] lines, string fragment)
        {
            return lines.Count(line => line.Contains(fragment));
        }
    }
}
