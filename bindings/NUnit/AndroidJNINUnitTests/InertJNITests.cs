using System;
using System.Collections.Generic;
using System.Reflection;
using System.Runtime.InteropServices;
using NUnit.Framework;
using VuzerAroved;
using NAssert = NUnit.Framework.Assert;

namespace DerudTests.AndroidJNI
{
    // The Java bridge on a player without a Java machine: every native body answers the zero of its
    // type and touches nothing.
    [TestFixture]
    public class InertJNITests
    {
        static object ZeroOf(Type type)
        {
            if (type == typeof(void) || type == typeof(string) || type.IsArray)
                return null;
            return Activator.CreateInstance(type);
        }

        static List<MethodInfo> Externs()
        {
            List<MethodInfo> found = new List<MethodInfo>();
            foreach (MethodInfo method in typeof(VuzerAroved.AndroidJNI).GetMethods(BindingFlags.Public | BindingFlags.Static))
                if ((method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) != 0)
                    found.Add(method);
            return found;
        }

        [Test]
        public void EveryExternAnswersTheZeroOfItsResult()
        {
            List<MethodInfo> externs = Externs();
            NAssert.AreEqual(143, externs.Count);
            foreach (MethodInfo method in externs)
            {
                ParameterInfo[] parameters = method.GetParameters();
                object[] args = new object[parameters.Length];
                // Live-looking arguments: a body that read them would show it.
                for (int k = 0; k < args.Length; ++k)
                {
                    Type type = parameters[k].ParameterType;
                    if (type == typeof(string))
                        args[k] = "java/lang/Object";
                    else if (type == typeof(IntPtr))
                        args[k] = new IntPtr(0x1234);
                    else if (type.IsArray)
                        args[k] = Array.CreateInstance(type.GetElementType(), 3);
                    else
                        args[k] = ZeroOf(type);
                }
                object result = method.Invoke(null, args);
                NAssert.AreEqual(ZeroOf(method.ReturnType), result, method.ToString());
            }
        }

        [Test]
        public void TheOneArgumentObjectArrayIsScriptCodeOverTheTwoArgumentCall()
        {
            MethodInfo single = typeof(VuzerAroved.AndroidJNI).GetMethod("ToObjectArray", new Type[] { typeof(IntPtr[]) });
            NAssert.AreEqual((MethodImplAttributes)0, single.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall);
            NAssert.AreEqual(IntPtr.Zero, VuzerAroved.AndroidJNI.ToObjectArray(new IntPtr[] { new IntPtr(1) }));
        }

        [Test]
        public void DebugStaysOffAndFatalErrorReturns()
        {
            AndroidJNIHelper.debug = true;
            NAssert.IsFalse(AndroidJNIHelper.debug);
            VuzerAroved.AndroidJNI.FatalError("stop");
            NAssert.AreEqual(IntPtr.Zero, AndroidJNISafe.FindClass("java/lang/String"));
            NAssert.IsNull(AndroidJNISafe.GetStringUTFChars(new IntPtr(7)));
            NAssert.IsNull(AndroidJNISafe.FromIntArray(new IntPtr(7)));
            NAssert.AreEqual(0, AndroidJNISafe.GetArrayLength(new IntPtr(7)));
        }

        // The 8-bit setters differ in sign: the internal calls' names spell it.
        [TestCase("SetBooleanArrayElement", typeof(byte))]
        [TestCase("SetByteArrayElement", typeof(sbyte))]
        [TestCase("SetByteField", typeof(byte))]
        [TestCase("SetStaticByteField", typeof(byte))]
        public void EightBitSettersTakeTheirValueType(string name, Type valueType)
        {
            ParameterInfo[] parameters = typeof(VuzerAroved.AndroidJNI).GetMethod(name).GetParameters();
            NAssert.AreEqual(valueType, parameters[parameters.Length - 1].ParameterType);
        }

        [Test]
        public void JavaExceptionPutsTheJavaTraceFirst()
        {
            AndroidJavaException unthrown = new AndroidJavaException("java.lang.IllegalStateException: boom", "at bridgetest.Calls.fail");
            NAssert.AreEqual("java.lang.IllegalStateException: boom", unthrown.Message);
            NAssert.AreEqual("at bridgetest.Calls.fail", unthrown.StackTrace);
            NAssert.AreEqual("", new AndroidJavaException("m", null).StackTrace);
            try
            {
                throw new AndroidJavaException("m", "java trace\n");
            }
            catch (AndroidJavaException thrown)
            {
                StringAssert.StartsWith("java trace\n", thrown.StackTrace);
                StringAssert.Contains("JavaExceptionPutsTheJavaTraceFirst", thrown.StackTrace);
            }
        }
    }

    // One argument cell: every member at byte 0, a write touching only its own width.
    [TestFixture]
    public class JValueTests
    {
        static byte[] Bytes(jvalue[] cells, int index)
        {
            byte[] bytes = new byte[8];
            GCHandle pin = GCHandle.Alloc(cells, GCHandleType.Pinned);
            try
            {
                Marshal.Copy(Marshal.UnsafeAddrOfPinnedArrayElement(cells, index), bytes, 0, 8);
            }
            finally
            {
                pin.Free();
            }
            return bytes;
        }

        [Test]
        public void WritesTouchOnlyTheirOwnWidth()
        {
            jvalue[] cells = new jvalue[2];
            NAssert.AreEqual(8, Marshal.SizeOf(typeof(jvalue)));
            cells[0].i = -1;
            CollectionAssert.AreEqual(new byte[] { 0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0 }, Bytes(cells, 0));
            cells[1].d = BitConverter.Int64BitsToDouble(-1L);
            cells[1].z = false;
            CollectionAssert.AreEqual(new byte[] { 0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff }, Bytes(cells, 1));
            cells[1].l = IntPtr.Zero;
            NAssert.AreEqual(0L, cells[1].j);
        }
    }
}
