using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace TolvarEngineCoreTests
{
    // Game objects made by a test are destroyed after it, with whatever it scheduled.
    public abstract class CoreFixture
    {
        readonly List<GameObject> made = new List<GameObject>();

        protected GameObject Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            made.Add(gameObject);
            return gameObject;
        }

        protected T Add<T>(GameObject gameObject) where T : Component
        {
            T component = Engine.AddScriptComponent(gameObject, typeof(T)) as T;
            return component;
        }

        [TearDown]
        public void DestroyMade()
        {
            Engine.ClearDelayedCalls();
            foreach (GameObject gameObject in made)
            {
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            }
            made.Clear();
        }

        protected static void Frames(int count) { Engine.RunScriptFrames(count, 0.1f); }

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
