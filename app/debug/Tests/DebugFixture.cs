using System.Collections.Generic;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace AppDebugTests
{
    // The engine's time and input managers, and the game objects a test makes, destroyed after it.
    public abstract class DebugFixture
    {
        readonly List<GameObject> made = new List<GameObject>();

        [SetUp]
        public void Managers() { Engine.EnsureApplicationManagers(); }

        [TearDown]
        public void DestroyMade()
        {
            foreach (GameObject gameObject in made)
                if (gameObject != null)
                    Engine.DestroyImmediate(gameObject.GetInstanceID());
            made.Clear();
        }

        protected GameObject Make(string name) { return Keep(Engine.CreateGameObject(name)); }

        protected GameObject Keep(GameObject gameObject)
        {
            made.Add(gameObject);
            return gameObject;
        }
    }
}
