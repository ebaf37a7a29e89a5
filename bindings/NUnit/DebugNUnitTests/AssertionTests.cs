#define DERUD_ASSERTIONS

using System;
using System.Collections.Generic;
using System.Reflection;
using NUnit.Framework;
using DerudTesting;
using VuzerAroved.Assertions;
using NAssert = NUnit.Framework.Assert;
using VAssert = VuzerAroved.Assertions.Assert;
using AssertionException = VuzerAroved.Assertions.AssertionException;

#pragma warning disable 618 // MustExtensions are obsolete: tested as they are

namespace DerudTests.DebugLog
{
    // The script assertion library: failure texts, logging by default, raising on request.
    [TestFixture]
    public class AssertionTests
    {
        const string kBooleanTrueFailure = "Assertion failure. Value was False\nExpected: True";

        [TearDown]
        public void LogAgain()
        {
            VAssert.raiseExceptions = false;
        }

        // Runs the check with logging; the logged assertion text, or null when nothing was logged.
        static string LoggedFailure(Action check)
        {
            using (CapturedLog log = new CapturedLog())
            {
                check();
                List<CapturedEntry> entries = log.Entries;
                NAssert.LessOrEqual(entries.Count, 1);
                if (entries.Count == 0)
                    return null;
                NAssert.AreEqual((int)VuzerAroved.LogType.Assert, entries[0].logType);
                NAssert.AreEqual(0x204000, entries[0].mode);
                return entries[0].message;
            }
        }

        [Test]
        public void RaiseExceptionsStartsFalse()
        {
            NAssert.IsFalse(VAssert.raiseExceptions);
        }

        [Test]
        public void FailedCheckLogsTheFailureTextAndGoesOn()
        {
            NAssert.AreEqual(kBooleanTrueFailure, LoggedFailure(() => VAssert.IsTrue(false)));
            NAssert.AreEqual("Assertion failure. Value was True\nExpected: False", LoggedFailure(() => VAssert.IsFalse(true)));
        }

        [Test]
        public void LoggedTextPutsTheUserMessageFirst()
        {
            NAssert.AreEqual("my words\n" + kBooleanTrueFailure, LoggedFailure(() => VAssert.IsTrue(false, "my words")));
        }

        [Test]
        public void RaisedExceptionPutsTheFailureTextFirst()
        {
            VAssert.raiseExceptions = true;
            AssertionException e = NAssert.Throws<AssertionException>(() => VAssert.IsTrue(false, "my words"));
            NAssert.AreEqual(kBooleanTrueFailure + "\nmy words", e.Message);
        }

        [Test]
        public void ExceptionWithoutUserMessageIsTheFailureTextAlone()
        {
            NAssert.AreEqual("failure", new AssertionException("failure", null).Message);
            NAssert.AreEqual("failure\nuser", new AssertionException("failure", "user").Message);
        }

        [Test]
        public void FailWithoutTextLogsTheDefault()
        {
            NAssert.AreEqual("Assertion has failed", LoggedFailure(() => VAssert.Fail(null, null)));
            NAssert.AreEqual("why\nAssertion has failed", LoggedFailure(() => VAssert.Fail(null, "why")));
        }

        [Test]
        public void PassingChecksLogNothing()
        {
            NAssert.IsNull(LoggedFailure(() =>
            {
                VAssert.IsTrue(true);
                VAssert.IsFalse(false);
                VAssert.AreEqual(1, 1);
                VAssert.AreNotEqual("a", "b");
                VAssert.IsNull<object>(null);
                VAssert.IsNotNull(new object());
            }));
        }

        [Test]
        public void EqualityTextsNameTheSecondValueFirst()
        {
            NAssert.AreEqual("Assertion failure. Values are not equal.\nExpected: 2 == 1", LoggedFailure(() => VAssert.AreEqual(1, 2)));
            NAssert.AreEqual("Assertion failure. Values are equal.\nExpected: 3 != 3", LoggedFailure(() => VAssert.AreNotEqual(3, 3)));
        }

        [Test]
        public void NullTextsDoNotShowTheValue()
        {
            NAssert.AreEqual("Assertion failure. Value was not Null\nExpected: Value was Null", LoggedFailure(() => VAssert.IsNull("x")));
            NAssert.AreEqual("Assertion failure. Value was Null\nExpected: Value was not Null", LoggedFailure(() => VAssert.IsNotNull<string>(null)));
        }

