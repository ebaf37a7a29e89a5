using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.EventSystems;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    // A submit handler that throws.
    public class ThrowingHandler : RezuZarozuzer, ISubmitHandler
    {
        public void OnSubmit(BaseEventData eventData)
        {
            throw new System.InvalidOperationException("handler failed");
        }
    }

    [TestFixture]
    public class ExecuteEventsTests : UIFixture
    {
        EventSystem m_System;
        EventLog m_Log;

        [SetUp]
        public void MakeSystem()
        {
            m_System = MakeObject("system").AddComponent<EventSystem>();
            m_Log = new EventLog();
        }

        [TearDown]
        public void NoSystemLeft()
        {
            EventSystem.current = null;
        }

        RecordingHandler Handler(GameObject go, string tag = "")
        {
            RecordingHandler handler = go.AddComponent<RecordingHandler>();
            handler.log = m_Log;
            handler.label = tag;
            return handler;
        }

        [Test]
        public void TwoHandlersRunInComponentOrder()
        {
            GameObject target = MakeObject("t");
            Handler(target, "1");
            Handler(target, "2");
            NAssert.IsTrue(ExecuteEvents.Execute(target, new BaseEventData(m_System), ExecuteEvents.submitHandler));
            NAssert.AreEqual("t:1submit t:2submit", m_Log.Joined());
        }

        [Test]
        public void DisabledAndInactiveReceiversGetNothingAndTheHierarchyGoesOn()
        {
            GameObject parent = MakeObject("parent");
            GameObject child = MakeObject("child", parent.transform);
            Handler(parent);
            Handler(child).enabled = false;
            BaseEventData data = new BaseEventData(m_System);
            NAssert.IsFalse(ExecuteEvents.Execute(child, data, ExecuteEvents.submitHandler));
            NAssert.AreSame(parent, ExecuteEvents.ExecuteHierarchy(child, data, ExecuteEvents.submitHandler));
            NAssert.AreEqual("parent:submit", m_Log.Joined());

            parent.SetActive(false);
            NAssert.IsFalse(ExecuteEvents.Execute(parent, data, ExecuteEvents.submitHandler), "inactive");
            NAssert.IsFalse(ExecuteEvents.CanHandleEvent<ISubmitHandler>(parent));
            NAssert.IsFalse(ExecuteEvents.Execute(null, data, ExecuteEvents.submitHandler));
        }

        [Test]
        public void AThrowingHandlerIsLoggedAndTheNextOneStillRuns()
        {
            GameObject target = MakeObject("t");
            target.AddComponent<ThrowingHandler>();
            Handler(target);
            bool handled = false;
            string[] logged = Logged(() => handled = ExecuteEvents.Execute(target, new BaseEventData(m_System), ExecuteEvents.submitHandler));
            NAssert.IsTrue(handled);
            NAssert.IsTrue(AnyContains(logged, "handler failed"), string.Join("|", logged));
            NAssert.AreEqual("t:submit", m_Log.Joined());
        }

        [Test]
        public void AWrongEventDataTypeIsLoggedNotThrown()
        {
            GameObject target = MakeObject("t");
            Handler(target);
            string[] logged = Logged(() => ExecuteEvents.Execute(target, new BaseEventData(m_System), ExecuteEvents.pointerDownHandler));
            NAssert.IsTrue(AnyContains(logged, "PointerEventData"), string.Join("|", logged));
            NAssert.AreEqual("", m_Log.Joined());
        }

        [Test]
        public void TheHierarchyStopsAtTheFirstHandler()
        {
            GameObject top = MakeObject("top");
            GameObject middle = MakeObject("middle", top.transform);
            GameObject leaf = MakeObject("leaf", middle.transform);
            Handler(top);
            Handler(middle);
            NAssert.AreSame(middle, ExecuteEvents.ExecuteHierarchy(leaf, new BaseEventData(m_System), ExecuteEvents.submitHandler));
            NAssert.AreEqual("middle:submit", m_Log.Joined());
            NAssert.AreSame(middle, ExecuteEvents.GetEventHandler<ISubmitHandler>(leaf));
            NAssert.IsNull(ExecuteEvents.GetEventHandler<ISubmitHandler>(null));
            NAssert.IsNull(ExecuteEvents.ExecuteHierarchy(MakeObject("lone"), new BaseEventData(m_System), ExecuteEvents.submitHandler));
        }

        [Test]
        public void ANestedDispatchDoesNotChangeTheOuterChain()
        {
            GameObject top = MakeObject("top");
            GameObject middle = MakeObject("middle", top.transform);
            GameObject leaf = MakeObject("leaf", middle.transform);
            GameObject lone = MakeObject("lone");
            Handler(lone);
            RecordingHandler outer = Handler(top, "outer");
            BaseEventData data = new BaseEventData(m_System);
            outer.onEvent = d => ExecuteEvents.ExecuteHierarchy(lone, d, ExecuteEvents.cancelHandler);
            GameObject handled = null;
            string[] logged = Logged(() => handled = ExecuteEvents.ExecuteHierarchy(leaf, data, ExecuteEvents.submitHandler));
            NAssert.AreEqual(0, logged.Length, string.Join("|", logged));
            NAssert.AreSame(top, handled, "the object of the outer chain that handled it");
            NAssert.AreEqual("top:outersubmit lone:cancel", m_Log.Joined());
        }
    }
}
