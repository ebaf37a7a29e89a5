using System;
using System.Reflection;
using System.Reflection.Emit;
using System.Runtime.CompilerServices;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.AndroidJNI
{
    // The bridge's script layers over the inert player: signatures need no Java; everything that
    // needs a Java class ends in the null-handle error.
    [TestFixture]
    public class InertBridgeTests
    {
        static object[] SignatureRows()
        {
            return new object[]
            {
                new object[] { 5, "I" },
                new object[] { typeof(int), "I" },
                new object[] { new float[2], "[F" },
                new object[] { new int[1][], "[[I" },
                new object[] { typeof(bool), "Z" },
                new object[] { (byte)1, "B" },
                new object[] { (short)1, "S" },
                new object[] { 3L, "J" },
                new object[] { 2.5, "D" },
                new object[] { 'x', "C" },
                new object[] { (sbyte)1, "" },
                new object[] { (uint)1, "" },
                new object[] { IntPtr.Zero, "" },
                new object[] { "text", "Ljava/lang/String;" },
                new object[] { typeof(AndroidJavaClass), "Ljava/lang/Class;" },
                new object[] { typeof(AndroidJavaRunnable), "Ljava/lang/Runnable;" },
                new object[] { typeof(AndroidJavaObject), "Ljava/lang/Object;" },
            };
        }

        [TestCaseSource("SignatureRows")]
        public void OneValueOrTypeHasItsSignature(object value, string signature)
        {
            NAssert.AreEqual(signature, AndroidJNIHelper.GetSignature(value));
        }

        [Test]
        public void ArgumentListsAreVoidMethods()
        {
            NAssert.AreEqual("Ljava/lang/Object;", AndroidJNIHelper.GetSignature((object)null));
            NAssert.AreEqual("(I)V", AndroidJNIHelper.GetSignature(new object[] { (sbyte)1, 2 }));
            NAssert.AreEqual("()V", AndroidJNIHelper.GetSignature(new object[0]));
            NAssert.AreEqual("(ZFJ)V", AndroidJNIHelper.GetSignature(new object[] { true, 2.5f, 3L }));
            NAssert.AreEqual("(Ljava/lang/String;)I", AndroidJNIHelper.GetSignature<int>(new object[] { "a" }));
            NAssert.Throws<NullReferenceException>(() => AndroidJNIHelper.GetSignature((object[])null));
        }

        [Test]
        public void UnsupportedTypesRaiseTheirMessages()
        {
            Exception twoD = NAssert.Throws<Exception>(() => AndroidJNIHelper.GetSignature(new int[2, 2]));
            StringAssert.Contains("more than one dimension", twoD.Message);
            Exception value = NAssert.Throws<Exception>(() => AndroidJNIHelper.GetSignature(new DateTime(2000, 1, 1)));
            StringAssert.Contains("System.DateTime", value.Message);
            StringAssert.EndsWith("a value of it", value.Message);
            Exception type = NAssert.Throws<Exception>(() => AndroidJNIHelper.GetSignature(typeof(DateTime)));
            StringAssert.EndsWith("the type itself", type.Message);
            Exception array = NAssert.Throws<Exception>(() => AndroidJNIHelper.GetSignature(typeof(Array)), "System.Array is no array type");
            StringAssert.Contains("System.Array", array.Message);
            StringAssert.EndsWith("the type itself", array.Message);
        }

        [Test]
        public void EveryConstructionByNameRaisesTheClassNullHandleError()
        {
            string classMessage = NAssert.Throws<Exception>(() => new AndroidJavaClass("a.B")).Message;
            StringAssert.Contains("AndroidJavaClass", classMessage);
            NAssert.AreEqual(classMessage, NAssert.Throws<Exception>(() => new AndroidJavaObject("a.B")).Message);
            NAssert.AreEqual(classMessage, NAssert.Throws<Exception>(() => new AndroidJavaRunnableProxy(() => { })).Message);
            NAssert.AreEqual(classMessage, NAssert.Throws<Exception>(() => AndroidJNIHelper.CreateJavaRunnable(() => { })).Message);
            StringAssert.Contains("AndroidJavaObject", NAssert.Throws<Exception>(() => new AndroidJavaObject(IntPtr.Zero)).Message);
        }

        [Test]
        public void InertLookupsAndConversionsAnswerZero()
        {
            NAssert.AreEqual(IntPtr.Zero, AndroidJNIHelper.GetMethodID(new IntPtr(5), "m"));
            NAssert.AreEqual(IntPtr.Zero, AndroidJNIHelper.GetFieldID(new IntPtr(5), "f"));
            NAssert.AreEqual(IntPtr.Zero, AndroidJNIHelper.GetConstructorID(new IntPtr(5)));
            NAssert.AreEqual(IntPtr.Zero, AndroidJNIHelper.ConvertToJNIArray(new string[] { "a" }));
            NAssert.AreEqual(IntPtr.Zero, AndroidJNIHelper.ConvertToJNIArray(new uint[2]));
            NAssert.Throws<Exception>(() => AndroidJNIHelper.ConvertToJNIArray(new DateTime[1]));
            NAssert.Throws<Exception>(() => AndroidJNIHelper.ConvertToJNIArray(new AndroidJavaClass[1]));
            jvalue[] cells = AndroidJNIHelper.CreateJNIArgArray(new object[] { 1, true, 2.5f, null, (sbyte)-1 });
            NAssert.AreEqual(1, cells[0].i);
            NAssert.IsTrue(cells[1].z);
            NAssert.AreEqual(2.5f, cells[2].f);
            NAssert.AreEqual(IntPtr.Zero, cells[3].l);
            NAssert.AreEqual(0L, cells[4].j);
            Exception bad = NAssert.Throws<Exception>(() => AndroidJNIHelper.CreateJNIArgArray(new object[] { "a", DateTime.Now }));
            StringAssert.Contains("System.DateTime", bad.Message);
            NAssert.IsNull(_AndroidJNIHelper.Unbox(null));
            NAssert.IsNull(_AndroidJNIHelper.UnboxArray(null));
            NAssert.IsNull(AndroidJNIHelper.ConvertFromJNIArray<int[]>(new IntPtr(3)));
            NAssert.AreEqual(0, AndroidJNIHelper.ConvertFromJNIArray<string[]>(new IntPtr(3)).Length);
            NAssert.IsNull(AndroidJNIHelper.ConvertFromJNIArray<uint[]>(new IntPtr(3)));
            NAssert.Throws<Exception>(() => AndroidJNIHelper.ConvertFromJNIArray<AndroidJavaClass[]>(new IntPtr(3)));
            NAssert.Throws<NullReferenceException>(() => AndroidJNIHelper.ConvertFromJNIArray<int>(new IntPtr(3)));
        }

        [Test]
        public void WrappersFromRawReferencesHoldNothingHere()
        {
            AndroidJavaClass wrapped = new AndroidJavaClass(new IntPtr(9));
            NAssert.AreEqual(IntPtr.Zero, wrapped.GetRawObject());
            NAssert.AreEqual(IntPtr.Zero, wrapped.GetRawClass());
            NAssert.AreEqual(0, wrapped.Call<int>("size"));
            NAssert.IsNull(wrapped.Call<string>("name"));
            NAssert.IsNull(wrapped.Call<int[]>("values"));
            NAssert.AreEqual(0, wrapped.Call<string[]>("names").Length);
            NAssert.Throws<Exception>(() => wrapped.Call<AndroidJavaObject>("other"));
            wrapped.Set<int>("count", 3);
            wrapped.Dispose();
            wrapped.Dispose();
            AndroidJavaObject wrappedObject = new AndroidJavaObject(new IntPtr(9));
            NAssert.AreSame(wrappedObject, _AndroidJNIHelper.Box(wrappedObject));
            NAssert.Throws<Exception>(() => _AndroidJNIHelper.Box(wrapped));
            NAssert.Throws<Exception>(() => _AndroidJNIHelper.Box((ushort)1));
        }
        // Only cells whose reference the packing made are read back: nulls, primitives and
        // wrappers need no cell at all.
        [Test]
        public void ReleasingReadsOnlyTheCellsThePackingFilledWithNewReferences()
        {
            AndroidJavaObject wrapper = new AndroidJavaObject(new IntPtr(9));
            NAssert.DoesNotThrow(() => AndroidJNIHelper.DeleteJNIArgArray(new object[] { 1, null, wrapper, 2.5f }, null));
            NAssert.DoesNotThrow(() => AndroidJNIHelper.DeleteJNIArgArray(new object[] { 1, true }, new jvalue[0]));
            NAssert.DoesNotThrow(() => AndroidJNIHelper.DeleteJNIArgArray(new object[] { "a", 3 }, new jvalue[1]));
            NAssert.Throws<NullReferenceException>(() => AndroidJNIHelper.DeleteJNIArgArray(new object[] { 1, "a" }, null));
            NAssert.Throws<IndexOutOfRangeException>(() => AndroidJNIHelper.DeleteJNIArgArray(new object[] { 1, new int[1] }, new jvalue[1]));
            NAssert.Throws<NullReferenceException>(() => AndroidJNIHelper.DeleteJNIArgArray(null, new jvalue[0]));
        }
        // The trace is class-wide: a static switch, static members, silent until switched on.
        [Test]
        public void TracingIsStaticAndSilentUntilSwitchedOn()
        {
            const BindingFlags hidden = BindingFlags.NonPublic | BindingFlags.Static;
            MethodInfo line = typeof(AndroidJavaObject).GetMethod("DebugPrint", hidden, null, new[] { typeof(string) }, null);
            MethodInfo call = typeof(AndroidJavaObject).GetMethod("DebugPrint", hidden, null,
                new[] { typeof(string), typeof(string), typeof(string), typeof(object[]) }, null);
            NAssert.IsNotNull(line, "DebugPrint(string) is static");
            NAssert.IsNotNull(call, "DebugPrint(kind, method, signature, arguments) is static");
            FieldInfo debugPrints = typeof(AndroidJavaObject).GetField("debugPrints", hidden);

            DerudTesting.Engine.BeginScriptComponentLog();
            NAssert.Throws<Exception>(() => new AndroidJavaClass("a/B"));
            call.Invoke(null, new object[] { "Call", "m", "(I)V", new object[] { 1, null } });
            NAssert.IsEmpty(DerudTesting.Engine.EndScriptComponentLog());

            debugPrints.SetValue(null, true);
            try
            {
                DerudTesting.Engine.BeginScriptComponentLog();
                NAssert.Throws<Exception>(() => new AndroidJavaClass("a/B"));
                call.Invoke(null, new object[] { "Call", "m", "(I)V", new object[] { 1, null } });
                string logged = string.Join("\n", DerudTesting.Engine.EndScriptComponentLog());
                StringAssert.Contains("Creating AndroidJavaClass from a/B", logged);
                StringAssert.Contains("Call(\"m\", System.Int32, <null>) = (I)V", logged);
            }
            finally
            {
                debugPrints.SetValue(null, false);
            }
        }
    }

    // Proxies' Invoke is plain script code: reflection by name and argument types.
    [TestFixture]
    public class ProxyInvokeTests
    {
        class Listener : AndroidJavaProxy
        {
            public int seen;
            public AndroidJavaObject lastObject = new AndroidJavaClass(new IntPtr(1));

            public Listener() : base(new AndroidJavaClass(new IntPtr(1))) {}

            public void onValue(int value) { seen = value; }
            public void onObject(AndroidJavaObject value) { lastObject = value; }
            public void onFail() { throw new InvalidOperationException("script side"); }
            public void onRaw() { ThrowAString(); }
            static int Twice(int value) { return 2 * value; }
        }

        [Test]
        public void AMatchingMethodRunsAndItsVoidResultBoxesToNull()
        {
            Listener listener = new Listener();
            NAssert.IsNull(listener.Invoke("onValue", new object[] { 4 }));
            NAssert.AreEqual(4, listener.seen);
            NAssert.IsNull(listener.Invoke("onObject", new object[] { null }));
            NAssert.IsNull(listener.lastObject);
            // A static method is found like an instance one; its int result needs Java to box.
            NAssert.Throws<TargetInvocationException>(() => listener.Invoke("Twice", new object[] { 2 }));
        }

        // Raises a string, as code of another language may: C# itself raises exceptions only.
        static readonly Action ThrowAString = MakeStringThrower();

        static Action MakeStringThrower()
        {
            DynamicMethod method = new DynamicMethod("ThrowAString", typeof(void), Type.EmptyTypes, typeof(ProxyInvokeTests).Module);
            ILGenerator il = method.GetILGenerator();
            il.Emit(OpCodes.Ldstr, "not an exception");
            il.Emit(OpCodes.Throw);
            return (Action)method.CreateDelegate(typeof(Action));
        }

        [Test]
        public void ARaisedValueThatIsNoExceptionIsRaisedAgainAsItIs()
        {
            Listener listener = new Listener();
            RuntimeWrappedException raised = NAssert.Throws<RuntimeWrappedException>(() => listener.Invoke("onRaw", new object[0]));
            NAssert.AreEqual("not an exception", raised.WrappedException);
        }

        [Test]
        public void FailuresNameTheCall()
        {
            Listener listener = new Listener();
            TargetInvocationException raised = NAssert.Throws<TargetInvocationException>(() => listener.Invoke("onFail", new object[0]));
            NAssert.IsInstanceOf<InvalidOperationException>(raised.InnerException);
            NAssert.AreEqual("Listener.onFail()", raised.Message);
            Exception missing = NAssert.Throws<Exception>(() => listener.Invoke("onOther", new object[] { 1, "a" }));
            NAssert.AreEqual("No such proxy method: Listener.onOther(System.Int32, System.String)", missing.Message);
            NAssert.Throws<NullReferenceException>(() => listener.Invoke("onValue", (object[])null));
            NAssert.Throws<NullReferenceException>(() => listener.Invoke("onValue", (AndroidJavaObject[])null));
        }
    }
}
