using System;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Events;

namespace DerudTesting.Events
{
    // Stored listeners: resolution by mode, order against runtime listeners, call state, and the
    // records that are left out (destroyed target, missing or unbindable method, unknown mode).
    [TestFixture]
    public class PersistentCallTests
    {
        GameObject m_GameObject;
        ListenerComponent m_Listener;

        [SetUp]
        public void MakeListener()
        {
            EventJournal.Clear();
            m_GameObject = Engine.CreateGameObject("stored listener target");
            m_Listener = EventTestObjects.AddListener(m_GameObject, "");
        }

        [TearDown]
        public void DestroyListener()
        {
            Engine.DestroyImmediate(m_GameObject.GetInstanceID());
        }

        // The stored records as the serializer fills them (its field name is the stored one).
        internal static PersistentCallGroup Group(DerudEventBase evt)
        {
            FieldInfo field = typeof(DerudEventBase).GetField("m_PersistentCalls", BindingFlags.Instance | BindingFlags.NonPublic);
            return (PersistentCallGroup)field.GetValue(evt);
        }

        // Appends an empty record and returns its index.
        internal static int NewRecord(DerudEventBase evt)
        {
            PersistentCallGroup group = Group(evt);
            group.AddListener();
            return group.Count - 1;
        }

        [TestCase(PersistentListenerMode.Event, "OnFloat", "float:2.5")]
        [TestCase(PersistentListenerMode.Void, "OnVoid", "void")]
        [TestCase(PersistentListenerMode.Int, "OnInt", "int:5")]
        [TestCase(PersistentListenerMode.Float, "OnFloat", "float:0.25")]
        [TestCase(PersistentListenerMode.String, "OnString", "string:stored")]
        [TestCase(PersistentListenerMode.Bool, "OnBool", "bool:True")]
        public void StoredListenerOfEachModeReceivesItsArgument(PersistentListenerMode mode, string method, string expected)
        {
            DerudEvent<float> evt = new DerudEvent<float>();
            PersistentCallGroup group = Group(evt);
            int index = NewRecord(evt);
            switch (mode)
            {
                case PersistentListenerMode.Event:
                    group.RegisterEventPersistentListener(index, m_Listener, method);
                    break;
                case PersistentListenerMode.Void:
                    group.RegisterVoidPersistentListener(index, m_Listener, method);
                    break;
                case PersistentListenerMode.Int:
                    group.RegisterIntPersistentListener(index, m_Listener, 5, method);
                    break;
                case PersistentListenerMode.Float:
                    group.RegisterFloatPersistentListener(index, m_Listener, 0.25f, method);
                    break;
                case PersistentListenerMode.String:
                    group.RegisterStringPersistentListener(index, m_Listener, "stored", method);
                    break;
                case PersistentListenerMode.Bool:
                    group.RegisterBoolPersistentListener(index, m_Listener, true, method);
                    break;
            }
            Assert.AreEqual(mode, group.GetListener(index).mode);
            evt.Invoke(2.5f);
            Assert.AreEqual(expected, EventJournal.Joined);
        }

        [Test]
        public void ObjectModePassesTheStoredObject()
        {
            DerudEvent evt = new DerudEvent();
            int index = NewRecord(evt);
            Group(evt).RegisterObjectPersistentListener(index, m_Listener, m_Listener, "OnListener");
            StringAssert.StartsWith(typeof(ListenerComponent).FullName + ", ", Group(evt).GetListener(index).arguments.derudObjectArgumentAssemblyTypeName);
            evt.Invoke();
            Assert.AreEqual("listener:" + m_Listener.GetInstanceID(), EventJournal.Joined);
        }

        [Test]
        public void ObjectModeWithAnUnresolvableTypeLooksForAnEngineObjectParameter()
        {
            DerudEvent evt = new DerudEvent();
            int index = NewRecord(evt);
            PersistentCall record = Group(evt).GetListener(index);
            Group(evt).RegisterObjectPersistentListener(index, m_Listener, m_GameObject, "OnObject");
            SetStoredTypeName(record.arguments, "No.Such.Type, NoSuchAssembly");
            evt.Invoke();
            Assert.AreEqual("object:" + m_GameObject.GetInstanceID(), EventJournal.Joined);
        }

        [Test]
        public void ObjectModePassesNullWhenTheStoredObjectDoesNotFitTheParameter()
        {
            // The stored type names the listener class, the stored object is a game object.
            DerudEvent evt = new DerudEvent();
            int index = NewRecord(evt);
            PersistentCall record = Group(evt).GetListener(index);
            Group(evt).RegisterObjectPersistentListener(index, m_Listener, m_GameObject, "OnListener");
            SetStoredTypeName(record.arguments, typeof(ListenerComponent).AssemblyQualifiedName);
            evt.Invoke();
            Assert.AreEqual("listener:null", EventJournal.Joined);
        }

