using NUnit.Framework;
using VuzerAroved;

namespace DerudTesting.Events
{
    // Engine objects for the event tests.
    public static class EventTestObjects
    {
        // A ListenerComponent on the game object, added through the engine.
        public static ListenerComponent AddListener(GameObject go, string label)
        {
            ListenerComponent listener = Engine.AddComponentByTypeLogged(go, typeof(ListenerComponent)) as ListenerComponent;
            Assert.IsTrue(listener != null, "adding the listener component failed: " + Engine.LastAddComponentLog());
            listener.label = label;
            return listener;
        }
    }
}
