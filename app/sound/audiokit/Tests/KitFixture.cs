using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AudioKitTests
{
    // Game objects made by a test are destroyed after it; logs are captured per action.
    public abstract class KitFixture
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
            return (T)Engine.AddScriptComponent(gameObject, typeof(T));
        }

        protected void Track(GameObject gameObject) { made.Add(gameObject); }

        [TearDown]
        public void DestroyMade()
        {
            foreach (GameObject gameObject in made)
                if (gameObject != null)
                    Object.DestroyImmediate(gameObject);
            made.Clear();
        }

        protected static string[] Logged(LogType type, Action body)
        {
            Engine.BeginLogCapture();
            try { body(); }
            finally { Engine.EndLogCapture(); }
            return Enumerable.Range(0, Engine.LogEntryCount()).Where(i => Engine.LogEntryType(i) == (int)type).Select(Engine.LogEntryMessage).ToArray();
        }
    }
}