        [Test]
        public void StoredListenersRunBeforeRuntimeListenersWhateverTheOrderAdded()
        {
            DerudEvent evt = new DerudEvent();
            evt.AddListener(() => EventJournal.Add("runtime"));
            int first = NewRecord(evt);
            int second = NewRecord(evt);
            Group(evt).RegisterIntPersistentListener(first, m_Listener, 1, "OnInt");
            Group(evt).RegisterIntPersistentListener(second, m_Listener, 2, "OnInt");
            evt.Invoke();
            Assert.AreEqual("int:1,int:2,runtime", EventJournal.Joined);

            // Runtime removal leaves the stored ones.
            EventJournal.Clear();
            evt.RemoveAllListeners();
            evt.Invoke();
            Assert.AreEqual("int:1,int:2", EventJournal.Joined);
        }

        [TestCase(DerudEventCallState.EditorAndRuntime)]
        [TestCase(DerudEventCallState.RuntimeOnly)]
        public void SwitchingARecordOffSkipsItUntilSwitchedOnAgain(DerudEventCallState on)
        {
            DerudEvent evt = new DerudEvent();
            Group(evt).RegisterIntPersistentListener(NewRecord(evt), m_Listener, 1, "OnInt");
            Group(evt).RegisterIntPersistentListener(NewRecord(evt), m_Listener, 2, "OnInt");
            Assert.AreEqual(DerudEventCallState.RuntimeOnly, Group(evt).GetListener(0).callState);
            evt.Invoke();
            evt.SetPersistentListenerState(0, DerudEventCallState.Off);
            evt.Invoke();
            evt.SetPersistentListenerState(0, on);
            evt.Invoke();
            Assert.AreEqual("int:1,int:2,int:2,int:1,int:2", EventJournal.Joined);
        }

        [Test]
        public void RecordsThatCannotBeCalledAreLeftOutSilently()
        {
            GameObject other = Engine.CreateGameObject("destroyed target");
            ListenerComponent doomed = EventTestObjects.AddListener(other, "doomed-");
            Engine.DestroyImmediate(other.GetInstanceID());

            DerudEvent<float> evt = new DerudEvent<float>();
            PersistentCallGroup group = Group(evt);
            group.RegisterVoidPersistentListener(NewRecord(evt), doomed, "OnVoid");
            group.RegisterVoidPersistentListener(NewRecord(evt), m_Listener, "NoSuchMethod");
            group.RegisterVoidPersistentListener(NewRecord(evt), m_Listener, "");
            group.RegisterVoidPersistentListener(NewRecord(evt), null, "OnVoid");
            group.RegisterIntPersistentListener(NewRecord(evt), m_Listener, 3, "OnString");
            int badMode = NewRecord(evt);
            group.RegisterVoidPersistentListener(badMode, m_Listener, "OnVoid");
            group.GetListener(badMode).mode = (PersistentListenerMode)99;
            group.AddListener(null);
            group.RegisterVoidPersistentListener(NewRecord(evt), m_Listener, "OnVoid");

            evt.Invoke(1f);
            Assert.AreEqual("void", EventJournal.Joined);
            Assert.AreEqual(8, evt.GetPersistentEventCount());
        }

        [Test]
        public void WideningMatchThatCannotBindIsLeftOutAndTheOthersRun()
        {
            // An int lookup finds OnWidened(float) through the runtime's conversions; it cannot
            // become an int listener, which must not break the event.
            DerudEvent evt = new DerudEvent();
            Group(evt).RegisterIntPersistentListener(NewRecord(evt), m_Listener, 4, "OnWidened");
            Group(evt).RegisterVoidPersistentListener(NewRecord(evt), m_Listener, "OnVoid");
            evt.Invoke();
            evt.Invoke();
            Assert.AreEqual("void,void", EventJournal.Joined);
        }

        [Test]
        public void AmbiguousOverloadsAreLeftOutAndTheOthersRun()
        {
            DerudEvent evt = new DerudEvent();
            Group(evt).RegisterIntPersistentListener(NewRecord(evt), m_Listener, 4, "OnAmbiguous");
            Group(evt).RegisterVoidPersistentListener(NewRecord(evt), m_Listener, "OnVoid");
            evt.Invoke();
            Assert.AreEqual("void", EventJournal.Joined);
        }

