using System;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.JavaBridge
{
    // The checked calls on a real JVM: a Java exception becomes an AndroidJavaException and is
    // cleared; zero handles never reach the JVM.
    [TestFixture]
    public class JavaChecksTests
    {
        [Test]
        public void EveryBridgeCallHasAJavaBody()
        {
            NAssert.AreEqual("", JavaHost.UnmatchedBridgeCalls());
            NAssert.GreaterOrEqual(VuzerAroved.AndroidJNI.GetVersion(), 0x00010008);
        }

        [Test]
        public void AJavaExceptionArrivesAsAndroidJavaExceptionAndIsCleared()
        {
            int[] before = JavaHost.SettledCounts();
            using (AndroidJavaObject calls = new AndroidJavaObject("bridgetest.Calls"))
            {
                AndroidJavaException raised = NAssert.Throws<AndroidJavaException>(() => calls.Call("fail"));
                NAssert.AreEqual("java.lang.IllegalStateException: boom", raised.Message);
                StringAssert.StartsWith("java.lang.IllegalStateException: boom", raised.StackTrace);
                StringAssert.Contains("at bridgetest.Calls.fail(", raised.StackTrace);
                NAssert.AreEqual(IntPtr.Zero, VuzerAroved.AndroidJNI.ExceptionOccurred());
                NAssert.AreEqual(5, calls.Call<int>("add", 2, 3));
            }
            CollectionAssert.AreEqual(before, JavaHost.SettledCounts());
        }

        [Test]
        public void ZeroHandlesBecomeNullPointerExceptions()
        {
            int[] before = JavaHost.SettledCounts();
            AndroidJavaException raised = NAssert.Throws<AndroidJavaException>(
                () => AndroidJNISafe.CallIntMethod(IntPtr.Zero, new IntPtr(1), new jvalue[0]));
            StringAssert.StartsWith("java.lang.NullPointerException", raised.Message);
            NAssert.Throws<AndroidJavaException>(() => AndroidJNISafe.GetMethodID(IntPtr.Zero, "m", "()V"));
            NAssert.Throws<AndroidJavaException>(() => AndroidJNISafe.GetArrayLength(IntPtr.Zero));
            IntPtr objectClass = AndroidJNISafe.FindClass("java/lang/Object");
            NAssert.Throws<AndroidJavaException>(() => AndroidJNISafe.CallStaticVoidMethod(objectClass, IntPtr.Zero, new jvalue[0]));
            AndroidJNISafe.DeleteLocalRef(objectClass);
            NAssert.AreEqual(IntPtr.Zero, VuzerAroved.AndroidJNI.ExceptionOccurred());
            CollectionAssert.AreEqual(before, JavaHost.SettledCounts());
        }

        [Test]
        public void DeletingAZeroReferenceMakesNoCall()
        {
            int calls = JavaHost.DeleteLocalRefCalls();
            AndroidJNISafe.DeleteLocalRef(IntPtr.Zero);
            AndroidJNISafe.DeleteGlobalRef(IntPtr.Zero);
            NAssert.AreEqual(calls, JavaHost.DeleteLocalRefCalls());
            IntPtr text = AndroidJNISafe.NewStringUTF("x");
            AndroidJNISafe.DeleteLocalRef(text);
            NAssert.AreEqual(calls + 1, JavaHost.DeleteLocalRefCalls());
        }

        [Test]
        public void WrappedObjectsAndProxiesAreSignedByTheirJavaClass()
        {
            int[] before = JavaHost.SettledCounts();
            using (AndroidJavaObject list = new AndroidJavaObject("java.util.ArrayList"))
                NAssert.AreEqual("Ljava.util.ArrayList;", AndroidJNIHelper.GetSignature(list));
            AndroidJavaProxy proxy = new AndroidJavaProxy("bridgetest.Listener");
            NAssert.AreEqual("Lbridgetest.Listener;", AndroidJNIHelper.GetSignature(proxy));
            proxy.interfaceClass.Dispose();
            CollectionAssert.AreEqual(before, JavaHost.SettledCounts());
        }
    }
}