        [TestCase(1f, 1.000005f, true)]
        [TestCase(1f, 1.00002f, false)]
        [TestCase(0f, 1e-5f, true)] // 1e-5 as a float is exactly the default tolerance
        [TestCase(0f, 1.1e-5f, false)]
        [TestCase(float.NaN, float.NaN, false)]
        public void ApproximateEqualityWithTheDefaultTolerance(float expected, float actual, bool passes)
        {
            string failure = LoggedFailure(() => VAssert.AreApproximatelyEqual(expected, actual));
            NAssert.AreEqual(passes, failure == null, failure);
            string negated = LoggedFailure(() => VAssert.AreNotApproximatelyEqual(expected, actual));
            NAssert.AreEqual(passes, negated != null, negated);
        }

        [Test]
        public void ApproximateEqualityWithAnExplicitTolerance()
        {
            NAssert.IsNull(LoggedFailure(() => VAssert.AreApproximatelyEqual(10f, 10.4f, 0.5f)));
            NAssert.AreEqual("Assertion failure. Values are not equal.\nExpected: 10.6 == 10",
                LoggedFailure(() => VAssert.AreApproximatelyEqual(10f, 10.6f, 0.5f)));
            NAssert.IsNotNull(LoggedFailure(() => VAssert.AreNotApproximatelyEqual(3f, 3f)));
            NAssert.IsNull(LoggedFailure(() => VAssert.AreNotApproximatelyEqual(3f, 4f)));
        }

        [TestCase(100f, 100.5f, true)]
        [TestCase(1f, 1.5f, false)]
        [TestCase(0f, 0f, true)] // through the x == y test, no division by zero
        [TestCase(-100f, -100.9f, true)]
        [TestCase(float.NaN, 1f, false)]
        public void RelativeComparerOfOnePercent(float x, float y, bool equal)
        {
            NAssert.AreEqual(equal, new FloatComparer(0.01f, true).Equals(x, y));
        }

        [Test]
        public void DefaultToleranceIsTheFloatNearestTenToTheMinusFive()
        {
            NAssert.AreEqual(0x3727C5AC, BitConverter.ToInt32(BitConverter.GetBytes(FloatComparer.kEpsilon), 0));
            NAssert.IsTrue(new FloatComparer().Equals(1f, 1f + FloatComparer.kEpsilon / 2));
            NAssert.IsFalse(new FloatComparer(true).Equals(1f, 1.5f));
        }

        [Test]
        public void IsNullTestsTheReferenceNotTheEngineObject()
        {
            VuzerAroved.GameObject go = Engine.CreateGameObject("destroyed");
            Engine.DestroyImmediate(go.GetInstanceID());
            NAssert.IsTrue(go == null, "engine equality sees it gone");
            NAssert.IsNotNull(LoggedFailure(() => VAssert.IsNull(go)));
        }

        [Test]
        public void NullComparerRaisesNullReference()
        {
            NAssert.Throws<NullReferenceException>(() => VAssert.AreEqual(1, 2, "m", null));
        }

        [Test]
        public void HiddenObjectOperationsRaiseWhenCalledAnyway()
        {
            foreach (string name in new[] { "Equals", "ReferenceEquals" })
            {
                MethodInfo method = typeof(VAssert).GetMethod(name, BindingFlags.Public | BindingFlags.Static, null,
                    new[] { typeof(object), typeof(object) }, null);
                TargetInvocationException e = NAssert.Throws<TargetInvocationException>(() => method.Invoke(null, new object[] { 1, 1 }));
                NAssert.IsInstanceOf<InvalidOperationException>(e.InnerException, name);
            }
        }

        [Test]
        public void MustExtensionsNameTheValuesInTheirOwnOrder()
        {
            NAssert.AreEqual("Assertion failure. Values are not equal.\nExpected: 2 == 1", LoggedFailure(() => 1.MustBeEqual(2)));
            NAssert.AreEqual("m\nAssertion failure. Values are not equal.\nExpected: 1 == 2", LoggedFailure(() => 1.MustBeEqual(2, "m")));
            NAssert.AreEqual("Assertion failure. Values are not equal.\nExpected: 2 == 1", LoggedFailure(() => 1f.MustBeApproximatelyEqual(2f, 0.5f)));
            NAssert.AreEqual("Assertion failure. Values are not equal.\nExpected: 1 == 2", LoggedFailure(() => 1f.MustBeApproximatelyEqual(2f, 0.5f, null)));
            NAssert.AreEqual(kBooleanTrueFailure, LoggedFailure(() => false.MustBeTrue()));
            NAssert.IsNotNull(LoggedFailure(() => "x".MustBeNull()));
            NAssert.IsNull(LoggedFailure(() => 3f.MustNotBeApproximatelyEqual(4f)));
        }
    }
}
