using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsInputTests
{
    // Sends a notification to another trigger from inside a delegate.
    public class Relay : RezuZarozuzer
    {
        public GameObject next;
        public void Send() { next.SendMessage("OnClick", SendMessageOptions.DontRequireReceiver); }
    }

    [TestFixture]
    public class ListenerTests : InputFixture
    {
        [Test]
        public void GetAddsOneListenerOnce()
        {
            Recorder a = Make<Recorder>("a");
            UIEventListener first = UIEventListener.Get(a.gameObject);
            Assert.AreSame(first, UIEventListener.Get(a.gameObject));
            Assert.AreEqual(1, a.GetComponents<UIEventListener>().Length);
            List<string> heard = new List<string>();
            first.onPress = (go, state) => heard.Add(go.name + " " + state);
            first.onPress += (go, state) => heard.Add("second");
            a.gameObject.SendMessage("OnPress", true);
            Assert.AreEqual(new[] { "a True", "second" }, heard);
        }

        [Test]
        public void TriggerOneShotsEmptyTheirListAtTheFirstClick()
        {
            Recorder a = Make<Recorder>("a");
            UIEventTrigger trigger = a.gameObject.AddComponent<UIEventTrigger>();
            EventDelegate.Add(trigger.onClick, a.Hit, true);
            a.gameObject.SendMessage("OnClick");
            a.gameObject.SendMessage("OnClick");
            Assert.AreEqual(new[] { "a.Hit" }, Recorder.calls);
            Assert.IsEmpty(trigger.onClick);
        }

        [Test]
        public void BoolNotificationsRunOneHalf()
        {
            Recorder a = Make<Recorder>("a");
            UIEventTrigger trigger = a.gameObject.AddComponent<UIEventTrigger>();
            EventDelegate.Add(trigger.onHoverOver, () => Recorder.calls.Add("over"));
            EventDelegate.Add(trigger.onHoverOut, () => Recorder.calls.Add("out"));
            a.gameObject.SendMessage("OnHover", false);
            Assert.AreEqual(new[] { "out" }, Recorder.calls);
        }

        [Test]
        public void TriggersDoNotNest()
        {
            Recorder second = Make<Recorder>("second");
            UIEventTrigger inner = second.gameObject.AddComponent<UIEventTrigger>();
            EventDelegate.Add(inner.onClick, second.Hit);
            Relay relay = Make<Relay>("relay");
            relay.next = second.gameObject;
            UIEventTrigger outer = relay.gameObject.AddComponent<UIEventTrigger>();
            EventDelegate.Add(outer.onPress, relay.Send);
            relay.gameObject.SendMessage("OnPress", true);
            Assert.IsEmpty(Recorder.calls, "the second trigger's list did not run");
            Assert.IsNull(UIEventTrigger.current);
            second.gameObject.SendMessage("OnClick");
            Assert.AreEqual(new[] { "second.Hit" }, Recorder.calls);
        }

        [Test]
        public void AThrowingDelegateDoesNotLeaveTheTriggerCurrent()
        {
            Recorder a = Make<Recorder>("a");
            UIEventTrigger throwing = a.gameObject.AddComponent<UIEventTrigger>();
            EventDelegate.Add(throwing.onClick, a.Throws);
            Errors(() => a.gameObject.SendMessage("OnClick"));
            Assert.IsNull(UIEventTrigger.current);
            Recorder b = Make<Recorder>("b");
            UIEventTrigger later = b.gameObject.AddComponent<UIEventTrigger>();
            EventDelegate.Add(later.onClick, b.Hit);
            b.gameObject.SendMessage("OnClick");
            Assert.AreEqual(new[] { "b.Hit" }, Recorder.calls, "later triggers still run");
        }

        [Test]
        public void AForwarderPassesChosenNotificationsToEveryReceiver()
        {
            Recorder target = Make<Recorder>("target");
            UIEventListener one = UIEventListener.Get(target.gameObject);
            List<string> heard = new List<string>();
            one.onClick = go => heard.Add("listener");
            UIEventTrigger two = target.gameObject.AddComponent<UIEventTrigger>();
            EventDelegate.Add(two.onClick, () => heard.Add("trigger"));
            Recorder source = Make<Recorder>("source");
            UIForwardEvents forward = source.gameObject.AddComponent<UIForwardEvents>();
            forward.target = target.gameObject;
            source.gameObject.SendMessage("OnClick");
            Assert.IsEmpty(heard, "the flag is off");
            forward.onClick = true;
            source.gameObject.SendMessage("OnClick");
            Assert.AreEqual(new[] { "listener", "trigger" }, heard);
        }
    }
}
