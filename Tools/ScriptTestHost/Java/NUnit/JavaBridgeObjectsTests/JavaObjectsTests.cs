using System;
using System.Threading;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.JavaBridge
{
    // Class lookup, member lookup with its JNI fallback, and the wrappers' global references.
    [TestFixture]
    public class JavaObjectsTests
    {
        class Wrappers : AndroidJavaObject
        {
            // Never made: the class only reaches the protected class lookup.
            private Wrappers() : base(IntPtr.Zero) {}

            public static AndroidJavaObject ClassNamed(string name)
            {
                return FindClass(name);
            }
        }

        [Test]
        public void FindClassLoadsSlashedNamesDotted()
        {
            int[] before = JavaHost.SettledCounts();
            using (AndroidJavaObject found = Wrappers.ClassNamed("bridgetest/Calls"))
                NAssert.AreEqual("bridgetest.Calls", found.Call<string>("getName"));
            CollectionAssert.AreEqual(before, JavaHost.SettledCounts());
        }

        [Test]
        public void AWrapperHoldsTwoGlobalReferencesUntilDisposedOrFinalized()
        {
            int[] before = JavaHost.SettledCounts();
            AndroidJavaObject calls = new AndroidJavaObject("bridgetest.Calls");
            NAssert.AreEqual(before[1] + 2, JavaHost.GlobalRefCount());
            NAssert.AreNotEqual(IntPtr.Zero, calls.GetRawObject());
            NAssert.AreNotEqual(IntPtr.Zero, calls.GetRawClass());
            calls.Dispose();
            calls.Dispose();
            NAssert.AreEqual(before[1], JavaHost.GlobalRefCount());
            AbandonAWrapper();
            CollectionAssert.AreEqual(before, JavaHost.SettledCounts());
        }

        // On a thread of its own, which the JVM does not know yet and whose stack is gone once it
        // ends: no stale slot keeps the wrapper from the finalizer.
        static void AbandonAWrapper()
        {
            Thread thread = new Thread(() => new AndroidJavaObject("bridgetest.Calls", "label"));
            thread.Start();
            thread.Join();
        }

        [Test]
        public void APrivateMethodIsFoundByJNIAndAMissingOneReraisesTheHelpersError()
        {
            int[] before = JavaHost.SettledCounts();
            using (AndroidJavaObject calls = new AndroidJavaObject("bridgetest.Calls"))
            {
                NAssert.AreEqual(42, calls.Call<int>("secret"));
                AndroidJavaException missing = NAssert.Throws<AndroidJavaException>(() => calls.Call<int>("absent"));
                StringAssert.StartsWith("java.lang.NoSuchMethodException: bridgetest.Calls.absent()I", missing.Message);
                // Raised again with the trace of the helper's lookup that failed.
                StringAssert.Contains("AndroidReflection.MemberLookup", missing.StackTrace);
            }
            CollectionAssert.AreEqual(before, JavaHost.SettledCounts());
        }

        // The JNI lookup's own failure is not a miss: it reaches the caller as it is.
        [Test]
        public void AFallbackLookupThatFailsRaisesItsOwnError()
        {
            int[] before = JavaHost.SettledCounts();
            // Loaded and not yet initialised: JNI's lookup is what initialises it.
            using (AndroidJavaClass loaders = new AndroidJavaClass("java.lang.ClassLoader"))
            using (AndroidJavaObject loader = loaders.CallStatic<AndroidJavaObject>("getSystemClassLoader"))
            using (AndroidJavaClass classes = new AndroidJavaClass("java.lang.Class"))
            using (AndroidJavaObject unready = classes.CallStatic<AndroidJavaObject>("forName", "bridgetest.Unready", false, loader))
            {
                AndroidJavaException failed = NAssert.Throws<AndroidJavaException>(
                    () => AndroidJNIHelper.GetMethodID(unready.GetRawObject(), "hidden", "()I", false));
                StringAssert.StartsWith("java.lang.ExceptionInInitializerError", failed.Message);
            }
            CollectionAssert.AreEqual(before, JavaHost.SettledCounts());
        }

        [Test]
        public void ShortLookupsTakeTheLoneMemberOfTheName()
        {
            int[] before = JavaHost.SettledCounts();
            using (AndroidJavaClass calls = new AndroidJavaClass("bridgetest/Calls"))
            {
                NAssert.AreNotEqual(IntPtr.Zero, AndroidJNIHelper.GetMethodID(calls.GetRawClass(), "echo"));
                NAssert.AreNotEqual(IntPtr.Zero, AndroidJNIHelper.GetFieldID(calls.GetRawClass(), "number"));
                NAssert.AreNotEqual(IntPtr.Zero, AndroidJNIHelper.GetMethodID(calls.GetRawClass(), "twice", "", true));
                NAssert.AreEqual(14, calls.CallStatic<int>("twice", 7));
                NAssert.AreEqual("calls", calls.GetStatic<string>("label"));
            }
            CollectionAssert.AreEqual(before, JavaHost.SettledCounts());
        }

        [Test]
        public void AWrappedStringReachesAnObjectParameter()
        {
            int[] before = JavaHost.SettledCounts();
            using (AndroidJavaObject calls = new AndroidJavaObject("bridgetest.Calls"))
            using (AndroidJavaObject text = new AndroidJavaObject("java.lang.String", "hi"))
                NAssert.AreEqual("java.lang.String:hi", calls.Call<string>("takeObject", text));
            CollectionAssert.AreEqual(before, JavaHost.SettledCounts());
        }
    }
}
