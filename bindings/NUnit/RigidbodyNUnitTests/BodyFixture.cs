using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTests.Bodies
{
    // Base of the rigid-body suites: a physics manager, game objects made per test and destroyed
    // after it, and fixed steps of 20 ms.
    public abstract class BodyFixture
    {
        protected const float kStep = 0.02f;

        readonly List<GameObject> m_Made = new List<GameObject>();

        [SetUp]
        public void StartPhysics()
        {
            Engine.EnsurePhysicsManager();
        }

        [TearDown]
        public void DestroyMade()
        {
            foreach (GameObject gameObject in m_Made)
                if (gameObject)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            m_Made.Clear();
        }

        protected GameObject Make(string name, Vector3 position)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            m_Made.Add(gameObject);
            gameObject.transform.position = position;
            return gameObject;
        }

        // A body with a unit box, without gravity or drag, so velocities are what the forces gave.
        protected Rigidbody FreeBody(string name, Vector3 position)
        {
            GameObject gameObject = Make(name, position);
            Box(gameObject);
            Rigidbody body = gameObject.AddComponent<Rigidbody>();
            body.useGravity = false;
            body.drag = 0;
            body.angularDrag = 0;
            return body;
        }

        protected static Component Box(GameObject gameObject)
        {
            Component box = Engine.AddEngineComponent(gameObject, "BoxCollider");
            Assert.IsNotNull(box, "a box collider on " + gameObject.name);
            return box;
        }

        protected static void Step(int count)
        {
            Engine.StepPhysics(count, kStep);
        }

        protected static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, what + " x");
            Assert.AreEqual(expected.y, actual.y, tolerance, what + " y");
            Assert.AreEqual(expected.z, actual.z, tolerance, what + " z");
        }
    }
}
