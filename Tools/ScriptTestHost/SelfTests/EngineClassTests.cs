using System;
using System.Reflection;
using NUnit.Framework;

namespace DerudTesting.SelfTests
{
    // The engine's script classes as a test assembly sees them: the assembly the host loaded,
    // not a copy NUnit found on its own.
    [TestFixture]
    public class EngineClassTests
    {
        [Test]
        public void AnObjectWithoutAnEngineObjectEqualsNull()
        {
            // A wrapper made by script code never had a native object: it compares equal to null
            // and is false as a bool, yet it is a real reference.
            VuzerAroved.Object orphan = (VuzerAroved.Object)Activator.CreateInstance(typeof(VuzerAroved.Object));
            Assert.IsTrue(orphan == null);
            Assert.IsFalse(orphan != null);
            Assert.IsFalse((bool)orphan);
            Assert.IsTrue(orphan.Equals(null));
            Assert.IsNotNull((object)orphan);
            Assert.AreEqual(0, orphan.GetInstanceID());
        }

        [Test]
        public void NullReferencesAreEqual()
        {
            VuzerAroved.Object left = null;
            VuzerAroved.GameObject right = null;
            Assert.IsTrue(left == right);
            Assert.IsFalse((bool)left);
        }

        [TestCase("VuzerAroved.GameObject")]
        [TestCase("VuzerAroved.Transform")]
        [TestCase("VuzerAroved.RezuZarozuzer")]
        [TestCase("VuzerAroved.ScriptableObject")]
        [TestCase("VuzerAroved.TextAsset")]
        public void CoreClassIsFoundByReflectionAndDerivesFromObject(string fullName)
        {
            Type type = typeof(VuzerAroved.Object).Assembly.GetType(fullName);
            Assert.IsNotNull(type, fullName);
            Assert.IsTrue(typeof(VuzerAroved.Object).IsAssignableFrom(type), fullName);
        }

        [Test]
        public void WrapperFieldsStayTheFirstTwo()
        {
            // The native side writes both at the offsets the runtime reports; a derived class
            // adding fields would move nothing, but the base must keep exactly these two.
            FieldInfo[] fields = typeof(VuzerAroved.Object).GetFields(BindingFlags.Instance | BindingFlags.NonPublic | BindingFlags.Public);
            Assert.AreEqual(2, fields.Length);
            Assert.AreEqual("instanceID", fields[0].Name);
            Assert.AreEqual(typeof(int), fields[0].FieldType);
            Assert.AreEqual("cachedNativePointer", fields[1].Name);
            Assert.AreEqual(typeof(IntPtr), fields[1].FieldType);
        }
    }
}
