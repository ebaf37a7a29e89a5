using System;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.JavaBridge
{
    // Argument packing, boxing and the typed calls and field accesses on a real JVM. Each test
    // ends with the reference counts it started with.
    [TestFixture]
    public class JavaCallsTests
    {
        int[] before;
        AndroidJavaObject calls;

        [SetUp]
        public void MakeFixture()
        {
            before = JavaHost.SettledCounts();
            calls = new AndroidJavaObject("bridgetest.Calls");
        }

        [TearDown]
        public void NothingIsLeftHeld()
        {
            calls.Dispose();
            CollectionAssert.AreEqual(before, JavaHost.SettledCounts());
        }

        [Test]
        public void PackedArgumentsArriveUnchanged()
        {
            NAssert.AreEqual("1 true 2.5 null", calls.Call<string>("describe", 1, true, 2.5f, null));
            NAssert.AreEqual(5, calls.Call<int>("add", 2, 3));
        }

        [Test]
        public void APackingStoppedByABadArgumentReleasesItsEarlierCells()
        {
            int local = JavaHost.LocalRefCount();
            NAssert.Throws<Exception>(() => AndroidJNIHelper.CreateJNIArgArray(new object[] { "a", new int[3], DateTime.Now }));
            NAssert.AreEqual(local, JavaHost.LocalRefCount());
            NAssert.Throws<Exception>(() => AndroidJNIHelper.ConvertToJNIArray(new DateTime[1]));
            NAssert.AreEqual(local, JavaHost.LocalRefCount());
        }

        [Test]
        public void BoxAndUnboxCrossBothWays()
        {
            using (AndroidJavaObject boxed = _AndroidJNIHelper.Box(5))
            {
                using (AndroidJavaObject javaClass = boxed.Call<AndroidJavaObject>("getClass"))
                    NAssert.AreEqual("java.lang.Integer", javaClass.Call<string>("getName"));
                NAssert.AreEqual(5, _AndroidJNIHelper.Unbox(boxed));
            }
            using (AndroidJavaObject text = _AndroidJNIHelper.Box("text"))
                NAssert.AreEqual("text", _AndroidJNIHelper.Unbox(text));
            using (AndroidJavaObject javaClass = calls.Call<AndroidJavaObject>("getClass"))
            {
                AndroidJavaClass unboxed = (AndroidJavaClass)_AndroidJNIHelper.Unbox(javaClass);
                NAssert.AreEqual("calls", unboxed.GetStatic<string>("label"));
                unboxed.Dispose();
            }
            using (AndroidJavaObject array = _AndroidJNIHelper.Box(new int[] { 3, 4 }))
                CollectionAssert.AreEqual(new int[] { 3, 4 }, (int[])_AndroidJNIHelper.Unbox(array));
            using (AndroidJavaObject list = calls.Call<AndroidJavaObject>("list"))
                NAssert.AreSame(list, _AndroidJNIHelper.Unbox(list));
        }

        [Test]
        public void StringsCrossAsUTF16()
        {
            const string text = "a\0\U0001F600";
            NAssert.AreEqual(text, calls.Call<string>("echo", text));
            IntPtr javaText = AndroidJNISafe.NewStringUTF(text);
            NAssert.AreEqual(9, VuzerAroved.AndroidJNI.GetStringUTFLength(javaText));
            NAssert.AreEqual(text, AndroidJNISafe.GetStringUTFChars(javaText));
            AndroidJNISafe.DeleteLocalRef(javaText);
        }

        [Test]
        public void ArrayFieldsAreWrittenAndReadBack()
        {
            calls.Set<int[]>("ints", new int[] { 1, 2, 3 });
            CollectionAssert.AreEqual(new int[] { 1, 2, 3 }, calls.Get<int[]>("ints"));
            calls.SetStatic<int[]>("staticInts", new int[] { 9 });
            CollectionAssert.AreEqual(new int[] { 9 }, calls.GetStatic<int[]>("staticInts"));
            calls.Set<int>("number", 11);
            NAssert.AreEqual(11, calls.Get<int>("number"));
        }

        [Test]
        public void NullsComeBackAsNullsOrRaiseWhereAWrapperIsAsked()
        {
            NAssert.IsNull(calls.Get<string>("nullText"));
            NAssert.Throws<Exception>(() => calls.Get<AndroidJavaObject>("nullObject"));
            CollectionAssert.AreEqual(new string[] { "a", null, "c" }, calls.Call<string[]>("texts"));
            Exception atIndex = NAssert.Throws<Exception>(() => calls.Call<AndroidJavaObject[]>("objects"));
            StringAssert.Contains("AndroidJavaObject", atIndex.Message);
            NAssert.Throws<NullReferenceException>(() => calls.Set<AndroidJavaObject>("nullObject", null));
        }

        [Test]
        public void UnsupportedResultTypesTouchNothing()
        {
            NAssert.AreEqual(0u, calls.Call<uint>("add", 1, 2));
            NAssert.AreEqual(0u, calls.Get<uint>("number"));
            calls.Set<uint>("number", 3u);
            NAssert.AreEqual(7, calls.Get<int>("number"));
            Exception runnable = NAssert.Throws<Exception>(() => calls.Call<AndroidJavaRunnable>("runnable"));
            StringAssert.StartsWith("Java call: unsupported result type", runnable.Message);
            Exception field = NAssert.Throws<Exception>(() => calls.Get<AndroidJavaRunnable>("task"));
            StringAssert.StartsWith("Java field:", field.Message);
        }
    }
}
