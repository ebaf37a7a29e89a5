using System;
using System.Collections.Generic;
using System.Linq;
using DerudTesting;
using NUnit.Framework;
using VuzerAroved;

namespace WidgetsInputTests
{
    // Methods event delegates call by name; every call is written to `calls`.
    public class Recorder : RezuZarozuzer
    {
        public static List<string> calls = new List<string>();
        public List<EventDelegate> list;
        public string text = "seven";
        public int number = 7;

        public void Hit() { calls.Add(name + ".Hit"); }
        void Hidden() { calls.Add(name + ".Hidden"); }
        public void RemoveMe() { calls.Add(name + ".RemoveMe"); EventDelegate.Remove(list, this.RemoveMe); }
        public int Returns() { calls.Add(name + ".Returns"); return 1; }
        public int ReturnsWithArgument(int value) { calls.Add(name + ".ReturnsWithArgument"); return value; }
        public void TakesInt(int value) { calls.Add(name + ".TakesInt " + value); }
        public void Throws() { throw new InvalidOperationException("thrown on purpose"); }
    }

    public class DerivedRecorder : Recorder
    {
    }

    public abstract class InputFixture
    {
        readonly List<GameObject> made = new List<GameObject>();

        [SetUp]
        public void ClearCalls()
        {
            Recorder.calls.Clear();
        }

        [TearDown]
        public void DestroyMade()
        {
            foreach (GameObject go in made)
                if (go != null)
                    Engine.DestroyImmediate(go.GetInstanceID());
            made.Clear();
        }

        protected T Make<T>(string name) where T : Component
        {
            GameObject go = Engine.CreateGameObject(name);
            made.Add(go);
            return (T)Engine.AddScriptComponent(go, typeof(T));
        }

        protected static string[] Errors(Action body)
        {
            const string prefix = "TolvarEngine.Debug - ";
            return Engine.LoggedDuring(body)
                .Where(line => line.Contains(" ERROR ") || line.Contains(" WARN "))
                .Select(line => line.Substring(line.IndexOf(prefix, StringComparison.Ordinal) + prefix.Length).TrimEnd('\n'))
                .ToArray();
        }
    }

    [TestFixture]
    public class EventDelegateTests : InputFixture
    {
        [Test]
        public void ADelegateThatRemovesItselfDoesNotMakeTheNextOneBeSkipped()
        {
            Recorder a = Make<Recorder>("a"), b = Make<Recorder>("b"), c = Make<Recorder>("c");
            List<EventDelegate> list = new List<EventDelegate>();
            b.list = list;
            EventDelegate.Add(list, a.Hit);
            EventDelegate.Add(list, b.RemoveMe);
            EventDelegate.Add(list, c.Hit);
            EventDelegate.Execute(list);
            Assert.AreEqual(new[] { "a.Hit", "b.RemoveMe", "c.Hit" }, Recorder.calls);
            Assert.AreEqual(2, list.Count);
        }

        [Test]
        public void OneShotsRunOnceAndLeaveTheList()
        {
            Recorder a = Make<Recorder>("a"), b = Make<Recorder>("b");
            List<EventDelegate> list = new List<EventDelegate>();
            EventDelegate.Add(list, a.Hit, true);
            EventDelegate.Add(list, b.Hit, true);
            EventDelegate.Execute(list);
            Assert.IsEmpty(list);
            EventDelegate.Execute(list);
            Assert.AreEqual(new[] { "a.Hit", "b.Hit" }, Recorder.calls);
        }

        [Test]
        public void ADelegateAddedAtTheEndDuringARunRunsInTheSamePass()
        {
            Recorder a = Make<Recorder>("a"), b = Make<Recorder>("b");
            List<EventDelegate> list = new List<EventDelegate>();
            EventDelegate.Add(list, () => EventDelegate.Add(list, b.Hit));
            EventDelegate.Add(list, a.Hit);
            EventDelegate.Execute(list);
            Assert.AreEqual(new[] { "a.Hit", "b.Hit" }, Recorder.calls);
        }

        [Test]
        public void DuplicatesAreNotAdded()
        {
            Recorder a = Make<Recorder>("a");
            List<EventDelegate> list = new List<EventDelegate>();
            EventDelegate first = EventDelegate.Add(list, a.Hit);
            EventDelegate second = EventDelegate.Add(list, a.Hit, true);
            Assert.AreSame(first, second);
            Assert.IsFalse(first.oneShot, "the element found is returned unchanged");
            EventDelegate.Add(list, new EventDelegate(a, "Hit"));
            Assert.AreEqual(1, list.Count);
            EventDelegate.Callback lambda = () => { };
            EventDelegate.Add(list, lambda);
            EventDelegate.Add(list, lambda);
            Assert.AreEqual(2, list.Count);
            Assert.IsTrue(EventDelegate.Remove(list, lambda));
            Assert.IsTrue(EventDelegate.Remove(list, a.Hit));
            Assert.IsFalse(EventDelegate.Remove(list, a.Hit));
        }

        [Test]
        public void MissingListsAreQuietExceptForAdd()
        {
            Assert.IsNull(EventDelegate.Set(null, () => { }));
            Assert.IsFalse(EventDelegate.Remove(null, () => { }));
            Assert.IsFalse(EventDelegate.IsValid((List<EventDelegate>)null));
            EventDelegate.Execute(null);
            string[] warned = Errors(() => Assert.IsNull(EventDelegate.Add(null, () => { })));
            Assert.AreEqual(new[] { WidgetInputTexts.MissingListWarning }, warned);
        }

