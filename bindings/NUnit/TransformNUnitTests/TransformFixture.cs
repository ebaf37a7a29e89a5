using System;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Transforms
{
    // Base of the transform suites: engine game objects made per test and destroyed after it,
    // and comparisons with a tolerance for the float results of the engine's math.
    public abstract class TransformFixture
    {
        protected const float kTolerance = 1e-5f;

        readonly List<GameObject> m_Made = new List<GameObject>();

        [TearDown]
        public void DestroyMadeObjects()
        {
            foreach (GameObject gameObject in m_Made)
            {
                if (gameObject)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            }
            m_Made.Clear();
        }

        // A root transform of a new game object.
        protected Transform Make(string name)
        {
            GameObject gameObject = Engine.CreateGameObject(name);
            m_Made.Add(gameObject);
            Transform transform = Engine.TransformOfGameObject(gameObject);
            Assert.IsNotNull(transform, "transform of " + name);
            return transform;
        }

        protected Transform Make(string name, Transform parent)
        {
            Transform transform = Make(name);
            transform.SetParent(parent, false);
            return transform;
        }

        protected RectTransform MakeRect(string name)
        {
            RectTransform rect = Engine.CreateRectTransformObject(name);
            Assert.IsNotNull(rect, "rect transform of " + name);
            m_Made.Add(Engine.GameObjectOfTransform(rect));
            return rect;
        }

        protected static void Destroy(Transform transform)
        {
            GameObject owner = Engine.GameObjectOfTransform(transform);
            Assert.IsTrue(Engine.DestroyImmediate(owner.GetInstanceID()));
        }

        protected static void AreNear(Vector3 expected, Vector3 actual, string what)
        {
            AreNear(expected, actual, kTolerance, what);
        }

        protected static void AreNear(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Assert.AreEqual(expected.x, actual.x, tolerance, what + " x (" + actual + ")");
            Assert.AreEqual(expected.y, actual.y, tolerance, what + " y (" + actual + ")");
            Assert.AreEqual(expected.z, actual.z, tolerance, what + " z (" + actual + ")");
        }

        // The same rotation: q and -q turn vectors alike.
        protected static void AreSameRotation(Quaternion expected, Quaternion actual, string what)
        {
            float dot = Math.Abs(Quaternion.Dot(expected, actual));
            Assert.AreEqual(1.0f, dot, 1e-5f, what + " expected " + expected + " got " + actual);
        }

        protected static void AreNear(Vector2 expected, Vector2 actual, string what)
        {
            Assert.AreEqual(expected.x, actual.x, kTolerance, what + " x");
            Assert.AreEqual(expected.y, actual.y, kTolerance, what + " y");
        }
    }
}
