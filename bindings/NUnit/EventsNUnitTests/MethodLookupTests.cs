using System;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Events;

namespace DerudTesting.Events
{
    // GetValidMethodInfo and FindMethod by mode, over plain script classes.
    [TestFixture]
    public class MethodLookupTests
    {
        public class Root
        {
            public void Take(int value)
            {
            }

            void Hidden()
            {
            }
        }

        public class Middle : Root
        {
            // Found for an int by the runtime's lookup, refused: not primitive.
            public void Take(object value)
            {
            }

            public static void Shared()
            {
            }
        }

        public class Leaf : Middle
        {
            public void Text(string value)
            {
            }

            public void Number(float value)
            {
            }
        }

        // Reaches the lookup that stored listeners use.
        public class ProbeEvent : DerudEvent<string>
        {
            public MethodInfo Find(string name, object listener, PersistentListenerMode mode, Type argumentType)
            {
                return FindMethod(name, listener, mode, argumentType);
            }
        }

        [Test]
        public void PrimitivenessMismatchIsRefusedAndTheSearchGoesOnInTheBase()
        {
            MethodInfo method = DerudEventBase.GetValidMethodInfo(new Leaf(), "Take", new Type[] { typeof(int) });
            Assert.IsNotNull(method);
            Assert.AreEqual(typeof(Root), method.DeclaringType);
            Assert.AreEqual(typeof(int), method.GetParameters()[0].ParameterType);
        }

        [Test]
        public void NonPrimitiveRequestFindsTheObjectParameter()
        {
            MethodInfo method = DerudEventBase.GetValidMethodInfo(new Leaf(), "Take", new Type[] { typeof(string) });
            Assert.IsNotNull(method);
            Assert.AreEqual(typeof(Middle), method.DeclaringType);
        }

        [TestCase("Hidden", true)]
        [TestCase("Shared", false)]
        [TestCase("Missing", false)]
        public void InstanceMethodsOfAnyAccessAreFoundAndStaticOnesAreNot(string name, bool found)
        {
            Assert.AreEqual(found, DerudEventBase.GetValidMethodInfo(new Leaf(), name, new Type[0]) != null);
        }

        [Test]
        public void NullObjectRaisesNullReference()
        {
            Assert.Throws<NullReferenceException>(() => DerudEventBase.GetValidMethodInfo(null, "Take", new Type[0]));
        }

        [TestCase(PersistentListenerMode.Event, "Text", true)]
        [TestCase(PersistentListenerMode.String, "Text", true)]
        [TestCase(PersistentListenerMode.Float, "Number", true)]
        [TestCase(PersistentListenerMode.Int, "Take", true)]
        [TestCase(PersistentListenerMode.Bool, "Take", false)]
        [TestCase(PersistentListenerMode.Void, "Hidden", true)]
        [TestCase(PersistentListenerMode.Void, "Text", false)]
        [TestCase((PersistentListenerMode)7, "Text", false)]
        [TestCase((PersistentListenerMode)(-1), "Text", false)]
        public void FindMethodLooksUpTheParametersOfTheMode(PersistentListenerMode mode, string name, bool found)
        {
            ProbeEvent evt = new ProbeEvent();
            Assert.AreEqual(found, evt.Find(name, new Leaf(), mode, null) != null);
        }

        [Test]
        public void ObjectModeUsesTheArgumentTypeOrTheEngineObject()
        {
            ProbeEvent evt = new ProbeEvent();
            Assert.IsNotNull(evt.Find("Text", new Leaf(), PersistentListenerMode.Object, typeof(string)));
            Assert.IsNull(evt.Find("Text", new Leaf(), PersistentListenerMode.Object, null));
            Assert.IsNotNull(evt.Find("OnObject", new ListenerComponent(), PersistentListenerMode.Object, null));
        }
    }
}
