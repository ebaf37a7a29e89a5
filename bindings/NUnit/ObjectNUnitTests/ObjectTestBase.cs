using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace ObjectNUnitTests
{
    // Every game object a test makes goes through Make, and is destroyed at the end of the test.
    public class ObjectTestBase
    {
        readonly List<Object> made = new List<Object>();

        [SetUp]
        public void BeginTest()
        {
            Engine.BeginObjectTest();
        }

        [TearDown]
        public void DestroyMadeObjects()
        {
            for (int i = made.Count - 1; i >= 0; i--)
            {
                if (made[i] != null)
                    Object.DestroyImmediate(made[i]);
            }
            made.Clear();
        }

        protected T Keep<T>(T obj) where T : Object
        {
            made.Add(obj);
            return obj;
        }

        protected GameObject Make(string name)
        {
            return Keep(new GameObject(name));
        }

        protected GameObject MakeChild(string name, GameObject parent)
        {
            GameObject child = Make(name);
            Engine.SetParentOfGameObject(child, parent);
            return child;
        }

        protected GameObject MakeDestroyed(string name)
        {
            GameObject gameObject = new GameObject(name);
            Object.DestroyImmediate(gameObject);
            return gameObject;
        }

        protected static void AssertEmptyNullReference(TestDelegate call)
        {
            System.NullReferenceException e = Assert.Throws<System.NullReferenceException>(call);
            Assert.AreEqual("", e.Message);
        }
    }
}