        [Test]
        public void ALambdaIsARawDelegate()
        {
            EventDelegate del = new EventDelegate(() => Recorder.calls.Add("lambda"));
            Assert.AreEqual(WidgetInputTexts.RawDelegateName, del.ToString());
            Assert.IsTrue(del.isValid);
            Assert.IsTrue(del.isEnabled);
            Assert.IsNull(del.target);
            Assert.IsTrue(del.Execute());
            Assert.AreEqual(new[] { "lambda" }, Recorder.calls);
        }

        [Test]
        public void ADisabledTargetIsValidButNotEnabledAndStillCalled()
        {
            Recorder a = Make<Recorder>("a");
            a.enabled = false;
            EventDelegate del = new EventDelegate(a, "Hit");
            Assert.IsTrue(del.isValid);
            Assert.IsFalse(del.isEnabled);
            Assert.IsTrue(del.Execute());
            Assert.AreEqual(new[] { "a.Hit" }, Recorder.calls);
            Assert.AreEqual("Recorder" + WidgetInputTexts.MethodSeparator + "Hit", del.ToString());
        }

        [Test]
        public void MethodsAreFoundOnBaseTypesPublicOrNot()
        {
            DerivedRecorder d = Make<DerivedRecorder>("d");
            Assert.IsTrue(new EventDelegate(d, "Hidden").Execute());
            Assert.AreEqual(new[] { "d.Hidden" }, Recorder.calls);
        }

        [Test]
        public void EqualsNoneOnlyWhenInvalid()
        {
            Recorder a = Make<Recorder>("a");
            Assert.IsTrue(new EventDelegate().Equals(null));
            Assert.IsFalse(new EventDelegate(a, "Hit").Equals(null));
            Assert.AreEqual(new EventDelegate().GetHashCode(), new EventDelegate(a, "Hit").GetHashCode());
        }

        [Test]
        public void AMissingMethodIsReportedAndRunsNothing()
        {
            Recorder a = Make<Recorder>("a");
            EventDelegate del = new EventDelegate(a, "NoSuchMethod");
            bool ran = true;
            string[] errors = Errors(() => ran = del.Execute());
            Assert.IsFalse(ran);
            Assert.AreEqual(new[] { string.Format(WidgetInputTexts.MethodNotFoundError, "NoSuchMethod", typeof(Recorder)) }, errors);
            Assert.IsTrue(del.isValid);
        }

        [Test]
        public void AValueReturningMethodIsReportedYetStillCalled()
        {
            Recorder a = Make<Recorder>("a");
            EventDelegate del = new EventDelegate(a, "Returns");
            bool ran = false;
            string[] errors = Errors(() => ran = del.Execute());
            Assert.IsTrue(ran);
            Assert.AreEqual(new[] { string.Format(WidgetInputTexts.MethodReturnsValueError, typeof(Recorder), "Returns") }, errors);
            Assert.AreEqual(new[] { "a.Returns" }, Recorder.calls);

            EventDelegate wanting = new EventDelegate(a, "ReturnsWithArgument");
            string[] refused = Errors(() => ran = wanting.Execute());
            Assert.IsTrue(ran);
            Assert.AreEqual(2, refused.Length, "the resolution error, then the refused call instead of an exception");
            StringAssert.StartsWith(WidgetInputTexts.ArgumentErrorLeadIn + typeof(Recorder) + ".ReturnsWithArgument", refused[1]);
            Assert.AreEqual(new[] { "a.Returns" }, Recorder.calls);
        }

        [Test]
        public void ParametersReadFieldsAndWrongTypesAreRefusedWhileTheListGoesOn()
        {
            Recorder a = Make<Recorder>("a"), source = Make<Recorder>("source"), c = Make<Recorder>("c");
            EventDelegate good = new EventDelegate(a, "TakesInt");
            good.parameters[0].obj = source;
            good.parameters[0].field = "number";
            EventDelegate bad = new EventDelegate(a, "TakesInt");
            bad.parameters[0].obj = source;
            bad.parameters[0].field = "text";
            Assert.AreEqual(typeof(int), bad.parameters[0].expectedType);
            List<EventDelegate> list = new List<EventDelegate> { good, bad, new EventDelegate(c, "Hit") };
            string[] errors = Errors(() => EventDelegate.Execute(list));
            Assert.AreEqual(new[] { "a.TakesInt 7", "c.Hit" }, Recorder.calls);
            Assert.AreEqual(1, errors.Length);
            string error = errors[0];
            StringAssert.StartsWith(WidgetInputTexts.ArgumentErrorLeadIn + typeof(Recorder) + ".TakesInt: ", error);
            StringAssert.Contains(WidgetInputTexts.ExpectedLabel.TrimStart('\n') + "Int32 value", error);
            StringAssert.Contains(WidgetInputTexts.ReceivedLabel.TrimStart('\n') + typeof(Recorder), error);
        }

        [Test]
        public void AParameterWithoutTheMemberIsItsObject()
        {
            Recorder source = Make<Recorder>("source");
            Assert.AreSame(source, new EventDelegate.Parameter(source, "noSuchField").value);
            Assert.AreSame(source, new EventDelegate.Parameter(source, "").value);
            Assert.AreEqual("seven", new EventDelegate.Parameter(source, "text").value);
            Assert.AreEqual(typeof(void), new EventDelegate.Parameter().type);
        }
    }
}
