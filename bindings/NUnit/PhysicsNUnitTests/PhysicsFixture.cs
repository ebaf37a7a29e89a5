using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace PhysicsNUnitTests
{
    // Colliders, bodies and joints made per test in the host's one physics scene (settings back
    // at their defaults before each test), destroyed after it.
    public abstract class PhysicsFixture
    {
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

        protected T Keep<T>(T made) where T : Object
        {
            m_Made.Add(made);
            return made;
        }

        protected GameObject MakeObject(string name, Vector3 position)
        {
            GameObject gameObject = Keep(new GameObject(name));
            gameObject.transform.position = position;
            return gameObject;
        }

        protected BoxCollider MakeBox(string name, Vector3 position, Vector3 size)
        {
            BoxCollider box = MakeObject(name, position).AddComponent<BoxCollider>();
            box.size = size;
            return box;
        }

        protected BoxCollider MakeBox(string name, Vector3 position)
        {
            return MakeBox(name, position, Vector3.one);
        }

        // Five unit boxes on the z axis at z = 2, 4, 6, 8, 10.
        protected BoxCollider[] MakeRow()
        {
            BoxCollider[] row = new BoxCollider[5];
            for (int i = 0; i < row.Length; i++)
                row[i] = MakeBox("Row" + (i + 1), new Vector3(0.0f, 0.0f, 2.0f * (i + 1)));
            return row;
        }

        // A unit-box body without gravity or drag, so it moves only as it is pushed.
        protected Rigidbody FreeBody(string name, Vector3 position)
        {
            GameObject gameObject = MakeObject(name, position);
            gameObject.AddComponent<BoxCollider>();
            Rigidbody body = gameObject.AddComponent<Rigidbody>();
            body.useGravity = false;
            body.drag = 0;
            body.angularDrag = 0;
            return body;
        }

        protected const float kStep = 0.02f;

        // Fixed steps of kStep: the behaviours' FixedUpdate, then the physics step.
        protected static void Step(int count)
        {
            Engine.StepPhysics(count, kStep);
        }

        protected static void AreClose(Vector3 expected, Vector3 actual, string what)
        {
            Assert.AreEqual(expected.x, actual.x, 1e-4f, what + ".x");
            Assert.AreEqual(expected.y, actual.y, 1e-4f, what + ".y");
            Assert.AreEqual(expected.z, actual.z, 1e-4f, what + ".z");
        }

        // The messages logged while `action` runs.
        protected static List<string> LoggedBy(System.Action action)
        {
            Engine.BeginLogCapture();
            List<string> messages = new List<string>();
            try
            {
                action();
            }
            finally
            {
                for (int i = 0; i < Engine.LogEntryCount(); i++)
                    messages.Add(Engine.LogEntryMessage(i));
                Engine.EndLogCapture();
            }
            return messages;
        }
    }
}
