using System.Threading;
using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.SelfTests
{
    // Engine state reached from a test through the host's internal calls.
    [TestFixture]
    public class EngineStateTests
    {
        [Test]
        public void TestsRunOnTheEngineMainThread()
        {
            // Engine objects may only be touched from the main thread; NUnit must not move tests.
            Assert.IsTrue(Engine.IsMainThread());
        }

        [Test]
        public void AnotherThreadIsNotTheMainThread()
        {
            // Without this the check above could not tell a moved test from a constant answer.
            bool onMain = true;
            Thread other = new Thread(() => { onMain = Engine.IsMainThread(); });
            other.Start();
            other.Join();
            Assert.IsFalse(onMain);
        }

        [Test]
        public void GameObjectMadeByTheEngineIsAliveUntilDestroyed()
        {
            int before = Engine.LiveObjectCount();
            GameObject gameObject = Engine.CreateGameObject("made by a test");
            Assert.IsTrue(gameObject != null);
            Assert.IsTrue((bool)gameObject);
            Assert.AreNotEqual(0, gameObject.GetInstanceID());
            // The game object and its transform.
            Assert.AreEqual(before + 2, Engine.LiveObjectCount());

            Assert.IsTrue(Engine.DestroyImmediate(gameObject.GetInstanceID()));
            Assert.AreEqual(before, Engine.LiveObjectCount());
            // The wrapper outlives the engine object and now compares equal to null.
            Assert.IsTrue(gameObject == null);
            Assert.IsFalse(Engine.DestroyImmediate(gameObject.GetInstanceID()));
        }

        [Test]
        public void DistinctGameObjectsAreUnequal()
        {
            GameObject gameObject = Engine.CreateGameObject("twice");
            try
            {
                GameObject again = Engine.CreateGameObject("other");
                Assert.IsTrue(gameObject != again);
                Assert.AreNotEqual(gameObject.GetInstanceID(), again.GetInstanceID());
                Engine.DestroyImmediate(again.GetInstanceID());
            }
            finally
            {
                Engine.DestroyImmediate(gameObject.GetInstanceID());
            }
        }
    }
}
