#define DERUD_ASSERTIONS

using System;
using System.Diagnostics;

namespace VuzerAroved.Assertions
{
    // The checks of Assert as extension operations on the checked value. Where the message
    // overloads pass the two values the other way round, the failure text names them in that
    // order; kept so that existing texts do not change.
    [Obsolete("Must extensions are deprecated. Use VuzerAroved.Assertions.Assert instead")]
    public static class MustExtensions
    {
        const string kDeprecated = "Must extensions are deprecated. Use VuzerAroved.Assertions.Assert instead";

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustBeTrue(this bool value)
        {
            Assert.IsTrue(value);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustBeTrue(this bool value, string message)
        {
            Assert.IsTrue(value, message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustBeFalse(this bool value)
        {
            Assert.IsFalse(value);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustBeFalse(this bool value, string message)
        {
            Assert.IsFalse(value, message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustBeApproximatelyEqual(this float actual, float expected)
        {
            Assert.AreApproximatelyEqual(actual, expected);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustBeApproximatelyEqual(this float actual, float expected, string message)
        {
            Assert.AreApproximatelyEqual(actual, expected, message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustBeApproximatelyEqual(this float actual, float expected, float tolerance)
        {
            Assert.AreApproximatelyEqual(actual, expected, tolerance);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustBeApproximatelyEqual(this float actual, float expected, float tolerance, string message)
        {
            Assert.AreApproximatelyEqual(expected, actual, tolerance, message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustNotBeApproximatelyEqual(this float actual, float expected)
        {
            Assert.AreNotApproximatelyEqual(expected, actual);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustNotBeApproximatelyEqual(this float actual, float expected, string message)
        {
            Assert.AreNotApproximatelyEqual(expected, actual, message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustNotBeApproximatelyEqual(this float actual, float expected, float tolerance)
        {
            Assert.AreNotApproximatelyEqual(expected, actual, tolerance);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustNotBeApproximatelyEqual(this float actual, float expected, float tolerance, string message)
        {
            Assert.AreNotApproximatelyEqual(expected, actual, tolerance, message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustBeEqual<T>(this T actual, T expected)
        {
            Assert.AreEqual(actual, expected);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustBeEqual<T>(this T actual, T expected, string message)
        {
            Assert.AreEqual(expected, actual, message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustNotBeEqual<T>(this T actual, T expected)
        {
            Assert.AreNotEqual(actual, expected);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustNotBeEqual<T>(this T actual, T expected, string message)
        {
            Assert.AreNotEqual(expected, actual, message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustBeNull<T>(this T expected) where T : class
        {
            Assert.IsNull(expected);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustBeNull<T>(this T expected, string message) where T : class
        {
            Assert.IsNull(expected, message);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustNotBeNull<T>(this T expected) where T : class
        {
            Assert.IsNotNull(expected);
        }

        [Conditional("DERUD_ASSERTIONS")]
        [Obsolete(kDeprecated)]
        public static void MustNotBeNull<T>(this T expected, string message) where T : class
        {
            Assert.IsNotNull(expected, message);
        }
    }
}
