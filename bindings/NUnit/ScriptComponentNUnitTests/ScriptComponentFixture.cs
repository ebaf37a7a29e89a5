using System;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.ScriptComponents
{
    // One active game object per test; whatever the test scheduled is dropped with it.
    public abstract class ScriptComponentFixture
    {
        protected GameObject m_GameObject;

        [SetUp]
        public void MakeGameObject()
        {
            Journal.Restart();
            m_GameObject = Engine.CreateGameObject("probe");
        }

        [TearDown]
        public void DestroyGameObject()
        {
            Engine.ClearDelayedCalls();
            if (m_GameObject != null)
                Engine.DestroyImmediate(m_GameObject.GetInstanceID());
            Journal.Clear();
        }

        protected T Add<T>() where T : Component
        {
            T component = Engine.AddScriptComponent(m_GameObject, typeof(T)) as T;
            Assert.IsNotNull(component, "adding " + typeof(T).Name);
            return component;
        }

        protected static void Frames(int count)
        {
            Engine.RunScriptFrames(count, 0.1f);
        }

        // Runs `body` and returns the lines the engine logged meanwhile.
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
