using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.EventSystems;
using VuzerAroved.Serialization;
using VuzerAroved.UI;
using NAssert = NUnit.Framework.Assert;

namespace VuzerArovedUITests
{
    [TestFixture]
    public class EventTriggerTests : UIFixture
    {
        EventSystem m_System;

        [SetUp]
        public void MakeSystem()
        {
            m_System = MakeObject("system").AddComponent<EventSystem>();
        }

        [TearDown]
        public void NoSystemLeft()
        {
            EventSystem.current = null;
        }

        static EventTrigger.Entry Entry(EventTriggerType type, List<string> log, string tag)
        {
            EventTrigger.Entry entry = new EventTrigger.Entry();
            entry.eventType = type;
            entry.callback.AddListener(data => log.Add(tag));
            return entry;
        }

        [Test]
        public void ANewEntryListensForClicks()
        {
            EventTrigger.Entry entry = new EventTrigger.Entry();
            NAssert.AreEqual(EventTriggerType.PointerClick, entry.eventType);
            NAssert.IsNotNull(entry.callback);
            NAssert.AreNotSame(entry.callback, new EventTrigger.Entry().callback, "one callback list per entry");
        }

        [Test]
        public void EntriesOfOneTypeRunInListOrder()
        {
            EventTrigger trigger = MakeObject("trigger").AddComponent<EventTrigger>();
            List<string> log = new List<string>();
            trigger.triggers.Add(Entry(EventTriggerType.PointerDown, log, "first"));
            trigger.triggers.Add(Entry(EventTriggerType.PointerUp, log, "up"));
            trigger.triggers.Add(Entry(EventTriggerType.PointerDown, log, "second"));
            NAssert.IsTrue(ExecuteEvents.Execute(trigger.gameObject, new PointerEventData(m_System), ExecuteEvents.pointerDownHandler));
            CollectionAssert.AreEqual(new[] { "first", "second" }, log);
        }

        // Entries a callback adds wait for the next event; a null callback is passed over.
        [Test]
        public void EntriesAddedDuringAnEventRunNextTime()
        {
            EventTrigger trigger = MakeObject("trigger").AddComponent<EventTrigger>();
            List<string> log = new List<string>();
            EventTrigger.Entry adding = Entry(EventTriggerType.Submit, log, "adding");
            adding.callback.AddListener(data => trigger.triggers.Add(Entry(EventTriggerType.Submit, log, "added")));
            EventTrigger.Entry empty = new EventTrigger.Entry { eventType = EventTriggerType.Submit, callback = null };
            trigger.triggers.Add(empty);
            trigger.triggers.Add(adding);
            trigger.OnSubmit(new BaseEventData(m_System));
            CollectionAssert.AreEqual(new[] { "adding" }, log);
            trigger.OnSubmit(new BaseEventData(m_System));
            CollectionAssert.AreEqual(new[] { "adding", "adding", "added" }, log);
        }

        [Test]
        public void AnEmptyTriggerStillHandlesAndStopsTheHierarchy()
        {
            GameObject parent = MakeObject("parent");
            EventTrigger parentTrigger = parent.AddComponent<EventTrigger>();
            List<string> log = new List<string>();
            parentTrigger.triggers.Add(Entry(EventTriggerType.Scroll, log, "parent"));
            GameObject child = MakeObject("child", parent.transform);
            EventTrigger trigger = child.AddComponent<EventTrigger>();
            NAssert.AreEqual(0, trigger.triggers.Count, "created empty on first use");
            PointerEventData data = new PointerEventData(m_System);
            NAssert.IsTrue(ExecuteEvents.Execute(child, data, ExecuteEvents.cancelHandler));
            NAssert.AreSame(child, ExecuteEvents.ExecuteHierarchy(child, data, ExecuteEvents.scrollHandler));
            CollectionAssert.IsEmpty(log, "the parent never heard of it");
        }

        // Every handler raises its own type: an entry per type, each fired once by its handler.
        [Test]
        public void EachHandlerRaisesItsOwnType()
        {
            EventTrigger trigger = MakeObject("trigger").AddComponent<EventTrigger>();
            List<string> log = new List<string>();
            for (int t = 0; t <= 16; t++)
                trigger.triggers.Add(Entry((EventTriggerType)t, log, ((EventTriggerType)t).ToString()));
            PointerEventData pointer = new PointerEventData(m_System);
            BaseEventData plain = new BaseEventData(m_System);
            trigger.OnPointerEnter(pointer);
            trigger.OnPointerExit(pointer);
            trigger.OnPointerDown(pointer);
            trigger.OnPointerUp(pointer);
            trigger.OnPointerClick(pointer);
            trigger.OnDrag(pointer);
            trigger.OnDrop(pointer);
            trigger.OnScroll(pointer);
            trigger.OnUpdateSelected(plain);
            trigger.OnSelect(plain);
            trigger.OnDeselect(plain);
            trigger.OnMove(new AxisEventData(m_System));
            trigger.OnInitializePotentialDrag(pointer);
            trigger.OnBeginDrag(pointer);
            trigger.OnEndDrag(pointer);
            trigger.OnSubmit(plain);
            trigger.OnCancel(plain);
            List<string> expected = new List<string>();
            for (int t = 0; t <= 16; t++)
                expected.Add(((EventTriggerType)t).ToString());
            CollectionAssert.AreEqual(expected, log);
        }

        [Test]
        public void StoredUnderTheirFormerNames()
        {
            FieldInfo delegates = typeof(EventTrigger).GetField("m_Delegates", BindingFlags.NonPublic | BindingFlags.Instance);
            FormerlySerializedAsAttribute former = (FormerlySerializedAsAttribute)System.Attribute.GetCustomAttribute(delegates, typeof(FormerlySerializedAsAttribute));
            NAssert.AreEqual("delegates", former.oldName);
            NAssert.IsNotNull(typeof(EventTrigger.Entry).GetField(ControlTexts.EntryEventField));
            NAssert.IsNotNull(typeof(EventTrigger.Entry).GetField(ControlTexts.EntryCallbackField));
            FieldInfo alignment = typeof(LayoutGroup).GetField("m_ChildAlignment", BindingFlags.NonPublic | BindingFlags.Instance);
            former = (FormerlySerializedAsAttribute)System.Attribute.GetCustomAttribute(alignment, typeof(FormerlySerializedAsAttribute));
            NAssert.AreEqual("m_Alignment", former.oldName);
        }
    }
}
