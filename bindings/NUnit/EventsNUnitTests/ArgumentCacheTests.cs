using System;
using System.Collections.Generic;
using NUnit.Framework;
using VuzerAroved;
using VuzerAroved.Events;

namespace DerudTesting.Events
{
    // The stored argument of a listener: its object type name and the tidying of that name.
    [TestFixture]
    public class ArgumentCacheTests
    {
        [Test]
        public void SettingALiveObjectRecordsItsTypeAndTidyingKeepsTypeAndAssembly()
        {
            GameObject go = Engine.CreateGameObject("argument");
            try
            {
                ArgumentCache cache = new ArgumentCache();
                cache.derudObjectArgument = go;
                Assert.AreEqual(typeof(GameObject).AssemblyQualifiedName, cache.derudObjectArgumentAssemblyTypeName);
                cache.OnBeforeSerialize();
                Assert.AreEqual("VuzerAroved.GameObject, VuzerAroved", cache.derudObjectArgumentAssemblyTypeName);
                Assert.AreEqual(typeof(GameObject), Type.GetType(cache.derudObjectArgumentAssemblyTypeName));
            }
            finally
            {
                Engine.DestroyImmediate(go.GetInstanceID());
            }
        }

        [Test]
        public void DestroyedOrNullObjectRecordsNoType()
        {
            GameObject go = Engine.CreateGameObject("destroyed argument");
            Engine.DestroyImmediate(go.GetInstanceID());
            ArgumentCache cache = new ArgumentCache();
            cache.derudObjectArgument = go;
            Assert.AreEqual("", cache.derudObjectArgumentAssemblyTypeName);
            cache.derudObjectArgument = null;
            Assert.AreEqual("", cache.derudObjectArgumentAssemblyTypeName);
        }

        [Test]
        public void TidyingAGenericNameKeepsItResolvable()
        {
            ArgumentCache cache = new ArgumentCache();
            string full = typeof(Dictionary<string, List<int>>).AssemblyQualifiedName;
            typeof(ArgumentCache).GetField("m_ObjectArgumentAssemblyTypeName", System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic).SetValue(cache, full);
            cache.OnAfterDeserialize();
            string tidy = cache.derudObjectArgumentAssemblyTypeName;
            StringAssert.DoesNotContain("Version=", tidy);
            StringAssert.DoesNotContain("Culture=", tidy);
            StringAssert.DoesNotContain("PublicKeyToken=", tidy);
            Assert.AreEqual(typeof(Dictionary<string, List<int>>), Type.GetType(tidy));
        }

        [Test]
        public void ConstantArgumentsKeepTheirValues()
        {
            ArgumentCache cache = new ArgumentCache();
            cache.intArgument = -3;
            cache.floatArgument = 1.5f;
            cache.stringArgument = "s";
            cache.boolArgument = true;
            cache.TidyAssemblyTypeName();
            Assert.AreEqual(-3, cache.intArgument);
            Assert.AreEqual(1.5f, cache.floatArgument);
            Assert.AreEqual("s", cache.stringArgument);
            Assert.IsTrue(cache.boolArgument);
            Assert.IsNull(cache.derudObjectArgumentAssemblyTypeName);
        }
    }
}
