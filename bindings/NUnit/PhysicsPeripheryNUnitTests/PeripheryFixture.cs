using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace PhysicsPeripheryNUnitTests
{
    // Game objects made per test in the host's one physics scene (settings back at their
    // defaults before each test), destroyed after it; fixed steps of 20 ms.
    public abstract class PeripheryFixture
    {
        protected const float kStep = 0.02f;

        readonly List<Object> m_Made = new List<Object>();

        [SetUp]
        public void BeginPhysicsTest()
        {
            Assert.IsTrue(Engine.ResetPhysics(), "the physics scene starts");
        }

        [TearDown]
        public void DestroyMadeObjects()
        {
            for (int i = m_Made.Count - 1; i >= 0; i--)
            {
                if (m_Made[i] != null)
                    Object.DestroyImmediate(m_Made[i]);
            }
            m_Made.Clear();
            Engine.ResetPhysics();
        }

        protected GameObject Make(string name, Vector3 position)
        {
            GameObject gameObject = new GameObject(name);
            m_Made.Add(gameObject);
            gameObject.transform.position = position;
            return gameObject;
        }

        // A static box of the given size.
        protected BoxCollider Box(string name, Vector3 position, Vector3 size)
        {
            BoxCollider box = Make(name, position).AddComponent<BoxCollider>();
            box.size = size;
            return box;
        }

        // A unit-box body without gravity or drag, so it moves only as it is pushed.
        protected Rigidbody FreeBody(string name, Vector3 position)
        {
            GameObject gameObject = Make(name, position);
            gameObject.AddComponent<BoxCollider>();
            Rigidbody body = gameObject.AddComponent<Rigidbody>();
            body.useGravity = false;
            body.drag = 0;
            body.angularDrag = 0;
            return body;
        }

        protected static void Step(int count)
        {
            Engine.StepPhysics(count, kStep);
        }

        // The messages logged while `action` runs.
        protected static List<string> LoggedBy(System.Action action)
        {
            return new List<string>(Engine.LoggedDuring(action));
        }
    }
}
