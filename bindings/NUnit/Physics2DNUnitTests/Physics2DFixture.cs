using System;
using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace Physics2DNUnitTests
{
    // Every 2D test starts with the 2D manager and default settings and ends with the objects it
    // made destroyed, so the world holds only what the test built.
    public class Physics2DFixture
    {
        readonly List<Object> m_Made = new List<Object>();
        protected readonly List<string> m_Logged = new List<string>();

        void Record(string condition, string stackTrace, LogType type)
        {
            if (type != LogType.Log)
                m_Logged.Add(condition);
        }

        [SetUp]
        public void BeginPhysics2D()
        {
            Engine.EnsurePhysics2D();
            m_Logged.Clear();
            Application.logMessageReceived += Record;
        }

        [TearDown]
        public void EndPhysics2D()
        {
            Application.logMessageReceived -= Record;
            for (int i = m_Made.Count - 1; i >= 0; i--)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
        }

        protected T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        protected GameObject Make(string name, Vector3 position)
        {
            GameObject gameObject = Keep(new GameObject(name));
            gameObject.transform.position = position;
            return gameObject;
        }

        // One row of a table of native clamps: a value given to a setter and what the getter reads.
        protected struct Clamp
        {
            public string name;
            public Action<float> set;
            public Func<float> get;
            public float value;
            public float stored;
        }

        protected static void AssertClamps(Clamp[] cases)
        {
            foreach (Clamp c in cases)
            {
                c.set(c.value);
                NUnit.Framework.Assert.AreEqual(c.stored, c.get(), c.name);
            }
        }

        protected BoxCollider2D Box(string name, Vector3 position, Vector2 size)
        {
            BoxCollider2D box = Make(name, position).AddComponent<BoxCollider2D>();
            box.size = size;
            return box;
        }
    }
}
