using System;
using System.Collections;
using System.Reflection;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Events;

namespace DerudTesting.Events
{
    // Events of one to four arguments, and the argument checks of the typed calls.
    [TestFixture]
    public class GenericEventTests
    {
        static IEnumerable OneArgumentValues()
        {
            yield return new object[] { true };
            yield return new object[] { -7 };
            yield return new object[] { 2.5f };
            yield return new object[] { "text" };
            yield return new object[] { new Color(0.1f, 0.2f, 0.3f, 0.4f) };
            yield return new object[] { new Vector2(3f, -4f) };
        }

        [TestCaseSource("OneArgumentValues")]
        public void OneArgumentEventHandsItsArgumentToEveryListener<T>(T value)
        {
            DerudEvent<T> evt = new DerudEvent<T>();
            T first = default(T);
            T second = default(T);
            int calls = 0;
            evt.AddListener(v => { first = v; calls++; });
            evt.AddListener(v => { second = v; calls++; });
            evt.Invoke(value);
            Assert.AreEqual(2, calls);
            Assert.AreEqual(value, first);
            Assert.AreEqual(value, second);
        }

        [Test]
        public void TwoThreeAndFourArgumentEventsPassTheirArgumentsInOrder()
        {
            string seen = null;
            DerudEvent<string, object> two = new DerudEvent<string, object>();
            two.AddListener((a, b) => seen = a + b);
            two.Invoke("a", "b");
            Assert.AreEqual("ab", seen);

            DerudEvent<string, string, string> three = new DerudEvent<string, string, string>();
            three.AddListener((a, b, c) => seen = a + b + c);
            three.Invoke("a", "b", "c");
            Assert.AreEqual("abc", seen);

            DerudEvent<string, string, string, string> four = new DerudEvent<string, string, string, string>();
            DerudAction<string, string, string, string> listener = (a, b, c, d) => seen = a + b + c + d;
            four.AddListener(listener);
            four.Invoke("a", "b", "c", "d");
            Assert.AreEqual("abcd", seen);
            four.RemoveListener(listener);
            four.Invoke("w", "x", "y", "z");
            Assert.AreEqual("abcd", seen);
        }

        [Test]
        public void ValueTypeArgumentsOfSeveralKindsArriveUnboxed()
        {
            int i = 0;
            float f = 0f;
            bool b = false;
            Vector2 v = Vector2.zero;
            DerudEvent<int, float, bool, Vector2> evt = new DerudEvent<int, float, bool, Vector2>();
            evt.AddListener((a, c, d, e) => { i = a; f = c; b = d; v = e; });
            evt.Invoke(4, 0.5f, true, new Vector2(1f, 2f));
            Assert.AreEqual(4, i);
            Assert.AreEqual(0.5f, f);
            Assert.IsTrue(b);
            Assert.AreEqual(new Vector2(1f, 2f), v);
        }

        [TestCase(0)]
        [TestCase(2)]
        public void TypedCallRefusesAnArrayOfTheWrongSize(int size)
        {
            bool called = false;
            InvokableCall<string> call = new InvokableCall<string>(s => called = true);
            ArgumentException e = Assert.Throws<ArgumentException>(() => call.Invoke(new object[size]));
            StringAssert.Contains("argument", e.Message);
            Assert.IsFalse(called);
        }

        [Test]
        public void EveryArityUsesOneArgumentCountMessage()
        {
            string one = Assert.Throws<ArgumentException>(() => new InvokableCall<int>(a => { }).Invoke(new object[0])).Message;
            string four = Assert.Throws<ArgumentException>(() => new InvokableCall<int, int, int, int>((a, b, c, d) => { }).Invoke(new object[1])).Message;
            Assert.AreEqual(one, four);
        }

        [Test]
        public void TypedCallNamesTheActualAndExpectedTypeOfAWrongArgument()
        {
            InvokableCall<string, int> call = new InvokableCall<string, int>((a, b) => { });
            ArgumentException e = Assert.Throws<ArgumentException>(() => call.Invoke(new object[] { "fine", 2.5f }));
            StringAssert.Contains(typeof(float).ToString(), e.Message);
            StringAssert.Contains(typeof(int).ToString(), e.Message);
            Assert.Less(e.Message.IndexOf(typeof(float).ToString()), e.Message.IndexOf(typeof(int).ToString()));
        }

        [Test]
        public void NullArgumentPassesTheTypeCheckOfAReferenceType()
        {
            string seen = "unset";
            InvokableCall<string> call = new InvokableCall<string>(s => seen = s);
            call.Invoke(new object[] { null });
            Assert.IsNull(seen);
        }

        [Test]
        public void NullArgumentArrayRaisesNullReference()
        {
            InvokableCall<string> call = new InvokableCall<string>(s => { });
            Assert.Throws<NullReferenceException>(() => call.Invoke(null));
        }

        [Test]
        public void ArgumentlessCallIgnoresTheArguments()
        {
            int calls = 0;
            InvokableCall call = new InvokableCall(() => calls++);
            call.Invoke(new object[] { 1, "two" });
            call.Invoke(null);
            Assert.AreEqual(2, calls);
        }

        [Test]
        public void CallMadeFromTargetAndMethodRefusesMissingOnes()
        {
            MethodInfo method = typeof(Probe).GetMethod("Run");
            ArgumentNullException noTarget = Assert.Throws<ArgumentNullException>(() => new InvokableCall(null, method));
            ArgumentNullException noMethod = Assert.Throws<ArgumentNullException>(() => new InvokableCall(new Probe(), null));
            Assert.AreNotEqual(noTarget.ParamName, noMethod.ParamName);
        }

        [Test]
        public void FindMatchesTheVeryTargetAndMethodOnly()
        {
            Probe probe = new Probe();
            MethodInfo run = typeof(Probe).GetMethod("Run");
            MethodInfo other = typeof(Probe).GetMethod("Other");
            InvokableCall call = new InvokableCall(probe, run);
            Assert.IsTrue(call.Find(probe, run));
            Assert.IsFalse(call.Find(new Probe(), run));
            Assert.IsFalse(call.Find(probe, other));
        }

        [Test]
        public void CachedCallPassesItsStoredArgumentWhateverTheEventPasses()
        {
            GameObject go = Engine.CreateGameObject("cached call target");
            try
            {
                EventJournal.Clear();
                ListenerComponent target = EventTestObjects.AddListener(go, "");
                CachedInvokableCall<int> call = new CachedInvokableCall<int>(target, typeof(ListenerComponent).GetMethod("OnInt"), 5);
                call.Invoke(new object[] { 2.5f });
                call.Invoke(new object[0]);
                Assert.AreEqual("int:5,int:5", EventJournal.Joined);
            }
            finally
            {
                Engine.DestroyImmediate(go.GetInstanceID());
            }
        }

        public class Probe
        {
            public void Run()
            {
            }

            public void Other()
            {
            }
        }
    }
}