        [Test]
        public void PrivateAndInheritedMethodsAreFound()
        {
            DerudEvent evt = new DerudEvent();
            Group(evt).RegisterVoidPersistentListener(NewRecord(evt), m_Listener, "OnPrivate");
            Group(evt).RegisterVoidPersistentListener(NewRecord(evt), m_Listener, "OnBaseVoid");
            Group(evt).RegisterVoidPersistentListener(NewRecord(evt), m_Listener, "OnStatic");
            evt.Invoke();
            Assert.AreEqual("private,base", EventJournal.Joined);
        }

        [Test]
        public void DestroyingATargetAfterTheRebuildSkipsItsCall()
        {
            GameObject other = Engine.CreateGameObject("second target");
            ListenerComponent second = EventTestObjects.AddListener(other, "second-");
            DerudEvent evt = new DerudEvent();
            Group(evt).RegisterVoidPersistentListener(NewRecord(evt), second, "OnVoid");
            Group(evt).RegisterVoidPersistentListener(NewRecord(evt), m_Listener, "OnVoid");
            evt.Invoke();
            Engine.DestroyImmediate(other.GetInstanceID());
            evt.Invoke();
            Assert.AreEqual("second-void,void,void", EventJournal.Joined);
        }

        [Test]
        public void RecordsChangedDirectlyApplyAfterDeserialization()
        {
            DerudEvent evt = new DerudEvent();
            int index = NewRecord(evt);
            Group(evt).RegisterVoidPersistentListener(index, m_Listener, "OnVoid");
            evt.Invoke();
            Group(evt).RegisterIntPersistentListener(index, m_Listener, 8, "OnInt");
            evt.Invoke();
            evt.OnAfterDeserialize();
            evt.Invoke();
            Assert.AreEqual("void,void,int:8", EventJournal.Joined);
        }

        [Test]
        public void PersistentRecordQueries()
        {
            DerudEvent evt = new DerudEvent();
            Group(evt).RegisterVoidPersistentListener(NewRecord(evt), m_Listener, "OnVoid");
            Group(evt).AddListener(null);
            Assert.AreEqual(2, evt.GetPersistentEventCount());
            Assert.IsTrue(evt.GetPersistentTarget(0) == m_Listener);
            Assert.AreEqual("OnVoid", evt.GetPersistentMethodName(0));
            Assert.IsNull((object)evt.GetPersistentTarget(1));
            Assert.AreEqual("", evt.GetPersistentMethodName(1));
            evt.SetPersistentListenerState(1, DerudEventCallState.Off);
            Assert.Throws<ArgumentOutOfRangeException>(() => evt.GetPersistentMethodName(2));
            Assert.Throws<ArgumentOutOfRangeException>(() => evt.SetPersistentListenerState(-1, DerudEventCallState.Off));
        }

        [Test]
        public void GroupRemovesAndUnregistersRecords()
        {
            DerudEvent evt = new DerudEvent();
            PersistentCallGroup group = Group(evt);
            group.RegisterVoidPersistentListener(NewRecord(evt), m_Listener, "OnVoid");
            group.RegisterIntPersistentListener(NewRecord(evt), m_Listener, 1, "OnInt");
            group.RegisterVoidPersistentListener(NewRecord(evt), m_Listener, "OnVoid");
            group.AddListener(null);
            group.RemoveListeners(m_Listener, "OnVoid");
            Assert.AreEqual(2, group.Count);
            Assert.AreEqual("OnInt", group.GetListener(0).methodName);

            group.UnregisterPersistentListener(0);
            Assert.IsFalse(group.GetListener(0).IsValid());
            Assert.AreEqual("", group.GetListener(0).methodName);
            evt.Invoke();
            Assert.AreEqual("", EventJournal.Joined);
        }

        [Test]
        public void NewRecordStartsInEventModeSwitchedOnWithAnArgumentCache()
        {
            PersistentCall record = new PersistentCall();
            Assert.AreEqual(PersistentListenerMode.Event, record.mode);
            Assert.AreEqual(DerudEventCallState.RuntimeOnly, record.callState);
            Assert.IsNotNull(record.arguments);
            Assert.IsFalse(record.IsValid());
            Assert.IsNull(record.GetRuntimeCall(null));
        }

        // The stored type name as a loaded file may hold it.
        static void SetStoredTypeName(ArgumentCache cache, string name)
        {
            typeof(ArgumentCache).GetField("m_ObjectArgumentAssemblyTypeName", BindingFlags.Instance | BindingFlags.NonPublic).SetValue(cache, name);
        }
    }
}
