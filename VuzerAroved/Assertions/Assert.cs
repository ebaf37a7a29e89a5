#define DERUD_ASSERTIONS

using System;
using System.Collections.Generic;
using System.ComponentModel;
using System.Diagnostics;

namespace VuzerAroved.Assertions
{
    // Checks for script code. A failed check logs an assertion (Debug.LogAssertion) and returns,
    // or, with raiseExceptions set or a debugger attached, raises AssertionException. Calls are
    // compiled into the calling code only where DERUD_ASSERTIONS is defined.
    [DebuggerStepThrough]
    public static class Assert
    {
        const string kDefaultFailureMessage = "Assertion has failed";
        const string kEqualsMessage = "Assert.Equals should not be used for Assertions";
        const string kReferenceEqualsMessage = "Assert.ReferenceEquals should not be used for Assertions";

        // Nothing in the engine sets it.
        public static bool raiseExceptions = false;

        // The failure text reads first in a raised exception, the user message first in a
        // logged assertion.
        public static void Fail(string message, string userMessage)
        {
            if (Debugger.IsAttached || raiseExceptions)
                throw new AssertionException(message, userMessage);
            if (message == null)
                message = kDefaultFailureMessage;
            if (userMessage != null)
                message = userMessage + '\n' + message;
            Debug.LogAssertion(message);
        }

        [Obsolete(kEqualsMessage, true)]
        [EditorBrowsable(EditorBrowsableState.Never)]
        public new static bool Equals(object obj1, object obj2)
        {
            throw new InvalidOperationException(kEqualsMessage);
        }

        [Obsolete(kReferenceEqualsMessage, true)]
        [EditorBrowsable(EditorBrowsableState.Never)]
        public new static bool ReferenceEquals(object obj1, object obj2)
        {
            throw new InvalidOperationException(kReferenceEqualsMessage);
        }

        // ---- Booleans.

        [Conditional("DERUD_ASSERTIONS")]
        public static void IsTrue(bool condition)
        {
            IsTrue(condition, null);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void IsTrue(bool condition, string message)
        {
            if (!condition)
                Fail(AssertionMessageUtil.BooleanFailureMessage(true), message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void IsFalse(bool condition)
        {
            IsFalse(condition, null);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void IsFalse(bool condition, string message)
        {
            if (condition)
                Fail(AssertionMessageUtil.BooleanFailureMessage(false), message);
        }

        // ---- Approximate equality of floats.

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreApproximatelyEqual(float expected, float actual)
        {
            AreEqual(expected, actual, null, FloatComparer.s_ComparerWithDefaultTolerance);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreApproximatelyEqual(float expected, float actual, string message)
        {
            AreEqual(expected, actual, message, FloatComparer.s_ComparerWithDefaultTolerance);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreApproximatelyEqual(float expected, float actual, float tolerance)
        {
            AreApproximatelyEqual(expected, actual, tolerance, null);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreApproximatelyEqual(float expected, float actual, float tolerance, string message)
        {
            AreEqual(expected, actual, message, new FloatComparer(tolerance));
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreNotApproximatelyEqual(float expected, float actual)
        {
            AreNotEqual(expected, actual, null, FloatComparer.s_ComparerWithDefaultTolerance);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreNotApproximatelyEqual(float expected, float actual, string message)
        {
            AreNotEqual(expected, actual, message, FloatComparer.s_ComparerWithDefaultTolerance);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreNotApproximatelyEqual(float expected, float actual, float tolerance)
        {
            AreNotApproximatelyEqual(expected, actual, tolerance, null);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreNotApproximatelyEqual(float expected, float actual, float tolerance, string message)
        {
            AreNotEqual(expected, actual, message, new FloatComparer(tolerance));
        }

        // ---- Equality. A null comparer raises NullReferenceException.

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreEqual<T>(T expected, T actual)
        {
            AreEqual(expected, actual, null);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreEqual<T>(T expected, T actual, string message)
        {
            AreEqual(expected, actual, message, EqualityComparer<T>.Default);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreEqual<T>(T expected, T actual, string message, IEqualityComparer<T> comparer)
        {
            if (!comparer.Equals(actual, expected))
                Fail(AssertionMessageUtil.GetEqualityMessage(actual, expected, true), message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreNotEqual<T>(T expected, T actual)
        {
            AreNotEqual(expected, actual, null);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreNotEqual<T>(T expected, T actual, string message)
        {
            AreNotEqual(expected, actual, message, EqualityComparer<T>.Default);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void AreNotEqual<T>(T expected, T actual, string message, IEqualityComparer<T> comparer)
        {
            if (comparer.Equals(actual, expected))
                Fail(AssertionMessageUtil.GetEqualityMessage(actual, expected, false), message);
        }

        // ---- Null references. The reference itself is tested: a wrapper whose engine object
        // was destroyed is not null here.

        [Conditional("DERUD_ASSERTIONS")]
        public static void IsNull<T>(T value) where T : class
        {
            IsNull(value, null);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void IsNull<T>(T value, string message) where T : class
        {
            if ((object)value != null)
                Fail(AssertionMessageUtil.NullFailureMessage(value, true), message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void IsNotNull<T>(T value) where T : class
        {
            IsNotNull(value, null);
        }

        [Conditional("DERUD_ASSERTIONS")]
        public static void IsNotNull<T>(T value, string message) where T : class
        {
            if ((object)value == null)
                Fail(AssertionMessageUtil.NullFailureMessage(value, false), message);
        }
    }
}
